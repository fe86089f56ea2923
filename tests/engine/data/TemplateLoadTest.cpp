// Loading templates through the resource store: every kind of bad template fails its load with one
// message naming the file and the JSON pointer, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateJson.h"
#include "engine/data/TemplateKind.h"
#include "engine/scene/Behaviour.h"
#include "helpers/FleetParts.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using fleet::Cannon;
using fleet::Hull;
using fleet::HullKind;

// Templates are named relative to this folder and without the extension: "Prefabs/Errors/BadJson"
// is Prefabs/Errors/BadJson.json below it.
const fs::path FIXTURES = fs::path(SALVO_TEST_DATA) / "templates";

// Builds the long pointers and bracket runs by appending: Repeat("/0", 3) gives "/0/0/0", and a
// count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Every test gets its own registry and store, so the IsCached checks and the warning counts never
// see what another test has loaded.
class TemplateLoad : public ::testing::Test {
protected:
    // Members are built in declaration order, so the registry exists before the store and outlives
    // it. Keep that order, because the template kind registered here is given both.
    TemplateLoad() : store(FIXTURES) {
        fleet::RegisterFleetParts(registry);
        TemplateKind::Register(store, registry);
    }

    ComponentRegistry registry;
    ResourceStore store;
};

// The reason is searched for inside the logged message, directly after the pointer, so a row may
// stop early where the rest would only repeat a long chain, as the row for Chain/C1 does.
struct ErrorCase {
    std::string path;
    std::string pointer;
    std::string reason;  // the start of the reason, or all of it
};

// Pointers lead to the exact value refused. The root counts as level 1, so 64 steps of
// "/children/0" end at level 65, the first one too deep. When an embedded template fails, the
// pointer stays in the embedding file, at its "template" key, and the embedded file's own message,
// with its own pointer, follows inside the reason.
const std::vector<ErrorCase> ERROR_CASES = {
    {"Prefabs/Errors/BadJson", "/children/0",
     "parse error at line 4, column 21: syntax error while parsing object key"},
    {"Prefabs/Errors/NotAnObject", "/", "expected an object describing a scene object, found an array of 2"},
    {"Prefabs/Errors/UnknownType", "/children/0/components/0/type",
     "unknown component type \"Canon\" (did you mean \"Cannon\"?)"},
    {"Prefabs/Errors/UnknownField", "/components/0/fields/speeed",
     "Cannon has no field \"speeed\" (fields: damage, count, target, muzzles, mount)"},
    {"Prefabs/Errors/WrongValueType", "/children/2/components/0/fields/damage", "expected a number, found a string"},
    {"Prefabs/Errors/UnknownEnum", "/components/1/fields/kind",
     "expected one of GUNBOAT, SUBMARINE (HullKind), found \"BATTLESHIP\""},
    {"Prefabs/Errors/DanglingReference", "/components/0/fields/target",
     "dangling reference: no object \"Hull/Gunn\" in this template: \"Hull\" has no child \"Gunn\" (children: Gun)"},
    {"Prefabs/Errors/WrongComponentType", "/components/0/fields/mount",
     "dangling reference: \"Gun:Cannon\" is a Cannon, not a Hull"},
    {"Prefabs/Errors/AmbiguousReference", "/components/0/fields/target",
     "dangling reference: path \"Nodes/Node\" is ambiguous: \"Nodes\" has 2 children named \"Node\""},
    {"Prefabs/Errors/UnknownKey", "/childs", "unknown key \"childs\""},
    {"Prefabs/Errors/DuplicateKey", "/children/0/tag", "key \"tag\" is given twice"},
    {"Prefabs/Errors/BadName", "/children/0/name", "an object name must be non-empty and hold no '/' or ':'"},
    {"Prefabs/Errors/DisabledComponent", "/components/0/enabled", "Hull is not a behaviour and cannot be disabled"},
    {"Prefabs/Errors/TooDeep", Repeat("/children/0", 64), "objects nested deeper than 64 levels"},
    {"Prefabs/Errors/EmbedTooDeep", Repeat("/children/0", 29) + "/template",
     "embedding \"Prefabs/Errors/Parts/Tall\" here nests objects deeper than 64 levels"},
    {"Prefabs/Errors/SelfEmbed", "/template",
     "embedding \"Prefabs/Errors/SelfEmbed\" makes a cycle: Prefabs/Errors/SelfEmbed -> Prefabs/Errors/SelfEmbed"},
    {"Prefabs/Errors/CycleA", "/children/0/template",
     "embedded template \"Prefabs/Errors/CycleB\" failed to load: Prefabs/Errors/CycleB.json: /children/0/template: "
     "embedding \"Prefabs/Errors/CycleA\" makes a cycle: Prefabs/Errors/CycleA -> Prefabs/Errors/CycleB -> "
     "Prefabs/Errors/CycleA"},
    {"Prefabs/Errors/MissingEmbed", "/children/0/template",
     "embedded template \"Prefabs/Errors/Nowhere\" failed to load: there is no file Prefabs/Errors/Nowhere.json"},
    {"Prefabs/Errors/EmbeddedInvalid", "/children/0/template",
     "embedded template \"Prefabs/Errors/WrongValueType\" failed to load: Prefabs/Errors/WrongValueType.json: "
     "/children/2/components/0/fields/damage: expected a number, found a string"},
    {"Prefabs/Errors/BadOverrideKey", "/children/0/overrides/Barrel:Canon",
     "override key: no Canon on \"Barrel\" in this template"},
    {"Prefabs/Errors/BadOverrideField", "/children/0/overrides/Barrel:Cannon/damage", "expected a number, found true"},
    {"Prefabs/Errors/EmbedWithChildren", "/children/0/children", "an object that embeds a template has no children"},
    {"Prefabs/Errors/Chain/C1", "/template",
     "embedded template \"Prefabs/Errors/Chain/C2\" failed to load: Prefabs/Errors/Chain/C2.json: /template: "
     "embedded template \"Prefabs/Errors/Chain/C3\" failed to load"},
};

