/*
 * Checks a keyed list of notices from four sides: what a post or a clear does to the shown list
 * and its version, how a notice's serial relates to that version, posting from several threads at
 * once, and which list belongs to which engine. The tests read the list back through snapshots,
 * often flattened to strings so that order and content are compared in one step. The last test
 * writes to the list of the process context, which outlives its engines, so it has to take its
 * entry out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Notices.h"

namespace engine {
namespace {

// Keeps the snapshot's order, so comparing results checks placement as well as text. Kind and
// serial are left out: a post that changes only the kind gives the same strings, and only the
// version shows it.
std::vector<std::string> Texts(const Notices& notices) {
    std::vector<std::string> texts;
    for (const Notice& notice : notices.Snapshot()) texts.push_back(notice.key + "=" + notice.text);
    return texts;
}

TEST(Notices, PostsReplaceByKeyAndEveryChangeMovesTheVersion) {
    struct Step {
        const char* what;
        bool clear;
        const char* key;
        const char* text;
        NoticeKind kind;
        std::vector<std::string> shown;
        bool versionMoves;
    };
    // The steps share one list and each starts from what the earlier ones left, so adding or
    // moving a step changes what the later ones must expect.
    const std::vector<Step> steps = {
        {"a first post",
         false,
         "save",
         "Progress cannot be saved",
         NoticeKind::NOTICE_WARNING,
         {"save=Progress cannot be saved"},
         true},
        {"a second key goes after it",
         false,
         "scene",
         "A screen cannot load",
         NoticeKind::NOTICE_ERROR,
         {"save=Progress cannot be saved", "scene=A screen cannot load"},
         true},
        {"a repeated key replaces its text in place",
         false,
         "save",
         "Saving again",
         NoticeKind::NOTICE_INFO,
         {"save=Saving again", "scene=A screen cannot load"},
         true},
        {"the same text again changes nothing",
         false,
         "save",
         "Saving again",
         NoticeKind::NOTICE_INFO,
         {"save=Saving again", "scene=A screen cannot load"},
         false},
        {"the same text of another kind is a change",
         false,
         "save",
         "Saving again",
         NoticeKind::NOTICE_ERROR,
         {"save=Saving again", "scene=A screen cannot load"},
         true},
        {"clearing a key removes it", true, "save", "", NoticeKind::NOTICE_INFO, {"scene=A screen cannot load"}, true},
        {"clearing a key not shown changes nothing",
         true,
         "save",
         "",
         NoticeKind::NOTICE_INFO,
         {"scene=A screen cannot load"},
         false},
        {"a cleared key posted again comes back last",
         false,
         "save",
         "Progress cannot be saved",
         NoticeKind::NOTICE_WARNING,
         {"scene=A screen cannot load", "save=Progress cannot be saved"},
         true},
    };
    Notices notices;
    for (const Step& step : steps) {
        std::uint64_t before = notices.Version();
        if (step.clear)
            notices.Clear(step.key);
        else
            notices.Post(step.key, step.text, step.kind);
        EXPECT_EQ(Texts(notices), step.shown) << step.what;
        EXPECT_EQ(notices.Version() != before, step.versionMoves) << step.what;
    }
    EXPECT_TRUE(notices.Has("save"));
    // A prefix of a shown key must not match: keys are compared whole.
    EXPECT_FALSE(notices.Has("sav"));
}

TEST(Notices, AReplacedNoticeGetsANewSerialSoADisplayCanTellItFromTheOldOne) {
    Notices notices;
    notices.Post("save", "one", NoticeKind::NOTICE_INFO);
    notices.Post("other", "x", NoticeKind::NOTICE_INFO);
    // A replaced notice keeps its place, so index 0 is "save" both here and after the second post
    // to that key.
    std::uint64_t first = notices.Snapshot()[0].serial;
    notices.Post("save", "two", NoticeKind::NOTICE_INFO);
    EXPECT_GT(notices.Snapshot()[0].serial, first);
    EXPECT_EQ(notices.Snapshot()[0].serial, notices.Version());
}

TEST(Notices, ThreadsPostingAtOnceLoseNothing) {
    Notices notices;
    constexpr int THREADS = 4;
    constexpr int POSTS = 200;
    std::vector<std::thread> threads;
    // The list is shared by reference and must outlive the threads, which the joins below ensure;
    // t is copied because the loop goes on changing it.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&notices, t] {
            for (int i = 0; i < POSTS; ++i) {
                // Each thread reuses one loader key, so its 200 posts leave one entry.
                notices.Post("loader" + std::to_string(t), "post " + std::to_string(i), NoticeKind::NOTICE_INFO);
                // These keys never collide: thread 0 uses 0 to 199, thread 1 starts at 200, and
                // the last is 799.
                notices.Post("item" + std::to_string(t * POSTS + i), "x", NoticeKind::NOTICE_INFO);
            }
        });
    for (std::thread& thread : threads) thread.join();
    auto shown = notices.Snapshot();
    // 4 loader entries and 800 items make 804.
    EXPECT_EQ(shown.size(), static_cast<size_t>(THREADS + THREADS * POSTS));
    // Every post is a change, since a loader's text differs each round, so the version must reach
    // 2 * 4 * 200 = 1600; a lost update would leave it lower.
    EXPECT_EQ(notices.Version(), static_cast<std::uint64_t>(2 * THREADS * POSTS));
    for (int t = 0; t < THREADS; ++t) {
        auto loader = std::find_if(shown.begin(), shown.end(),
                                   [&](const Notice& n) { return n.key == "loader" + std::to_string(t); });
        // Has to be an ASSERT, as the next check dereferences the iterator.
        ASSERT_NE(loader, shown.end());
        EXPECT_EQ(loader->text, "post " + std::to_string(POSTS - 1)) << "each thread's last post stands";
    }
}

TEST(Notices, EachEngineHasItsOwnAndStartsFromWhatWasPostedBeforeIt) {
    Notices::Of(EngineContext::Process()).Post("early", "posted before any engine", NoticeKind::NOTICE_WARNING);
    {
        Engine first;
        Notices::Current().Post("first", "only the first engine's", NoticeKind::NOTICE_INFO);
        EXPECT_EQ(&Notices::Current(), &first.GetNotices());
        EXPECT_EQ(&Notices::Of(first.Context()), &first.GetNotices());
        {
            Engine second;
            EXPECT_NE(&Notices::Current(), &first.GetNotices());
            // The new engine copies what the process list holds, not what the still living first
            // engine has added.
            EXPECT_EQ(Texts(second.GetNotices()), std::vector<std::string>{"early=posted before any engine"});
            // A worker thread of the running engine posts to that engine's notices.
            std::thread([] { Notices::Current().Post("worker", "from a loader", NoticeKind::NOTICE_ERROR); }).join();
            EXPECT_TRUE(second.GetNotices().Has("worker"));
        }
        // Neither the second engine's start nor its worker's post has reached this list.
        EXPECT_EQ(Texts(first.GetNotices()),
                  (std::vector<std::string>{"early=posted before any engine", "first=only the first engine's"}));
    }
    Notices::Of(EngineContext::Process()).Clear("early");
}

}  // namespace
}  // namespace engine
