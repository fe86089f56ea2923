/*
 * Checks how one context inherits slots from another and which context counts as the current one.
 * Slots are made through Get with an inheritance mode, looked up through Find, and carried into a
 * second context by InheritFrom, so the inheritance cases fill a set-up context before they
 * inherit from it. The last two cases build, run and destroy engines in different orders, because
 * each of those steps can change what Current returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {

using Inherit = EngineContext::Inherit;

struct Copied {
    int value = 0;
};
struct Shared {
    int value = 0;
};
struct Left {
    int value = 0;
};

// Notes when it goes, and what it could still find in its context while going.
struct Witness {
    // While this is null the destructor returns at once, so a witness that was never wired up
    // records nothing.
    std::vector<std::string>* journal = nullptr;
    EngineContext* context = nullptr;
    std::string name;
    ~Witness() {
        if (!journal) return;
        // This runs while the context is being torn down, so " saw Copied" means the slot made
        // before the witness can still be found at that moment.
        journal->push_back(name + (context && context->Find<Copied>() ? " saw Copied" : " alone"));
    }
};

TEST(EngineContext, ANewContextTakesEachSlotAsItsInheritSays) {
    EngineContext setUp;
    setUp.Get<Copied>(Inherit::INHERIT_COPY).value = 1;
    setUp.Get<Shared>(Inherit::INHERIT_SHARED).value = 2;
    setUp.Get<Left>(Inherit::INHERIT_NONE).value = 3;

    EngineContext run;
    run.InheritFrom(setUp);
    // ASSERT and not EXPECT, because the values are read through these pointers below and a null
    // would crash the test.
    ASSERT_NE(run.Find<Copied>(), nullptr);
    ASSERT_NE(run.Find<Shared>(), nullptr);
    EXPECT_EQ(run.Find<Left>(), nullptr);
    EXPECT_EQ(run.Find<Copied>()->value, 1);
    EXPECT_NE(run.Find<Copied>(), setUp.Find<Copied>());
    EXPECT_EQ(run.Find<Shared>(), setUp.Find<Shared>());

    run.Get<Copied>(Inherit::INHERIT_COPY).value = 10;
    EXPECT_EQ(setUp.Find<Copied>()->value, 1) << "a copy written by the run leaves the set-up alone";
    EXPECT_EQ(run.Get<Left>(Inherit::INHERIT_NONE).value, 0) << "a slot left behind starts afresh";
}

TEST(EngineContext, AnObjectSetFromOutsideIsSharedNeverCopiedAndCanBeEmptied) {
    EngineContext setUp;
    auto given = std::make_shared<Copied>();
    // The mode asks for a copy, yet the run below must find this very pointer: the copy mode does
    // not duplicate an object handed over through Set.
    setUp.Set(given, Inherit::INHERIT_COPY);
    EngineContext run;
    run.InheritFrom(setUp);
    EXPECT_EQ(run.Find<Copied>(), given.get());

    setUp.Set(std::shared_ptr<Copied>(), Inherit::INHERIT_SHARED);
    EXPECT_EQ(setUp.Find<Copied>(), nullptr);
    EngineContext later;
    later.InheritFrom(setUp);
    EXPECT_EQ(later.Find<Copied>(), nullptr) << "an emptied slot hands nothing on";
}

TEST(EngineContext, SlotsGoLastMadeFirstAndEachStillFindsTheEarlierOnes) {
    std::vector<std::string> journal;
    {
        EngineContext context;
        context.Get<Copied>(Inherit::INHERIT_NONE);
        Witness& witness = context.Get<Witness>(Inherit::INHERIT_NONE);
        witness.journal = &journal;
        witness.context = &context;
        witness.name = "witness";
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"witness saw Copied"}));
}

TEST(EngineContext, CurrentIsTheRunningEnginesOrTheProcesssWhenNoneRuns) {
    EXPECT_EQ(&EngineContext::Current(), &EngineContext::Process());
    {
        Engine first;
        EXPECT_EQ(&EngineContext::Current(), &first.Context());
        {
            Engine second;
            EXPECT_EQ(&EngineContext::Current(), &second.Context());
            // The newer engine was current until now. This one frame hands the role to first, so
            // the end of second at the closing brace leaves first current.
            first.Frame();
            EXPECT_EQ(&EngineContext::Current(), &first.Context()) << "a frame makes its engine the running one";
        }
        EXPECT_EQ(Engine::Current(), &first);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(&EngineContext::Current(), &EngineContext::Process());
}

TEST(EngineContext, TheOlderEngineRunsAgainWhenTheNewerGoesFirst) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    first.reset();
    EXPECT_EQ(Engine::Current(), second.get()) << "the current engine outlives an older one going";
    auto third = std::make_unique<Engine>();
    // As the newest engine, third was current. When it goes the role falls back to second, which
    // is still alive, and not to null.
    third.reset();
    EXPECT_EQ(Engine::Current(), second.get());
}

}  // namespace
}  // namespace engine