// The rows share one store, so a part that an earlier row loaded well may already be cached when a
// later row embeds it. The expected messages have to hold either way.
TEST_F(TemplateLoad, EachKindOfErrorFailsTheLoadWithOneMessageNamingFileAndPointer) {
    for (const ErrorCase& c : ERROR_CASES) {
        SCOPED_TRACE(c.path);
        // Made anew inside the loop, so the counts below start at zero for each row.
        LogCapture log;
        EXPECT_EQ(Prefab::Load(store, c.path), nullptr);
        // The count is narrowed to this asset because a failing embedded template logs a warning
        // under its own name too. The closing quote keeps a path from matching a longer one that
        // starts the same way.
        const std::string about = "template asset '" + c.path + "'";
        EXPECT_EQ(log.Count(LogLevel::WARNING, about), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.path + ".json) is invalid: " + c.pointer + ": " + c.reason), 1)
            << log.All();
    }
}

// Calls the parser without the store and compares the whole message for equality, where the table
// above checks only how the reason begins.
TEST_F(TemplateLoad, ParserMessageReadsFileThenPointerThenReason) {
    TemplateSource source;
    source.path = "Prefabs/Errors/WrongValueType";
    source.registry = &registry;
    std::ifstream in(FIXTURES / "Prefabs/Errors/WrongValueType.json");
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration. Stream buffer iterators also keep white space, which formatted reading would
    // skip. Were the file not to open, the text would be empty and the message comparison would
    // fail.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TemplateError error;
    EXPECT_EQ(TemplateParser::Parse(text, source, error), nullptr);
    EXPECT_EQ(error.Message(),
              "Prefabs/Errors/WrongValueType.json: /children/2/components/0/fields/damage: expected a number, found a "
              "string");
}

// Loading CycleB loads CycleA, which asks for CycleB again and is refused; CycleB then fails
// because of CycleA. As neither is cached, the second load repeats this from the other end, which
// makes two warnings per load and four in all.
TEST_F(TemplateLoad, BothTemplatesOfACycleAreRefusedAndNothingIsCached) {
    LogCapture log;
    EXPECT_EQ(Prefab::Load(store, "Prefabs/Errors/CycleB"), nullptr);
    EXPECT_EQ(Prefab::Load(store, "Prefabs/Errors/CycleA"), nullptr);
    EXPECT_FALSE(store.IsCached(TemplateKind::NAME, "Prefabs/Errors/CycleA"));
    EXPECT_FALSE(store.IsCached(TemplateKind::NAME, "Prefabs/Errors/CycleB"));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "makes a cycle"), 4) << "each load: the inner refusal and the outer one";
}

