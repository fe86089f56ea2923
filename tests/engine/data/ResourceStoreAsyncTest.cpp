/*
 * Checks that a store loads assets asynchronously in two stages: worker threads read and parse,
 * and the thread that calls Pump runs the finish step and marks requests done. Each test gets a
 * fresh folder of small note files and a kind whose two steps record their thread. The usual path
 * is LoadAsync, then Settle, then questions to the request. Along the way the tests pin down which
 * requests join a load already on its way, what counts as pending, and how a failed load arrives
 * as an empty asset with a log entry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ResourceStore.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::ResourceStore;

namespace {

// What the test kind records about where its two steps ran.
struct Note {
    std::string text;
    std::thread::id parsedOn;
    // Stays the default id, which belongs to no running thread, until the finish step has run, so
    // a skipped finish cannot look like one on the frame thread.
    std::thread::id finishedOn;
};

class ResourceStoreAsync : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("salvo-store-async-" + std::to_string(random()) + std::to_string(random()));
        // Write opens files without making their folder, so a folder must exist before the first
        // file goes into it.
        fs::create_directories(root / "Notes");
        for (int i = 0; i < NOTE_FILES; ++i)
            Write("Notes/N" + std::to_string(i) + ".note", "note " + std::to_string(i));
        // Parses like any other note; it is the finish step that turns this text down.
        Write("Notes/Refused.note", "refuse me");
        store = std::make_unique<ResourceStore>(root);
        store->RegisterKind<Note>(
            "note", {".note"},
            [this](engine::AssetSource& source) -> std::shared_ptr<Note> {
                ++parses;
                return std::make_shared<Note>(Note{source.bytes, std::this_thread::get_id(), {}});
            },
            [](Note& note, std::string& error) {
                note.finishedOn = std::this_thread::get_id();
                // Filled in for accepted notes too: the return value decides, and the text matters
                // only after a false.
                error = "refused in finish";
                return note.text != "refuse me";
            });
    }
    void TearDown() override {
        // The store goes first, because its parse function reaches into this fixture and its files
        // live under root. Left to the destructor, parses would be gone before the store, since
        // members are destroyed in reverse order.
        store.reset();
        std::error_code error;
        // The error_code form reports a failed clean-up in error rather than throwing a filesystem
        // error out of TearDown.
        fs::remove_all(root, error);
    }
    void Write(const std::string& relative, const std::string& content) {
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    // Lets every queued load reach Pump, then pumps once; returns what Pump completed.
    int Settle() {
        // Without this wait Pump could run before the workers are through, and the number it
        // returns would depend on timing.
        store->WaitForWorkers();
        return store->Pump();
    }

    static constexpr int NOTE_FILES = 40;
    fs::path root;
    std::unique_ptr<ResourceStore> store;
    // Counts parse calls, not requests. Atomic because the parse step adds to it on worker threads
    // while the test reads it on its own.
    std::atomic<int> parses{0};
};

TEST_F(ResourceStoreAsync, ParsesOffTheFrameThreadAndCompletesOnlyInPump) {
    auto request = store->LoadAsync<Note>("Notes/N1");
    // Holds even if the worker is already through, because completion waits for Pump.
    EXPECT_FALSE(request->IsDone());
    store->WaitForWorkers();
    EXPECT_EQ(parses, 1) << "the worker has parsed it";
    EXPECT_FALSE(request->IsDone()) << "but it is handed out only by Pump";
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(store->PendingCount(), 1u);

    EXPECT_EQ(store->Pump(), 1);
    ASSERT_TRUE(request->IsDone());
    auto note = request->Asset();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "note 1");
    EXPECT_NE(note->parsedOn, std::this_thread::get_id());
    EXPECT_EQ(note->finishedOn, std::this_thread::get_id());
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->Load<Note>("Notes/N1"), note) << "an asynchronous load fills the cache";
}

TEST_F(ResourceStoreAsync, RequestIsAnAsyncOperationForWaiters) {
    auto request = store->LoadAsync<Note>("Notes/N2");
    // The request converts to the general operation pointer, so code that knows nothing of notes
    // can wait on it.
    engine::AsyncOperationPtr operation = request;
    EXPECT_FALSE(operation->IsDone());
    Settle();
    EXPECT_TRUE(operation->IsDone());
}

TEST_F(ResourceStoreAsync, CachedAssetCompletesAtOnce) {
    auto loaded = store->Load<Note>("Notes/N3");
    ASSERT_NE(loaded, nullptr);
    auto request = store->LoadAsync<Note>("Notes/N3");
    // No Pump has run: a cached asset needs no further work, so the request comes back done. The
    // one parse is the synchronous load's.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), loaded);
    EXPECT_EQ(parses, 1);
    EXPECT_EQ(store->PendingCount(), 0u);
}

TEST_F(ResourceStoreAsync, MissingAssetCompletesEmptyAfterPumpWithOneWarning) {
    LogCapture log;
    auto request = store->LoadAsync<Note>("Notes/Nowhere");
    store->WaitForWorkers();
    EXPECT_FALSE(request->IsDone());
    // A failed load counts as a completed request too. IsDone and Succeeded are separate answers,
    // so callers must check the second, or the asset, before using it.
    EXPECT_EQ(store->Pump(), 1);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Notes/Nowhere"), 1) << log.All();
}

// A later download: loads under a held folder wait quietly for files that are not there yet, and run
// once they arrive; a synchronous load cannot wait and says why; paths beside the folder (one whose
// name only starts like it) are not held.
TEST_F(ResourceStoreAsync, HeldFolderWaitsForItsFilesThenLoads) {
    LogCapture log;
    fs::create_directories(root / "Later");
    fs::create_directories(root / "LaterStill");
    Write("LaterStill/Beside.note", "beside");
    store->HoldUntilArrived({"Later"});
    EXPECT_TRUE(store->IsHeld("Later/Music"));
    // Paths are normalised for this check, so a dot segment does not slip past the hold.
    EXPECT_TRUE(store->IsHeld("Later/./Music"));
    EXPECT_FALSE(store->IsHeld("LaterStill/Beside"));
    // The hold covers paths below the folder, not the folder's own name.
    EXPECT_FALSE(store->IsHeld("Later"));

    auto first = store->LoadAsync<Note>("Later/Music");
    auto second = store->LoadAsync<Note>("Later/Music");
    auto beside = store->LoadAsync<Note>("LaterStill/Beside");
    // Three rounds show that a held load survives repeated pumping instead of being completed as
    // missing.
    for (int frame = 0; frame < 3; ++frame) Settle();
    EXPECT_FALSE(first->IsDone()) << "held, not failed";
    EXPECT_FALSE(second->IsDone());
    ASSERT_TRUE(beside->IsDone());
    EXPECT_TRUE(beside->Succeeded());
    // The two held requests count one each although they share a path.
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();

    EXPECT_EQ(store->Load<Note>("Later/Music"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "has not arrived yet"), 1) << log.All();

    // The file goes in before Arrived lifts the hold, since the waiting loads may run from then
    // on.
    Write("Later/Music.note", "the sea");
    store->Arrived();
    EXPECT_FALSE(store->IsHeld("Later/Music"));
    // Pump counts requests, not loads: one parse completes both first and second.
    EXPECT_EQ(Settle(), 2);
    ASSERT_TRUE(first->IsDone() && second->IsDone());
    ASSERT_TRUE(first->Succeeded());
    EXPECT_EQ(first->Asset()->text, "the sea");
    EXPECT_EQ(first->Asset(), second->Asset()) << "one load for both";
    EXPECT_EQ(parses, 2) << "the held file once, the one beside it once";
    EXPECT_EQ(store->PendingCount(), 0u);
    // Still the one from the synchronous attempt; the waiting loads added none.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

// The path climbs out of the root, so it is turned down before any parse. The refusal still
// arrives through Pump, as for a missing asset, and not from LoadAsync itself.
TEST_F(ResourceStoreAsync, RefusedPathCompletesEmptyAfterPumpWithOneWarning) {
    LogCapture log;
    auto request = store->LoadAsync<Note>("../Notes/N1");
    EXPECT_FALSE(request->IsDone());
    Settle();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(parses, 0);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

// Parsing succeeds here and the finish step then says no; the text it left in error must turn up
// in the single warning.
TEST_F(ResourceStoreAsync, FinishRefusalCompletesEmptyWithOneWarning) {
    LogCapture log;
    auto request = store->LoadAsync<Note>("Notes/Refused");
    Settle();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "refused in finish"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

// No kind is registered for double. The caller still gets a request that completes, so waiting
// code does not hang on such a mistake.
TEST_F(ResourceStoreAsync, UnknownTypeCompletesEmpty) {
    LogCapture log;
    auto request = store->LoadAsync<double>("Notes/N1");
    Settle();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

TEST_F(ResourceStoreAsync, ManyConcurrentRequestsAllCompleteAndShareLoads) {
    constexpr int ROUNDS = 5;
    std::vector<engine::LoadRequestPtr<Note>> requests;
    for (int round = 0; round < ROUNDS; ++round)
        for (int i = 0; i < NOTE_FILES; ++i) requests.push_back(store->LoadAsync<Note>("Notes/N" + std::to_string(i)));
    // 5 rounds of 40 paths give 200 pending requests, though they share 40 loads. Nothing leaves
    // the count before Pump, however fast the workers are.
    EXPECT_EQ(store->PendingCount(), requests.size());
    EXPECT_EQ(Settle(), static_cast<int>(requests.size()));

    for (std::size_t r = 0; r < requests.size(); ++r) {
        // Requests were queued round by round, so the remainder gives the note: r = 85 is N5 in
        // the third round and must share its asset with requests[5].
        int i = static_cast<int>(r) % NOTE_FILES;
        ASSERT_TRUE(requests[r]->IsDone()) << r;
        ASSERT_NE(requests[r]->Asset(), nullptr) << r;
        EXPECT_EQ(requests[r]->Asset()->text, "note " + std::to_string(i));
        EXPECT_EQ(requests[r]->Asset(), requests[static_cast<std::size_t>(i)]->Asset()) << "one asset per path";
    }
    EXPECT_EQ(parses, NOTE_FILES) << "requests for a path on its way join that load";
    EXPECT_EQ(store->PendingCount(), 0u);
}

// How often the file is parsed is left open here, since the synchronous load may overtake the
// worker. What matters is that both callers hold the same object.
TEST_F(ResourceStoreAsync, SyncLoadWhileAsyncPendingKeepsOneIdentity) {
    auto request = store->LoadAsync<Note>("Notes/N4");
    auto loaded = store->Load<Note>("Notes/N4");
    Settle();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), loaded);
}

TEST_F(ResourceStoreAsync, ParseMayLoadNestedAssetsWithoutAFinishStep) {
    Write("Notes/Inner.json", "{\"speed\": 7}");
    // The content of this file is itself an asset path, which the parse step below loads while
    // still on a worker.
    Write("Notes/Outer.outer", "Notes/Inner");
    // -1 means that the parse step did not run and -2 that the nested asset came back empty, so a
    // failure tells which. Atomic because a worker writes it.
    std::atomic<int> nestedSpeed{-1};
    std::atomic<bool> finishKindRefused{false};
    store->RegisterKind<int>("outer", {".outer"}, [&](engine::AssetSource& source) {
        auto inner = source.store.Load<nlohmann::json>(source.bytes);
        nestedSpeed = inner ? (*inner)["speed"].get<int>() : -2;
        // Notes have a finish step, so the store must answer a worker with null and log an error.
        finishKindRefused = source.store.Load<Note>("Notes/N5") == nullptr;
        return std::make_shared<int>(1);
    });
    LogCapture log;
    auto request = store->LoadAsync<int>("Notes/Outer");
    Settle();
    ASSERT_NE(request->Asset(), nullptr);
    EXPECT_EQ(nestedSpeed, 7);
    EXPECT_TRUE(store->IsCached("json", "Notes/Inner"));
    EXPECT_TRUE(finishKindRefused) << "a kind with a finish step cannot be loaded off the frame thread";
    EXPECT_EQ(log.Count(LogLevel::ERROR, "frame thread"), 1) << log.All();
}

TEST_F(ResourceStoreAsync, DestroyingTheStoreWithWorkQueuedShutsDownCleanly) {
    std::vector<engine::LoadRequestPtr<Note>> requests;
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < NOTE_FILES; ++i) requests.push_back(store->LoadAsync<Note>("Notes/N" + std::to_string(i)));
    // All 800 requests are still outstanding, as nothing has pumped. The vector holds them too, so
    // they can be asked after the store is gone.
    store.reset();
    for (const auto& request : requests) EXPECT_FALSE(request->IsDone()) << "nothing pumped them";
}

}  // namespace
