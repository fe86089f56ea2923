/*
 * Plays the win and lose screens through a real button tap and checks how the earned money reaches
 * the player's purse, coin by coin, both in the game manager and in the stored record. Show opens
 * a screen and keeps its button, coins and money label in the fixture; PressAndFollow then taps
 * and samples the sums as each coin lands, so Show has to come first. Other cases cover the
 * integer limit, a second tap, the return to the menu, and the texts and sums after a finished
 * battle. Cases in one loop share a world, so each waits for the menu before the next begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ScreenTestWorld.h"
#include "engine/device/Device.h"
#include "engine/ui/text/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"
#include "game/opponents/BattleFeedback.h"
#include "game/screens/CoinPayout.h"
#include "game/screens/UILose.h"
#include "game/screens/UIManager.h"
#include "game/screens/UITransition.h"
#include "game/screens/UIWin.h"

using namespace game;

using screentest::ScreenTestWorld;

namespace {

constexpr double FRAME = 1.0 / 60.0;

class Payout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screens.RunStartup());
        ASSERT_TRUE(ui.uiWin && ui.uiLose);
    }

    // Shows the screen of `state` and returns its button and coins.
    void Show(UISTATE state) {
        // The screen's parts are kept in the fields rather than returned; until this has run,
        // `button` and `label` are null and `coins` is empty.
        ui.UIState(state);
        // The button grows in with the screen's opening.
        screens.RunRealSeconds(1.0);
        const bool win = state == UISTATE::WIN;
        coins = win ? ui.uiWin->getCoin : ui.uiLose->getCoin;
        button = win ? &ui.uiWin->cont->GetObject() : &ui.uiLose->retry->GetObject();
        label = win ? ui.uiWin->playerCoin.Get() : ui.uiLose->playerCoin.Get();
    }
    // Goes through a tap on the button's rectangle instead of calling its handler, so anything
    // that blocks input also blocks this press.
    void Press() { screens.Tap(*button->GetComponent<engine::RectTransform>()); }
    // A coin counts as landed when its own object is inactive. That is also true of a coin not yet
    // launched, so the count means something only after a press has switched the coins on.
    int Landed() const {
        int landed = 0;
        for (const auto& coin : coins) landed += coin && !coin->GetObject().ActiveSelf() ? 1 : 0;
        return landed;
    }
    // Parsed afresh from the preferences, so a sum that only the game manager holds in memory
    // cannot pass as saved.
    UserData Stored() {
        UserData record;
        std::string problem;
        UserData::FromJson(screens.World().Preferences().GetString(UserData::KEY), record, problem);
        return record;
    }
    int StoredMoney() { return Stored().money; }
    struct Landing {
        double after;
        int money;
        int stored;
        std::string shown;
    };
    // Presses the button and follows the coins until the sixth has landed.
    std::vector<Landing> PressAndFollow() {
        const double pressed = screens.World().RealTime();
        Press();
        std::vector<Landing> landings;
        // Coins still inactive right after the tap were never launched; without this check they
        // would all be taken for landed at once.
        if (Landed() != 0) {
            ADD_FAILURE() << "the press did not launch the coins";
            return landings;
        }
        screens.World().RunUntil([&] {
            // A loop, not a single test: two coins that land in the same frame each get an entry,
            // though both then show the same sums. If the run hits its limit the list stays short,
            // which is why callers check for six entries.
            while (Landed() > static_cast<int>(landings.size()))
                landings.push_back(
                    {screens.World().RealTime() - pressed, game.Money(), StoredMoney(), label->GetText()});
            return landings.size() >= coins.size();
        });
        return landings;
    }

    // Must stay above `ui` and `game`: members are initialised in order of declaration, and both
    // references are taken from it.
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    GameManager& game = screens.Game();
    std::vector<engine::Ref<engine::RectTransform>> coins;
    engine::Object* button = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(Payout, SixCoinsPayTheExactSumAndEachIsSavedAsItLands) {
    struct Row {
        UISTATE screen;
        int earned;
        std::vector<int> steps;
    };
    // 275 / 6 = 45, the last coin brings the rest; a loss pays 50 whatever was earned; less than 6 pays
    // nothing until the last coin.
    const Row rows[] = {
        {UISTATE::WIN, 275, {45, 45, 45, 45, 45, 50}},
        {UISTATE::LOSE, 380, {8, 8, 8, 8, 8, 10}},
        {UISTATE::WIN, 5, {0, 0, 0, 0, 0, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("screen " + std::to_string(static_cast<int>(row.screen)) + ", earned " +
                     std::to_string(row.earned));
        game.SetMoney(100);
        game.SetTempMoney(row.earned);
        Show(row.screen);
        const std::vector<Landing> landings = PressAndFollow();
        ASSERT_EQ(landings.size(), 6u);
        // Running total from 100: the win of 275 goes 145, 190, 235, 280, 325, 375; the loss ends
        // at 150 and the win of 5 at 105.
        int money = 100;
        for (std::size_t i = 0; i < landings.size(); ++i) {
            money += row.steps[i];
            EXPECT_EQ(landings[i].money, money) << "coin " << i;
            EXPECT_EQ(landings[i].stored, money) << "saved with coin " << i;
            EXPECT_EQ(landings[i].shown, std::to_string(money)) << "coin " << i;
            // Coin i lands 0.6 + 0.1 i s after the press.
            EXPECT_NEAR(landings[i].after, 0.6 + 0.1 * static_cast<double>(i), 3 * FRAME) << "coin " << i;
        }
        // The next row opens a screen, so the return to the menu must be over first.
        ASSERT_GE(
            screens.World().RunUntil([&] { return !ui.transition->ActiveSelf() && ui.currState == UISTATE::MENU; }), 0);
    }
}

// Money stops at the largest int where it is added: the battle's rewards, the win bonus, the coins.
// From the moment a screen shows the reward until the last coin, the stored money and what is still
// pending together keep what was shown.
TEST_F(Payout, MoneyStopsAtTheTopAndWhatIsShownStaysStored) {
    constexpr int TOP = std::numeric_limits<int>::max();
    const struct {
        const char* what;
        UISTATE screen;
        // `paid` is the final purse, not the amount added: TOP - 100 plus 275 would be TOP + 175,
        // so it stops at TOP.
        int money, earned, paid;
    } payouts[] = {
        {"well below the top", UISTATE::WIN, TOP - 1000, 275, TOP - 725},
        {"just reaching the top", UISTATE::WIN, TOP - 275, 275, TOP},
        {"past the top", UISTATE::WIN, TOP - 100, 275, TOP},
        {"at the top", UISTATE::WIN, TOP, TOP, TOP},
        {"a consolation at the top", UISTATE::LOSE, TOP - 10, 999, TOP},
    };
    for (const auto& p : payouts) {
        SCOPED_TRACE(p.what);
        game.SetMoney(p.money);
        game.SetTempMoney(p.earned);
        Show(p.screen);
        // Summed in 64 bits because the row at the top adds TOP to TOP, which overflows an int.
        // The pending sum is read after the screen has opened, so it is what the coins will pay.
        const std::int64_t shown = std::int64_t{p.money} + game.TempMoney();
        EXPECT_EQ(Stored().pendingMoney, game.TempMoney()) << "the reward is stored as soon as it shows";
        const std::vector<Landing> landings = PressAndFollow();
        ASSERT_EQ(landings.size(), 6u);
        for (std::size_t i = 0; i < landings.size(); ++i) {
            // A sum that wrapped would turn negative and fall below the starting purse.
            EXPECT_GE(landings[i].stored, p.money) << "coin " << i << " never wraps round";
            if (i > 0) {
                EXPECT_GE(landings[i].stored, landings[i - 1].stored) << "coin " << i;
            }
        }
        const UserData after = Stored();
        EXPECT_EQ(after.money, p.paid);
        EXPECT_EQ(after.pendingMoney, 0);
        EXPECT_EQ(std::int64_t{after.money}, std::min<std::int64_t>(shown, TOP));
        ASSERT_GE(
            screens.World().RunUntil([&] { return !ui.transition->ActiveSelf() && ui.currState == UISTATE::MENU; }), 0);
    }

    const struct {
        int purse, reward, after;
    } rewards[] = {{100, 75, 175}, {TOP - 200, 125, TOP - 75}, {TOP - 10, 75, TOP}, {TOP, 125, TOP}};
    // TOP - 200 plus 125 still fits, at TOP - 75; TOP - 10 plus 75 would pass the limit by 65 and
    // is held at TOP.
    for (const auto& r : rewards) {
        game.SetTempMoney(r.purse);
        BattleFeedback::AddTempMoney(r.reward);
        EXPECT_EQ(game.TempMoney(), r.after) << r.purse << " + " << r.reward;
    }
}

TEST_F(Payout, SecondTapDuringThePayoutChangesNothing) {
    game.SetMoney(100);
    game.SetTempMoney(275);
    Show(UISTATE::WIN);
    Press();
    // Still before the first coin lands at 0.6 s, so the second tap falls in the middle of the
    // payout. The later wait outlasts the last coin at 1.1 s; a reward paid twice would show as
    // more than 375.
    screens.RunRealSeconds(0.3);
    EXPECT_TRUE(ui.raycast->ActiveSelf()) << "input is blocked for the payout";
    Press();
    screens.RunRealSeconds(1.5);
    EXPECT_EQ(game.Money(), 375);
    EXPECT_EQ(StoredMoney(), 375);
}

TEST_F(Payout, ReturnsToTheMenuThroughTheReloadOneSecondAfterThePress) {
    game.SetTempMoney(120);
    Show(UISTATE::LOSE);
    // The reference turns empty when its object is destroyed, which is how the test tells a new
    // stage from the old one.
    engine::Ref<engine::Object> stage(game.Environment());
    const double pressed = screens.World().RealTime();
    Press();
    // Negative until the transition first shows. Without it the run would end in the first frame,
    // when the transition is still inactive.
    double coveredAfter = -1.0;
    ASSERT_GE(screens.World().RunUntil([&] {
        if (coveredAfter < 0 && ui.transition->ActiveSelf()) coveredAfter = screens.World().RealTime() - pressed;
        return coveredAfter >= 0 && !ui.transition->ActiveSelf();
    }),
              0);
    EXPECT_NEAR(coveredAfter, Tuning::Current().payoutReturnDelay, 2 * FRAME);
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FALSE(ui.lose->ActiveSelf());
    EXPECT_FALSE(ui.raycast->ActiveSelf());
    EXPECT_FALSE(stage) << "the stage of the level was loaded again";
    EXPECT_EQ(game.TempMoney(), 0);
}

TEST_F(Payout, WinScreenShowsTheLevelJustWon) {
    game.SetLevel(5);
    game.SetKillCount(7);
    game.SetIsGameplay(true);
    game.FinishGame(true);
    ASSERT_GE(screens.World().RunUntil([&] { return ui.win->ActiveSelf(); }), 0);
    EXPECT_EQ(ui.uiWin->level->GetText(), "LEVEL 5");
    EXPECT_EQ(ui.uiWin->reward->GetText(), "+" + std::to_string(GameManager::WinBonus(5)));
    EXPECT_EQ(ui.uiWin->kill->GetText(), "x7");
    // One frame beyond the delay, so the level has gone up to 6 while the screen must keep the
    // level that was won.
    screens.RunRealSeconds(Tuning::Current().levelUpDelay + FRAME);
    EXPECT_EQ(game.Level(), 6);
    EXPECT_EQ(ui.uiWin->level->GetText(), "LEVEL 5");
}

TEST_F(Payout, LossShowsTheKillsButPaysOnlyTheConsolation) {
    game.SetKillCount(4);
    game.SetTempMoney(375);
    game.SetIsGameplay(true);
    game.FinishGame(false);
    ASSERT_GE(screens.World().RunUntil([&] { return ui.lose->ActiveSelf(); }), 0);
    // The consolation replaces the 375 earned and is not added to it.
    EXPECT_EQ(game.TempMoney(), Tuning::Current().loseConsolation);
    // Written out as text, so a change to the tuned consolation also needs this line and the loss
    // row's coin steps changed.
    EXPECT_EQ(ui.uiLose->reward->GetText(), "+50");
    EXPECT_EQ(ui.uiLose->kill->GetText(), "x4");
    EXPECT_EQ(ui.uiLose->playerCoin->GetText(), std::to_string(game.Money()));
}

}  // namespace