// Loading C2 first leaves it ready for use, so C1 no longer walks down the chain and the limit
// must come from the depth recorded in C2. C2 is already at 16, and embedding it would make 17. In
// the table above C1 is loaded without that step, and there the refusal comes from further down.
TEST_F(TemplateLoad, EmbeddingChainLongerThanTheLimitIsRefusedAlsoWhenItsPartsAreCached) {
    LogCapture log;
    auto fifteenBelow = Prefab::Load(store, "Prefabs/Errors/Chain/C2");
    ASSERT_NE(fifteenBelow, nullptr) << log.All();
    EXPECT_EQ(fifteenBelow->EmbedDepth(), Template::MAX_EMBED_DEPTH);
    EXPECT_EQ(fifteenBelow->RootName(), "C2") << "a variant without a name takes its file's";
    EXPECT_EQ(Prefab::Load(store, "Prefabs/Errors/Chain/C1"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING,
                        "/template: templates embedded in one another deeper than 16 levels, "
                        "through \"Prefabs/Errors/Chain/C2\""),
              1)
        << log.All();
}

// The bad override key belongs to the outer file, and it can be judged only once the embedded
// template has been loaded. That part therefore stays in the cache although the template asking
// for it is refused.
TEST_F(TemplateLoad, ValidEmbeddedPartIsCachedOnceForEveryTemplateThatEmbedsIt) {
    EXPECT_EQ(Prefab::Load(store, "Prefabs/Errors/BadOverrideKey"), nullptr);
    EXPECT_TRUE(store.IsCached(TemplateKind::NAME, "Prefabs/Errors/Parts/Turret"))
        << "the embedding template failed, the embedded one is fine";
    auto turret = Prefab::Load(store, "Prefabs/Errors/Parts/Turret");
    ASSERT_NE(turret, nullptr);
    // Two objects on two levels: the root and one child, with the root counted as level 1.
    EXPECT_EQ(turret->ObjectCount(), 2);
    EXPECT_EQ(turret->Depth(), 2);
}

// Takes the three ways to have no template: an invalid file, a missing file and a null pointer.
// Each returns null and gives one warning, hence three, and the count has no text filter, so a
// warning from the frames run afterwards would break it too.
TEST_F(TemplateLoad, FailedTemplateInstantiatesNothingAndTheFrameLoopGoesOn) {
    Engine engine;
    LogCapture log;
    EXPECT_EQ(Prefab::Instantiate(store, "Prefabs/Errors/WrongValueType"), nullptr);
    EXPECT_EQ(Prefab::Instantiate(store, "Prefabs/Errors/NoSuchFile"), nullptr);
    EXPECT_EQ(Prefab::Instantiate(std::shared_ptr<const Template>()), nullptr);
    EXPECT_TRUE(engine.GetScene().Roots().empty());
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 3) << log.All();
}

TEST_F(TemplateLoad, AsynchronousLoadOfABadTemplateCompletesEmptyWithOneWarning) {
    LogCapture log;
    auto bad = Prefab::LoadAsync(store, "Prefabs/Errors/UnknownField");
    auto good = Prefab::LoadAsync(store, "Prefabs/Errors/Parts/Turret");
    // Waiting before the pump makes its count certain: both loads have left the workers, so a
    // single Pump finishes both. The failed load counts as finished as well.
    store.WaitForWorkers();
    EXPECT_EQ(store.Pump(), 2);
    ASSERT_TRUE(bad->IsDone());
    ASSERT_TRUE(good->IsDone());
    // IsDone alone does not tell success from failure; a caller has to look at the asset.
    EXPECT_EQ(bad->Asset(), nullptr);
    ASSERT_NE(good->Asset(), nullptr);
    EXPECT_EQ(good->Asset()->RootName(), "Turret");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "/components/0/fields/speeed: Cannon has no field"), 1);
}

