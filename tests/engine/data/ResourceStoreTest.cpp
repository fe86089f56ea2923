/*
 * Checks synchronous loading: a path is normalised and checked against the root, a kind supplies
 * the extensions and the parse step, and the finished asset is cached by kind and path. The main
 * fixture builds a temporary asset folder and registers a small kind that copies the bytes;
 * comparing pointers and parse counts then shows whether an asset was shared or read again. Failed
 * loads come back as null, so a LogCapture opened beforehand tells one cause from another by
 * message and count. The last part covers the built-in JSON kind, above all its limit on nesting
 * depth, which is tested through the store and on the counting function directly.
 */
#include "engine/data/ResourceStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ResourceStoreKinds.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::ResourceStore;

namespace {

// A fresh asset folder under the system's temp folder, removed afterwards.
class TempStoreFolder {
public:
    TempStoreFolder() {
        std::random_device random;
        base = fs::temp_directory_path() / ("salvo-store-" + std::to_string(random()) + std::to_string(random()));
        // The asset root is one level down, which leaves room beside it for files that lie outside
        // the root.
        fs::create_directories(base / "assets");
    }
    ~TempStoreFolder() {
        // An exception leaving a destructor would end the program, so a failed removal goes into
        // error. Links are removed as links, without following them to their targets.
        std::error_code error;
        fs::remove_all(base, error);
    }
    fs::path Root() const { return base / "assets"; }
    // Takes paths relative to base, not to Root: asset files start with "assets/", and anything
    // else lands outside the root. Missing parent folders are made first.
    void Write(const fs::path& relative, const std::string& content) const {
        fs::path file = base / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    fs::path base;
};

// A type that has no kind until a test registers one, which keeps the built-in kinds out of the
// way.
struct Counted {
    std::string text;
};

class ResourceStoreSync : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("assets/a/b.txt", "a-b");
        folder.Write("assets/Audio/Both.wav", "wav");
        folder.Write("assets/Audio/Both.ogg", "ogg");
        folder.Write("assets/Audio/OnlyOgg.ogg", "ogg");
        folder.Write("outside/secret.txt", "secret");
        // Both links sit inside the root and lead out of it, one straight to a file and one
        // through a folder. Their asset paths hold no parent segments, so a check of the path text
        // alone would let them pass.
        fs::create_symlink(folder.base / "outside/secret.txt", folder.Root() / "leak.txt");
        fs::create_directory_symlink(folder.base / "outside", folder.Root() / "escape");
        store = std::make_unique<ResourceStore>(folder.Root());
        // The order of the extensions matters: Both exists with each of them, and the tests expect
        // .wav to win.
        store->RegisterKind<Counted>("clip", {".wav", ".ogg"}, [this](engine::AssetSource& source) {
            ++parses;
            return std::make_shared<Counted>(Counted{source.bytes});
        });
    }

    // Declared before store, so it is destroyed after it and the files outlast the store that
    // reads them.
    TempStoreFolder folder;
    std::unique_ptr<ResourceStore> store;
    std::atomic<int> parses{0};
};

struct RefusedCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    std::string label;
    // A std::string because one case has a zero byte in the middle.
    std::string path;
};