// A throwaway asset folder for texts no fixture should hold (100,000 brackets).
class TempAssets {
public:
    TempAssets() {
        // Two random numbers go into the folder name, so test runs side by side do not share a
        // folder.
        std::random_device random;
        root = fs::temp_directory_path() / ("salvo-templates-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root);
    }
    ~TempAssets() {
        // The overload taking an error code reports failure without throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code error;
        fs::remove_all(root, error);
    }
    // Parent folders come first, since an output stream does not create them. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement and can be loaded
    // at once.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    fs::path root;
};

// Reading that recursed once per bracket could exhaust the stack long before 100,000 levels, so
// the limit has to act while the text is being read.
TEST(TemplateDeepJson, HundredThousandDeepArrayIsRefusedAtTheDepthLimit) {
    TempAssets assets;
    const int depth = 100000;
    assets.Write("Prefabs/Deep.json", std::string(depth, '[') + std::string(depth, ']'));
    // Four containers are open before x: the root, the component list, the component and its
    // fields. The nested arrays therefore start at level 5.
    assets.Write("Prefabs/DeepField.json", R"({"components": [{"type": "Any", "fields": {"x": )" +
                                               std::string(depth, '[') + std::string(depth, ']') + "}}]}");
    // Left empty on purpose of the count below: "Any" is not a registered type, yet the message
    // must be about depth, so the depth limit has to strike before types are looked up.
    ComponentRegistry registry;
    ResourceStore store(assets.root);
    TemplateKind::Register(store, registry);
    LogCapture log;
    EXPECT_EQ(Prefab::Load(store, "Prefabs/Deep"), nullptr);
    EXPECT_EQ(Prefab::Load(store, "Prefabs/DeepField"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "nested deeper than 256 levels of arrays and objects"), 2) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, ": /components/0/fields/x/0/0/0/0"), 1) << "the pointer shows where";
}

// For a valid text the pointer and reason stay empty and are not looked at.
struct JsonCase {
    std::string label;
    std::string text;
    bool ok;
    std::string pointer;
    std::string reason;
};

TEST(TemplateJsonReader, ReportsWhereTheTextGoesWrong) {
    // An empty pointer means the document as a whole. A missing array value is reported at the
    // index it would have had, so [1, 2, ] gives 2. In a pointer "/" inside a key becomes "~1" and
    // "~" becomes "~0". 256 brackets pass; the 257th lies 256 steps of "/0" down and is refused.
    const std::vector<JsonCase> cases = {
        {"valid", R"({"a": [1, {"b": null}], "c": "x"})", true, "", ""},
        {"exactly at the depth limit", std::string(256, '[') + std::string(256, ']'), true, "", ""},
        {"one past the limit", std::string(257, '[') + std::string(257, ']'), false, Repeat("/0", 256),
         "nested deeper than 256 levels"},
        {"missing value in an array", R"({"a": [1, 2, ]})", false, "/a/2", "syntax error"},
        {"missing colon after a key", R"({"a": [{"b": 1}, {"c" 2}]})", false, "/a/1/c", "syntax error"},
        {"missing comma between members belongs to the object", R"({"a": {"b": 1 "c": 2}})", false, "/a",
         "syntax error"},
        {"escaped key in the pointer", R"({"x/y~z": {"k": tru}})", false, "/x~1y~0z/k", "syntax error"},
        {"duplicate key", R"({"a": 1, "b": 2, "a": 3})", false, "/a", "key \"a\" is given twice"},
        {"trailing text", R"({"a": 1} x)", false, "", "syntax error"},
        {"empty text", "", false, "", "syntax error"},
        {"broken UTF-8 in a string", "{\"a\": \"\xff\"}", false, "/a", "syntax error"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.label);
        FieldJson::Value out;
        TemplateError error;
        EXPECT_EQ(TemplateJson::Parse(c.text, out, error), c.ok) << error.reason;
        if (c.ok) continue;
        EXPECT_EQ(error.pointer, c.pointer);
        // Only part of the reason is compared, as the rest of a syntax error is worded by the JSON
        // library.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

}  // namespace