class ResourceStoreRefusal : public ResourceStoreSync, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ResourceStoreRefusal, RefusesWithExactlyOneWarning) {
    const RefusedCase& c = GetParam();
    LogCapture log;
    EXPECT_EQ(store->Load<std::string>(c.path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    // Null alone would also fit a missing file, so the wording of the one warning is what proves a
    // refusal.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'" + engine::AssetPath::Printable(c.path) + "' refused"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0) << log.All();
}

// "a/../../x" goes down one folder and up two, so it ends outside the root although it starts
// inside. The case with a zero byte needs the length 3, as a plain literal would stop at "a".
// "../outside/secret", "leak" and "escape/secret" lead to a file that does exist, so without the
// root check they would load.
INSTANTIATE_TEST_SUITE_P(
    Table, ResourceStoreRefusal,
    ::testing::Values(RefusedCase{"ParentFirst", "../x"}, RefusedCase{"ParentDeep", "a/../../x"},
                      RefusedCase{"ParentToOutside", "../outside/secret"}, RefusedCase{"Absolute", "/etc/passwd"},
                      RefusedCase{"DriveBackslash", "C:\\x"}, RefusedCase{"BackslashParent", "..\\x"},
                      RefusedCase{"EmbeddedNul", std::string("a\0b", 3)}, RefusedCase{"Empty", ""},
                      RefusedCase{"FileLinkOut", "leak"}, RefusedCase{"FolderLinkOut", "escape/secret"}),
    [](const auto& info) { return info.param.label; });

TEST_F(ResourceStoreSync, LinkTargetIsReadableSoRefusalIsNotMerelyMissing) {
    // The same bytes are there through a store rooted outside: the refusal above is the root check.
    ResourceStore outside(folder.base / "outside");
    auto secret = outside.Load<std::string>("secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(*secret, "secret");
}

TEST_F(ResourceStoreSync, DotSegmentsAreNormalisedAndShareTheCache) {
    LogCapture log;
    // The cache is keyed by the normalised path, so "a/./b" and "a/b" give the same object, and a
    // lone dot is no cause for a warning.
    auto first = store->Load<std::string>("a/./b");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "a-b");
    EXPECT_EQ(store->Load<std::string>("a/b"), first);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
}

TEST_F(ResourceStoreSync, MissingAssetIsOneWarningAndEmpty) {
    LogCapture log;
    EXPECT_EQ(store->Load<std::string>("Prefabs/Nowhere"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    // Together with the total above, this shows that the single warning names the path.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Prefabs/Nowhere"), 1) << log.All();
}

TEST_F(ResourceStoreSync, CachesByKindAndPath) {
    auto clip = store->Load<Counted>("Audio/OnlyOgg");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(store->Load<Counted>("Audio/OnlyOgg"), clip);
    EXPECT_EQ(parses, 1);
    EXPECT_TRUE(store->IsCached("clip", "Audio/OnlyOgg"));
    EXPECT_FALSE(store->IsCached("bytes", "Audio/OnlyOgg")) << "another kind is another asset";

    // clip still holds the old asset. Clearing drops the store's own reference, and the next load
    // parses anew.
    store->ClearCache();
    EXPECT_NE(store->Load<Counted>("Audio/OnlyOgg"), nullptr);
    EXPECT_EQ(parses, 2);
}

TEST_F(ResourceStoreSync, LoadOnceKeepsNothingButHandsOutWhatIsCached) {
    auto once = store->LoadOnce<Counted>("clip", "Audio/OnlyOgg");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->text, "ogg");
    EXPECT_FALSE(store->IsCached("clip", "Audio/OnlyOgg"));
    // once keeps the first asset alive, so its address cannot be reused and a different pointer
    // means a second read.
    EXPECT_NE(store->LoadOnce<Counted>("clip", "Audio/OnlyOgg"), once) << "read again, not kept";
    EXPECT_EQ(parses, 2);

    auto cached = store->Load<Counted>("Audio/OnlyOgg");
    EXPECT_EQ(store->LoadOnce<Counted>("clip", "Audio/OnlyOgg"), cached) << "one asset, one identity";
    // Two from LoadOnce and one from Load. The LoadOnce after that took the cached asset and
    // parsed nothing.
    EXPECT_EQ(parses, 3);
    EXPECT_EQ(store->LoadOnce<Counted>("clip", "Audio/Missing"), nullptr);
}

TEST_F(ResourceStoreSync, TriesExtensionsInOrder) {
    auto both = store->Load<Counted>("Audio/Both");
    // There is no .wav of this name, so the search moves on to the second extension.
    auto ogg = store->Load<Counted>("Audio/OnlyOgg");
    ASSERT_NE(both, nullptr);
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(both->text, "wav");
    EXPECT_EQ(ogg->text, "ogg");
}

TEST_F(ResourceStoreSync, KindIsFoundByTypeOrByNameOfTheRightType) {
    store->RegisterKind<Counted>("clip-ogg-only", {".ogg"}, [](engine::AssetSource& source) {
        return std::make_shared<Counted>(Counted{"second:" + source.bytes});
    });
    EXPECT_EQ(store->Load<Counted>("Audio/Both")->text, "wav") << "the first kind of a type is the default";
    // The kind is part of the cache key, so the "wav" already cached for this path under clip does
    // not answer here. With .ogg as its sole extension, this kind reads Both.ogg.
    EXPECT_EQ(store->Load<Counted>("clip-ogg-only", "Audio/Both")->text, "second:ogg");

    LogCapture log;
    // Three mistakes, one warning each: clip exists but makes Counted, not JSON; the second name
    // is unknown; int has no kind at all.
    EXPECT_EQ(store->Load<nlohmann::json>("clip", "Audio/Both"), nullptr);
    EXPECT_EQ(store->Load<Counted>("no-such-kind", "Audio/Both"), nullptr);
    EXPECT_EQ(store->Load<int>("Audio/Both"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 3) << log.All();
}

TEST_F(ResourceStoreSync, RefusesBadKindRegistrations) {
    LogCapture log;
    auto parse = [](engine::AssetSource&) { return std::make_shared<int>(1); };
    // A name belongs to one kind whatever its type: clip makes Counted, and a kind for int cannot
    // take the name over.
    EXPECT_FALSE(store->RegisterKind<int>("clip", {".x"}, parse)) << "name taken";
    EXPECT_FALSE(store->RegisterKind<int>("", {".x"}, parse));
    // Without an extension there is no file to look for, and without a parse function, as in the
    // next case, nothing could turn the bytes into an asset.
    EXPECT_FALSE(store->RegisterKind<int>("noext", {}, parse));
    EXPECT_FALSE(store->RegisterKind<int>("noparse", {".x"}, nullptr));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 4) << log.All();
    EXPECT_TRUE(store->HasKind("clip"));
    // A refused registration leaves nothing behind.
    EXPECT_FALSE(store->HasKind("noext"));
}

TEST_F(ResourceStoreSync, FinishStepRunsAndItsRefusalIsNotCached) {
    folder.Write("assets/Tex/Good.png", "good");
    folder.Write("assets/Tex/Bad.png", "bad");
    int finishes = 0;
    store->RegisterKind<Counted>(
        "sprite", {".png"},
        [](engine::AssetSource& source) { return std::make_shared<Counted>(Counted{source.bytes}); },
        [&finishes](Counted& asset, std::string& error) {
            ++finishes;
            // The finish step changes the asset in place, so callers see the added text.
            asset.text += "+uploaded";
            error = "no texture unit for " + asset.text;
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with "good"; "bad+uploaded" does not.
            return asset.text.rfind("good", 0) == 0;
        });
    EXPECT_EQ(store->Load<Counted>("sprite", "Tex/Good")->text, "good+uploaded");

    LogCapture log;
    EXPECT_EQ(store->Load<Counted>("sprite", "Tex/Bad"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "no texture unit for bad+uploaded"), 1) << log.All();
    EXPECT_FALSE(store->IsCached("sprite", "Tex/Bad"));
    EXPECT_EQ(store->Load<Counted>("sprite", "Tex/Bad"), nullptr);
    // Good once and Bad twice make 3. As a refusal is not cached, the second try goes through the
    // finish step again.
    EXPECT_EQ(finishes, 3) << "a refused asset is tried again, a finished one is not";
}

TEST_F(ResourceStoreSync, ParseFailuresAndExceptionsBecomeOneWarning) {
    folder.Write("assets/Odd/Refuse.odd", "x");
    folder.Write("assets/Odd/Throw.odd", "x");
    store->RegisterKind<Counted>("odd", {".odd"}, [](engine::AssetSource& source) -> std::shared_ptr<Counted> {
        // source.path is the asset path without its extension. The store catches what the parse
        // step throws and puts the exception's text in the warning.
        if (source.path == "Odd/Throw") throw std::runtime_error("parser blew up");
        // A parse step reports failure by filling in error and returning null.
        source.error = "field 'speed' at /components/0 is not a number";
        return nullptr;
    });
    LogCapture log;
    EXPECT_EQ(store->Load<Counted>("odd", "Odd/Refuse"), nullptr);
    EXPECT_EQ(store->Load<Counted>("odd", "Odd/Throw"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Refuse.odd) is invalid: field 'speed' at /components/0"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Throw.odd) is invalid: parser blew up"), 1) << log.All();
}

TEST_F(ResourceStoreSync, FolderNamedLikeAnAssetIsMissing) {
    // The name fits asset Dir with the extension .txt, so finding an entry of that name is not
    // enough; it must also be a file.
    fs::create_directories(folder.Root() / "Dir.txt");
    LogCapture log;
    EXPECT_EQ(store->Load<std::string>("Dir"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "not found"), 1) << log.All();
}

TEST(ResourceStoreRoot, MissingFolderWarnsOnceThenEveryAssetIsMissing) {
    // Opened before the store is built, because the first warning comes from the constructor.
    LogCapture log;
    ResourceStore store(fs::temp_directory_path() / "salvo-no-such-asset-folder-7f3a");
    EXPECT_EQ(log.Count(LogLevel::WARNING, "does not exist"), 1) << log.All();
    EXPECT_EQ(store.Load<std::string>("anything"), nullptr);
    // One from the constructor, which warns instead of throwing, and one from the load.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2) << log.All();
}

TEST(ResourceStoreRoot, FallsBackToTheSourceAssetsWithoutAFolderBesideTheProgram) {
    fs::path beside = fs::path(SALVO_HELPER_DIR) / "assets";
    // With an assets folder beside the program the fallback would not come into play, so there is
    // nothing to test.
    if (fs::exists(beside)) GTEST_SKIP() << beside << " exists";
    EXPECT_EQ(ResourceStore::DefaultRoot(), fs::path(SALVO_SOURCE_ASSETS));
}

// The built-in "json" kind, on the fixtures in tests/data/store and on generated extremes.
class ResourceStoreJson : public ::testing::Test {
protected:
    // Built anew for each test, so no asset is cached from an earlier one.
    ResourceStore store{fs::path(SALVO_TEST_DATA) / "store"};
};

TEST_F(ResourceStoreJson, ValidFileParses) {
    LogCapture log;
    auto json = store.Load<nlohmann::json>("Data/Valid");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ((*json)["name"], "Stage7");
    EXPECT_EQ((*json)["nodes"], nlohmann::json({3, 4, 5}));
    EXPECT_DOUBLE_EQ((*json)["boss"]["hp"].get<double>(), 1200.5);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
}

TEST_F(ResourceStoreJson, BadJsonWarnsNamingTheFileAndPlace) {
    LogCapture log;
    EXPECT_EQ(store.Load<nlohmann::json>("Data/Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Broken.json"), 1) << log.All();
    // The total is one, so the file name and the line stand in the same message.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "line 4"), 1) << log.All();
}

TEST_F(ResourceStoreJson, RawBytesKeepEveryByte) {
    auto bytes = store.Load<std::string>("Data/Raw");
    ASSERT_NE(bytes, nullptr);
    // 4 characters, the zero byte and 7 more make 12. Without the length the literal would end at
    // the zero.
    EXPECT_EQ(*bytes, std::string("raw \0 bytes\n", 12));
}

TEST(ResourceStoreJsonDepth, HundredThousandDeepArrayIsRefusedNotACrash) {
    TempStoreFolder folder;
    const int depth = 100000;
    // Every bracket is closed, so the text is well-formed JSON and its depth is the one reason to
    // refuse it. Code that recursed once per level could run out of stack here.
    folder.Write("assets/Deep.json", std::string(depth, '[') + std::string(depth, ']'));
    ResourceStore store(folder.Root());
    LogCapture log;
    EXPECT_EQ(store.Load<nlohmann::json>("Deep"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "nested deeper than"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Deep.json"), 1) << log.All();
}

TEST(ResourceStoreJsonDepth, LimitIsInclusive) {
    TempStoreFolder folder;
    const int limit = engine::JSON_MAX_DEPTH;
    // Arrays nested this way reach a depth of exactly limit, the deepest that still loads.
    folder.Write("assets/AtLimit.json", std::string(limit, '[') + std::string(limit, ']'));
    folder.Write("assets/PastLimit.json", std::string(limit + 1, '{') + std::string(limit + 1, '}'));
    ResourceStore store(folder.Root());
    LogCapture log;
    EXPECT_NE(store.Load<nlohmann::json>("AtLimit"), nullptr);
    EXPECT_EQ(store.Load<nlohmann::json>("PastLimit"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

TEST(ResourceStoreJsonDepth, BracketsInsideStringsDoNotCount) {
    TempStoreFolder folder;
    // The string holds the brackets, an escaped quote and an escaped backslash; a scan that took
    // the escaped quote for the end would count what follows wrongly. The real nesting is 2, the
    // array and the object in it.
    folder.Write("assets/Text.json", "[\"" + std::string(100000, '[') + "\\\"\\\\\", {\"k\": \"]]]\"}]");
    ResourceStore store(folder.Root());
    auto json = store.Load<nlohmann::json>("Text");
    ASSERT_NE(json, nullptr);
    // Each escape decodes to one character, which adds a quote and a backslash to the 100000
    // brackets.
    EXPECT_EQ((*json)[0].get<std::string>().size(), 100000u + 2u);
    EXPECT_EQ((*json)[1]["k"], "]]]");
}

struct DepthCase {
    std::string text;
    // The expected result under the limit of 10 that the test passes.
    int depth;
};

class JsonNestingDepthTable : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonNestingDepthTable, CountsOutsideStrings) {
    EXPECT_EQ(engine::JsonNestingDepth(GetParam().text, 10), GetParam().depth) << GetParam().text;
}

// The result is the deepest level, not the number of brackets: "[[],[]]" gives 2. Closing brackets
// without an opener do not take the count below zero, so "]]][" gives 1 and not -2. The result
// stops one past the limit, so 11 and 50 open brackets both give 11. In the seventh case the
// string is one escaped backslash, so the quote after it does close the string and the array that
// follows counts. The index in the test name keeps cases of equal depth apart.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonNestingDepthTable,
    ::testing::Values(DepthCase{"3", 0}, DepthCase{"[]", 1}, DepthCase{"[[],[]]", 2}, DepthCase{"{\"a\":[{}]}", 3},
                      DepthCase{"\"[[\"", 0}, DepthCase{"[\"\\\"[\"]", 1}, DepthCase{"[\"\\\\\",[]]", 2},
                      DepthCase{"]]][", 1}, DepthCase{std::string(11, '['), 11}, DepthCase{std::string(50, '['), 11}),
    [](const auto& info) { return "case" + std::to_string(info.index) + "_depth" + std::to_string(info.param.depth); });

}  // namespace
