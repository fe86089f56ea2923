// The shop on the headless loop, built from its real template: the set-up from the saved counters,
// prices, the unlock draw (hops, fixed order, sounds, waits, the input blocker), choosing owned cells,
// sold-out marks, the purchase flags and the turntable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "ScreenShopKit.h"
#include "WriteRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Prefab.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/widgets/Selectable.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIShop.h"

using namespace game;

namespace {

using engine::Object;

// The waits of a draw of `hops` hops: 1/(N-1) + ... + 1/2 + 1 between hops, then 1 s to the unlock.
double DrawSeconds(int hops) {
    // The sum starts at the final one-second pause, so one hop takes 1 s and three take 1 + 1 +
    // 1/2 = 2.5 s. Thirteen hops come to about 4.10 s and nineteen to about 4.50 s.
    double total = 1.0;
    for (int k = 1; k < hops; ++k) total += 1.0 / k;
    return total;
}

// The shop of one run, set up from a saved record.
struct ShopRun {
    // Filled by position, so the field order matters to the cases below: {4499, 3, 1} means money,
    // hulls unlocked, weapons unlocked. The totals leave out cell 0, which is owned from the
    // start.
    struct Record {
        int money = 100;
        int totalSkin = 0;
        int totalWeapon = 0;
        int skinUsed = 0;
        int weaponUsed = 0;
    };

    // The managers and the saved counters must be in place before Init runs, since Init sets the
    // cells up from them. `counted` picks the one sound that `sounds` counts, by default the
    // draw's.
    explicit ShopRun(const Record& record, SFX counted = SFX::RANDOM) : sounds(world.Scene(), counted) {
        game = &world.PlaceGameManager();
        ui = &world.PlaceUIManager();
        game->skinBought = {true, false, false, false, false, false};
        game->weaponBought = {true, false, false};
        game->SetMoney(record.money);
        game->SetTotalSkin(record.totalSkin);
        game->SetTotalWeapon(record.totalWeapon);
        game->SetSkinUsed(record.skinUsed);
        game->SetWeaponUsed(record.weaponUsed);
        screen = engine::Prefab::Instantiate(world.Resources(), "Prefabs/UI/Shop", ui->canvas.Get());
        // EXPECT is used because a constructor cannot hold gtest's ASSERT macros, which return
        // from the function they stand in.
        EXPECT_NE(screen, nullptr);
        screen->SetActive(false);
        shop = screen->GetComponent<UIShop>();
        ui->shop = screen;
        ui->uiShop = shop;
        EXPECT_TRUE(world.RunToEnd(shop->Init()));
    }

    // Shows the shop directly, without going through UIManager's states, so `currState` is left
    // alone. Clearing the vibration record at the end lets tests count only the buzzes of their
    // own presses.
    void Open() {
        shop->EnableUI();
        screen->SetActive(true);
        world.Frames(1);
        sounds.Poll();
        engine::Device::Instance().vibration.ClearRecord();
    }

    bool Drawing() const { return shop->purchasing->ActiveSelf() || shop->purchasingTank->ActiveSelf(); }

    // Runs the draw `buy` starts to its end; false if it never ends. Checks the input blocker stays up
    // throughout.
    bool RunDraw(const std::function<void()>& buy) {
        // The clock starts before `buy`, and sounds are polled right after it, because the first
        // hop happens inside the press. If `buy` starts no draw, the wait ends at its first check,
        // so success here does not prove that a draw took place.
        const double start = world.GameTime();
        buy();
        sounds.Poll();
        const int frames = world.RunUntil([&] {
            sounds.Poll();
            if (!Drawing()) return true;
            // The blocker is checked only while a draw is showing, because it is down again once
            // the draw has ended.
            blockedThroughout = blockedThroughout && ui->raycast->ActiveSelf();
            return false;
        });
        seconds = world.GameTime() - start;
        return frames >= 0;
    }

    // Ownership is read from the toggles: a cell counts as owned when its toggle is interactable.
    // The result is in ascending cell order, so it can be compared with a plain list.
    std::vector<int> Owned(bool weapon) const {
        std::vector<int> owned;
        const auto& toggles = weapon ? shop->skinBtnWeapon : shop->skinBtn;
        for (int i = 0; i < static_cast<int>(toggles.size()); ++i)
            if (toggles[i]->Interactable()) owned.push_back(i);
        return owned;
    }

    std::string Look(bool weapon, int cell) const {
        return (weapon ? shop->skinImgWeapon : shop->skinImg)[cell]->spriteName;
    }

    // `world` must stay declared before `sounds`, whose initialiser uses the world's scene.
    // Members are built in declaration order, whatever order the constructor lists them in.
    coretest::CoreTestWorld world{SALVO_SOURCE_ASSETS};
    shopkit::SfxCounter sounds;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    Object* screen = nullptr;
    UIShop* shop = nullptr;
    double seconds = 0.0;
    // Starts true and can only be turned false, so one frame without the blocker during a draw is
    // enough to fail the check.
    bool blockedThroughout = true;
};

TEST(ShopSetUp, OwnershipFollowsTheSavedCountersAndTheUnlockOrder) {
    struct Case {
        int totalSkin;
        int totalWeapon;
        int skinUsed;
        int weaponUsed;
        std::vector<int> hulls;
        std::vector<int> weapons;
    };
    // The totals are counts, and the cells they stand for come from a fixed unlock order: hull 2
    // is first and hull 3 last, while weapons go 2, then 1. Three hulls unlocked therefore means
    // cells 1, 2 and 4 beside cell 0, not the first three.
    const Case cases[] = {
        {0, 0, 0, 0, {0}, {0}},
        {1, 1, 2, 2, {0, 2}, {0, 2}},
        {3, 2, 1, 1, {0, 1, 2, 4}, {0, 1, 2}},
        {5, 2, 3, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        ShopRun run({100, c.totalSkin, c.totalWeapon, c.skinUsed, c.weaponUsed});
        for (bool weapon : {false, true}) {
            const std::vector<int>& owned = weapon ? c.weapons : c.hulls;
            const int used = weapon ? c.weaponUsed : c.skinUsed;
            const std::string at = std::string(weapon ? "weapon" : "hull") + " cells, total " +
                                   std::to_string(weapon ? c.totalWeapon : c.totalSkin);
            EXPECT_EQ(run.Owned(weapon), owned) << at;
            const auto& buttons = weapon ? run.shop->skinButtonWeapon : run.shop->skinButton;
            for (int cell = 0; cell < static_cast<int>(buttons.size()); ++cell) {
                const bool isOwned = std::find(owned.begin(), owned.end(), cell) != owned.end();
                EXPECT_EQ(buttons[cell]->skinID, cell) << at;
                EXPECT_EQ(buttons[cell]->locked->ActiveSelf(), !isOwned) << at << ", cell " << cell;
                // Locked is tested first, so the chosen look is expected only on a cell that is
                // owned.
                const char* look = !isOwned ? "cell_locked" : cell == used ? "cell_chosen" : "cell";
                EXPECT_EQ(run.Look(weapon, cell), look) << at << ", cell " << cell;
            }
            const auto& toggles = weapon ? run.shop->skinBtnWeapon : run.shop->skinBtn;
            EXPECT_TRUE(toggles[used]->IsOn()) << at;
        }
    }
}

TEST(ShopSetUp, PricesAndBuyButtonsFollowMoneyAndWhatIsLeft) {
    struct Case {
        ShopRun::Record record;
        const char* hullPrice;
        const char* weaponPrice;
        bool buyHull;
        bool buyWeapon;
        bool hullsSoldOut;
        bool weaponsSoldOut;
    };
    // A hull costs 3000 plus 500 for each one unlocked, a weapon 1000 plus 500 each: with 3 hulls
    // and 1 weapon unlocked that is 4500 and 1500. The amounts 2999, 3000 and 4499 sit at the edge
    // of a price. Once a kind is sold out its next price is still shown, but the button stays off
    // even with 100000.
    const Case cases[] = {
        {{100}, "3000", "1000", false, false, false, false},
        {{2999}, "3000", "1000", false, true, false, false},
        {{3000}, "3000", "1000", true, true, false, false},
        {{4499, 3, 1}, "4500", "1500", false, true, false, false},
        {{100000, 4, 2}, "5000", "2000", true, false, false, true},
        {{100000, 5, 2}, "5500", "2000", false, false, true, true},
    };
    for (const Case& c : cases) {
        ShopRun run(c.record);
        run.Open();
        const std::string at = "money " + std::to_string(c.record.money) + ", hulls " +
                               std::to_string(c.record.totalSkin) + ", weapons " + std::to_string(c.record.totalWeapon);
        EXPECT_EQ(run.shop->priceTank->GetText(), c.hullPrice) << at;
        EXPECT_EQ(run.shop->price->GetText(), c.weaponPrice) << at;
        EXPECT_EQ(run.shop->playerCoin->GetText(), std::to_string(c.record.money)) << at;
        EXPECT_EQ(run.shop->buyTank->Interactable(), c.buyHull) << at;
        EXPECT_EQ(run.shop->buyWeapon->Interactable(), c.buyWeapon) << at;
        EXPECT_EQ(run.shop->soldOutTank->ActiveSelf(), c.hullsSoldOut) << at;
        EXPECT_EQ(run.shop->soldOut->ActiveSelf(), c.weaponsSoldOut) << at;
    }
}

// The seed may change the number of hops and the cells they visit, but not the cell unlocked,
// which the unlock order fixes.
TEST(ShopDraw, NewPlayersFirstHullAlwaysLandsOnCellTwo) {
    for (std::uint64_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
        engine::Random::Seed(seed);
        ShopRun run({3000});
        run.Open();
        ASSERT_TRUE(run.shop->buyTank->Interactable());
        run.shop->buyTank->Click();
        EXPECT_EQ(run.shop->playerCoin->GetText(), "0") << "shown at once";
        // The label drops at the press while the saved amount changes only with the unlock, so for
        // the length of the draw the two differ on purpose.
        EXPECT_EQ(run.game->Money(), 3000) << "taken only at the unlock";
        // The click above already started the draw, so nothing is left for `buy` to do. No frame
        // has run in between, so the timing still starts at the press.
        ASSERT_TRUE(run.RunDraw([] {}));
        const std::string at = "seed " + std::to_string(seed);
        // 13 to 19 hops: each wait may end up to a frame late.
        EXPECT_GE(run.seconds, DrawSeconds(13) - 1e-6) << at;
        // Nineteen hops make nineteen waits. The allowance of twenty frames covers a late end for
        // each of them and one frame more.
        EXPECT_LE(run.seconds, DrawSeconds(19) + 20.0 / 60.0) << at;
        EXPECT_TRUE(run.blockedThroughout) << at;
        EXPECT_FALSE(run.ui->raycast->ActiveSelf()) << at;
        EXPECT_EQ(run.game->Money(), 0) << at;
        EXPECT_EQ(run.game->TotalSkin(), 1) << at;
        EXPECT_EQ(run.game->SkinUsed(), 2) << at;
        EXPECT_EQ(run.Owned(false), (std::vector<int>{0, 2})) << at;
        EXPECT_FALSE(run.shop->skinButton[2]->locked->ActiveSelf()) << at;
        EXPECT_TRUE(run.game->skinBought[2]) << at;
        EXPECT_EQ(run.world.Preferences().GetInt("SaveSkinBought2", 0), 1) << at;
        // Only a lower bound is possible here: a hop that lands on the same cell again is silent,
        // so the count depends on the seed.
        EXPECT_GE(run.sounds.Count(), 1) << at;
        EXPECT_EQ(run.shop->priceTank->GetText(), "3500") << at;
        EXPECT_FALSE(run.shop->buyTank->Interactable()) << at;
    }
}

TEST(ShopDraw, AfterAnUnlockTheNewCellIsChosenWhileTheGroupKeepsTheOldToggle) {
    ShopRun run({3000});
    run.Open();
    ASSERT_TRUE(run.RunDraw([&] { run.shop->BuyCar(); }));
    EXPECT_EQ(run.Look(false, 0), "cell");
    EXPECT_EQ(run.Look(false, 2), "cell_chosen");
    // The chosen look and the saved choice move to cell 2 while the toggle group still has cell 0
    // on. Code that needs the current hull must therefore ask SkinUsed, not the group.
    EXPECT_EQ(run.shop->toggleGroup->ActiveToggle(), run.shop->skinBtn[0].Get());
    EXPECT_FALSE(run.shop->skinBtn[2]->IsOn());
    // The lock images are back to the locked look: no highlight is left behind.
    for (int cell : {1, 3, 4, 5}) EXPECT_EQ(run.shop->lockedSkin[cell]->spriteName, "cell_locked") << cell;
    // The turntable shows the new hull.
    for (int hull = 0; hull < 6; ++hull) EXPECT_EQ(run.shop->preview->skinObj[hull]->ActiveSelf(), hull == 2) << hull;
    // A press on the old cell, whose toggle the group kept on, is still answered: it chooses it back.
    auto& vibration = engine::Device::Instance().vibration;
    vibration.ClearRecord();
    // Cell 0's toggle is already on, so this press brings no change of its value. The choice has
    // to follow from the press itself.
    run.shop->skinBtn[0]->OnPointerClick({});
    EXPECT_EQ(vibration.RequestCount(), 1u) << "the press buzzes";
    EXPECT_EQ(run.game->SkinUsed(), 0);
    EXPECT_EQ(run.Look(false, 0), "cell_chosen");
    EXPECT_EQ(run.Look(false, 2), "cell");
}

// The unlock, the choice of the new cell and the payment reach the store in one write: a crash can
// never keep the money paid without the hull or weapon bought, nor the other way round.
TEST(ShopDraw, AnUnlockReachesTheStoreInOneWrite) {
    for (bool weapon : {false, true}) {
        SCOPED_TRACE(weapon ? "weapon" : "hull");
        ShopRun run({20000});
        run.Open();
        // The weapon tab has to be showing, since a draw is refused without a locked cell of its
        // kind on screen.
        if (weapon) run.shop->SelectColor();
        auto writes = std::make_shared<coretest::WriteRecorder::Writes>();
        // The recording store goes in only after set-up and opening, so their writes are not
        // counted. It begins with the current preferences, so the game finds the same saved values
        // as before.
        run.world.UsePreferences(coretest::WriteRecorder::Store(writes, run.world.Preferences()));
        ASSERT_TRUE(run.RunDraw([&] { (weapon ? run.shop->buyWeapon : run.shop->buyTank)->Click(); }));
        ASSERT_LT(run.game->Money(), 20000);
        // Exactly one flush is the heart of the test: the checks that follow look for money,
        // total, choice and flag inside this single set of changes.
        ASSERT_EQ(writes->size(), 1u) << "flushes of one unlock";
        const engine::PreferenceChanges& written = writes->front();
        const auto& value = written.at(UserData::KEY);
        // A change may hold no value at all, so its presence is tested before its type. Stopping
        // here keeps the parse below from reading something that is not text.
        ASSERT_TRUE(value && std::holds_alternative<std::string>(*value));
        const nlohmann::json record = nlohmann::json::parse(std::get<std::string>(*value));
        EXPECT_EQ(record["money"], run.game->Money());
        const int total = weapon ? run.game->TotalWeapon() : run.game->TotalSkin();
        EXPECT_EQ(total, 1);
        EXPECT_EQ(record[weapon ? "totalWeapon" : "totalSkin"], total);
        const int used = weapon ? run.game->WeaponUsed() : run.game->SkinUsed();
        EXPECT_EQ(record[weapon ? "weaponUsed" : "skinUsed"], used);
        // The flag is numbered by cell, not by how many were bought: the first hull unlocked gives
        // SaveSkinBought2.
        const std::string flag = std::string(weapon ? "SaveWeaponBought" : "SaveSkinBought") + std::to_string(used);
        ASSERT_TRUE(written.count(flag)) << "the bought flag " << flag << " is in the same write";
        EXPECT_EQ(*written.at(flag), engine::PreferenceValue{1});
    }
}

// With four hulls unlocked only cell 3 is left, so the draw is a single hop followed by the
// one-second pause.
TEST(ShopDraw, FifthHullTakesOneHopToCellThreeAndSellsOut) {
    ShopRun run({20000, 4, 0, 4});
    run.Open();
    ASSERT_TRUE(run.RunDraw([&] { run.shop->buyTank->Click(); }));
    EXPECT_NEAR(run.seconds, DrawSeconds(1), 2.0 / 60.0);
    EXPECT_EQ(run.sounds.Count(), 1);
    EXPECT_EQ(run.game->SkinUsed(), 3);
    EXPECT_EQ(run.game->TotalSkin(), 5);
    // The fifth hull costs 3000 + 4 * 500 = 5000, which leaves 15000 of the 20000.
    EXPECT_EQ(run.game->Money(), 15000);
    EXPECT_TRUE(run.shop->soldOutTank->ActiveSelf());
    EXPECT_FALSE(run.shop->buyTank->Interactable()) << "sold out, however much money is left";
    EXPECT_EQ(run.Owned(false), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ShopDraw, WeaponUnlocksFollowTheOrderAndRecordTheWeaponFlags) {
    struct Case {
        int totalWeapon;
        int money;
        int cell;
        bool oneHop;
        bool soldOut;
    };
    // In the first case two weapons are locked, so the draw takes at least 13 hops and ends on
    // cell 2. In the second only cell 1 is left, so one hop sells the weapons out. The money is
    // the exact price in both, hence the zero balance expected below.
    for (const Case& c : {Case{0, 1000, 2, false, false}, Case{1, 1500, 1, true, true}}) {
        // With one weapon already unlocked the saved choice is cell 2, the first in the unlock
        // order, so the record describes a state the game can really reach.
        ShopRun run({c.money, 0, c.totalWeapon, 0, c.totalWeapon == 1 ? 2 : 0});
        run.Open();
        run.shop->SelectColor();
        ASSERT_TRUE(run.shop->buyWeapon->Interactable());
        ASSERT_TRUE(run.RunDraw([&] { run.shop->buyWeapon->Click(); }));
        const std::string at = "weapons bought " + std::to_string(c.totalWeapon);
        if (c.oneHop) {
            EXPECT_NEAR(run.seconds, DrawSeconds(1), 2.0 / 60.0) << at;
        } else {
            EXPECT_GE(run.seconds, DrawSeconds(13) - 1e-6) << at;
        }
        EXPECT_EQ(run.game->WeaponUsed(), c.cell) << at;
        EXPECT_EQ(run.game->TotalWeapon(), c.totalWeapon + 1) << at;
        EXPECT_EQ(run.game->Money(), 0) << at;
        EXPECT_TRUE(run.game->weaponBought[c.cell]) << at;
        EXPECT_EQ(run.world.Preferences().GetInt("SaveWeaponBought" + std::to_string(c.cell), 0), 1) << at;
        // Hulls and weapons keep separate bought flags with the same numbering, so a mix-up would
        // show as a hull marked by a weapon purchase. The loop starts at 1 because hull 0 is
        // bought from the start.
        for (int hull = 1; hull < 6; ++hull) {
            EXPECT_FALSE(run.game->skinBought[hull]) << at << ": a weapon marked hull " << hull << " as bought";
            EXPECT_NE(run.world.Preferences().GetInt("SaveSkinBought" + std::to_string(hull), 0), 1) << at;
        }
        EXPECT_EQ(run.shop->soldOut->ActiveSelf(), c.soldOut) << at;
        EXPECT_EQ(run.Look(true, c.cell), "cell_chosen") << at;
        // The turntable carries the new guns on the chosen hull (hull 0: entry weapon - 1).
        for (int entry = 0; entry < 12; ++entry)
            EXPECT_EQ(run.shop->preview->weaponObj[entry]->ActiveSelf(), entry == c.cell - 1) << at;
    }
}

TEST(ShopDraw, FirstHopPlaysTheDrawSoundAndRepeatsOnTheSameCellAreSilent) {
    // One locked hull: every hop lands on it, so only the first sounds.
    ShopRun one({20000, 4, 0, 4});
    one.Open();
    // The routine is started directly to force six hops, where the real purchase takes a single
    // hop for the last hull.
    ASSERT_TRUE(one.RunDraw([&] { one.shop->StartRoutine(one.shop->BuyCarRoutine(6)); }));
    EXPECT_EQ(one.sounds.Count(), 1);
    EXPECT_EQ(one.game->SkinUsed(), 3);

    // Five locked hulls: the first hop sounds at once, in the press itself.
    ShopRun many({3000});
    many.Open();
    many.shop->BuyCar();
    // No frame has run since BuyCar, so a sound counted here can only come from the press itself
    // and not from a later step of the routine.
    EXPECT_EQ(many.sounds.Poll(), 1);
}

TEST(ShopDraw, ThirteenHopsSlowDownAndPauseASecondBeforeTheUnlock) {
    ShopRun run({20000, 4, 0, 4});
    run.Open();
    // Passing 13 fixes the hop count, so both time limits can be tight. With one locked cell the
    // path is fixed as well.
    ASSERT_TRUE(run.RunDraw([&] { run.shop->StartRoutine(run.shop->BuyCarRoutine(13)); }));
    // 1/12 + 1/11 + ... + 1/2 + 1 between the hops and 1 s after the last: 4.10 s, each wait
    // ending at most one frame late.
    EXPECT_GE(run.seconds, DrawSeconds(13) - 1e-6);
    // Twelve waits between hops and the last pause make thirteen, each allowed one late frame:
    // about 4.10 + 0.22 = 4.32 s at most.
    EXPECT_LE(run.seconds, DrawSeconds(13) + 13.0 / 60.0);
}

// One coin short of the 3000 price. BuyCar is called directly, past the button that would be off,
// so the money check inside the method is what gets tested.
TEST(ShopDraw, TooLittleMoneyDoesNothingAtAll) {
    ShopRun run({2999}, SFX::BUY);
    run.Open();
    run.shop->BuyCar();
    EXPECT_EQ(run.sounds.Poll(), 0);
    EXPECT_EQ(engine::Device::Instance().vibration.RequestCount(), 0u);
    EXPECT_FALSE(run.ui->raycast->ActiveSelf());
    EXPECT_FALSE(run.Drawing());
    EXPECT_EQ(run.shop->playerCoin->GetText(), "2999");
}

// A draw needs a locked cell of its kind on screen: with the other tab shown, or nothing left, it
// would hop forever, so the press is refused with a warning and changes nothing.
TEST(ShopDraw, NoDrawWithoutALockedCellOnScreen) {
    struct Case {
        const char* name;
        ShopRun::Record record;
        bool showWeaponTab;
    };
    // Both records hold enough money for the next hull, so the refusal can only come from the
    // missing locked cell and not from the price.
    const Case cases[] = {
        {"hull tab hidden", {5000}, true},
        {"every hull owned", {100000, 5, 0, 1}, false},
    };
    for (const Case& c : cases) {
        ShopRun run(c.record);
        run.Open();
        if (c.showWeaponTab) run.shop->SelectColor();
        // The capture begins after the shop has opened, so the one warning expected is the one
        // from BuyCar.
        engine::LogCapture log;
        run.shop->BuyCar();
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "nothing left to unlock"), 1) << c.name;
        EXPECT_FALSE(run.Drawing()) << c.name;
        EXPECT_FALSE(run.ui->raycast->ActiveSelf()) << c.name;
        // 300 frames are 5 s, longer than even a 19-hop draw with its late frames (about 4.8 s),
        // so an unlock from a hidden draw would have shown by now.
        run.world.Frames(300);
        EXPECT_EQ(run.game->Money(), c.record.money) << c.name;
        EXPECT_EQ(run.game->TotalSkin(), c.record.totalSkin) << c.name;
    }
}

TEST(ShopChoice, TappingAnOwnedCellChoosesItAndLockedCellsTakeNothing) {
    // Two unlocked hulls are cells 2 and 1 by the unlock order, so cell 1 is free to choose and
    // cell 4 is still locked.
    ShopRun run({100, 2, 0, 0}, SFX::ACCEPT);
    run.Open();
    run.shop->skinBtn[1]->OnPointerClick({});
    EXPECT_EQ(run.sounds.Poll(), 1);
    EXPECT_EQ(engine::Device::Instance().vibration.LastRequest().milliseconds, 25);
    EXPECT_EQ(run.game->SkinUsed(), 1);
    EXPECT_EQ(run.Look(false, 1), "cell_chosen");
    EXPECT_EQ(run.Look(false, 0), "cell");
    for (int hull = 0; hull < 6; ++hull) EXPECT_EQ(run.shop->preview->skinObj[hull]->ActiveSelf(), hull == 1) << hull;
    // The handler is called on a locked cell directly, so it is the cell's own state that must
    // keep the choice unchanged.
    run.shop->skinBtn[4]->OnPointerClick({});
    EXPECT_EQ(run.game->SkinUsed(), 1) << "cell 4 is locked";
    EXPECT_EQ(run.Look(false, 4), "cell_locked");
}

TEST(ShopScreen, TabsShowOneKindAtATimeAndHomeReturnsToTheMenu) {
    ShopRun run({100});
    run.Open();
    run.shop->weaponBtn->Click();
    EXPECT_FALSE(run.shop->tanksObj[0]->ActiveSelf());
    EXPECT_TRUE(run.shop->weaponsObj[0]->ActiveSelf());
    // The button of the tab on show is switched off and the other one on, so a press on the
    // current tab counts as refused.
    EXPECT_FALSE(run.shop->weaponBtn->Interactable());
    EXPECT_TRUE(run.shop->tankBtn->Interactable());
    run.shop->tankBtn->Click();
    EXPECT_TRUE(run.shop->tanksObj[0]->ActiveSelf());
    EXPECT_FALSE(run.shop->weaponsObj[0]->ActiveSelf());

    // Open bypasses UIManager, so the state is set by hand to give the way home a shop to leave.
    run.ui->currState = UISTATE::SHOP;
    const double pressed = run.world.RealTime();
    run.shop->backHome->Click();
    ASSERT_GE(run.world.RunUntil([&] { return run.ui->currState == UISTATE::MENU; }, 60), 0);
    // The delay is measured in real time, not game time, and only its lower limit is exact. The
    // upper one is the 60 frames allowed for the wait.
    EXPECT_GE(run.world.RealTime() - pressed, Tuning::Current().shopHomeDelay - 1e-6);
    EXPECT_FALSE(run.screen->ActiveSelf());
}

}  // namespace

namespace {

TEST(ShopScreen, OpenShopPutsTheMenuAndTheVesselAwayUntilHome) {
    ShopRun run({100});
    // A bare object is enough as the player here, because only its being active or not is checked.
    Object* vessel = run.world.Scene().CreateObject("Vessel");
    run.game->SetPlayer(vessel);
    run.ui->mainMenu->SetActive(true);
    run.ui->currState = UISTATE::MENU;
    // This test goes through UIManager's state change instead of Open, since hiding the menu and
    // the vessel is part of that change.
    run.ui->UIState(UISTATE::SHOP);
    ASSERT_GE(run.world.RunUntil([&] { return run.ui->currState == UISTATE::SHOP; }, 10), 0);
    EXPECT_TRUE(run.screen->ActiveSelf());
    EXPECT_FALSE(run.ui->mainMenu->ActiveSelf());
    EXPECT_FALSE(vessel->ActiveSelf());
    run.shop->Home();
    ASSERT_GE(run.world.RunUntil([&] { return run.ui->currState == UISTATE::MENU; }, 60), 0);
    EXPECT_TRUE(run.ui->mainMenu->ActiveSelf());
    EXPECT_TRUE(vessel->ActiveSelf());
}

}  // namespace

namespace {

// Every press on the shop shows it was taken, fed as touches through the engine's input: a press the
// widget refuses (a purchase without the money, a locked cell, the tab already shown) shakes it
// sideways for a moment and answers with the turned-down sound and a buzz, changing nothing; a press
// that changes nothing but is taken (the chosen hull again, as after a purchase the old one) shows
// the pressed look while held and answers with the ordinary sound.
TEST(ShopPresses, EveryPressShowsItWasTakenEvenWhenItChangesNothing) {
    struct Case {
        const char* name;
        std::function<engine::Selectable*(UIShop&)> widget;
        bool refused;
        SFX sound;
        bool reducedMotion = false;
    };
    // The record used below has no money, hull 2 unlocked and hull 0 chosen. That makes the
    // purchase and cell 4 refuse, while cells 0 and 2 accept.
    const Case cases[] = {
        {"hull purchase without the money", [](UIShop& s) { return s.buyTank.Get(); }, true, SFX::DECLINE},
        {"locked hull cell", [](UIShop& s) { return s.skinBtn[4].Get(); }, true, SFX::DECLINE},
        {"the hull tab already shown", [](UIShop& s) { return s.tankBtn.Get(); }, true, SFX::DECLINE},
        {"locked cell with reduced motion", [](UIShop& s) { return s.skinBtn[4].Get(); }, true, SFX::DECLINE, true},
        {"the chosen hull again", [](UIShop& s) { return s.skinBtn[0].Get(); }, false, SFX::ACCEPT},
        {"an owned hull", [](UIShop& s) { return s.skinBtn[2].Get(); }, false, SFX::ACCEPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopRun run({0, 1, 0, 0}, c.sound);
        // The screens' canvas as the main scene has it, so touches reach the shop's widgets.
        if (!run.ui->canvas->GetComponent<engine::Canvas>()) run.ui->canvas->AddComponent<engine::Canvas>();
        engine::Device::Instance().application.SetReducedMotion(c.reducedMotion);
        run.Open();
        run.world.Frames(60);  // the screen's opening slide has ended: its widgets stand still
        // The count keeps running over the whole test, so the value before the press is kept and
        // subtracted later.
        const int before = run.sounds.Poll();
        engine::Device::Instance().vibration.ClearRecord();
        engine::Selectable* widget = c.widget(*run.shop);
        ASSERT_NE(widget, nullptr);
        ASSERT_EQ(widget->RefusesPresses(), c.refused);
        engine::UiResolved placed;
        ASSERT_TRUE(engine::UiLayout::Resolve(widget->GetObject(), placed));
        // The touch needs screen coordinates, so the centre of the widget's resolved rectangle is
        // converted from canvas space. This is why the opening slide must be over: a moving widget
        // could slip away from the point.
        const glm::vec2 at = placed.CanvasToScreen(placed.state.rect.Center());
        engine::Input& input = engine::Engine::Current()->GetInput();

        input.Feed({engine::InputEventKind::DOWN, at});
        run.world.Frames(1);
        float most = 0.0f;
        for (int frame = 0; frame < 10; ++frame) {
            // The shake swings to both sides and may be near zero in any single frame, so the
            // largest distance over ten frames is kept.
            most = std::max(most, std::abs(widget->FeedbackShift()));
            run.world.Frames(1);
        }
        if (c.refused && !c.reducedMotion) {
            EXPECT_GT(most, 4.0f) << "shaken sideways";
        } else {
            EXPECT_EQ(most, 0.0f) << "no shake";
        }
        if (!c.refused) {
            // The finger is still down here, so the pressed scale and colour must hold until the
            // UP event below.
            EXPECT_TRUE(widget->IsPressed());
            EXPECT_FLOAT_EQ(widget->FeedbackScale(), widget->pressedScale) << "held down";
            EXPECT_LT(widget->pressedScale, 1.0f);
            EXPECT_EQ(widget->targetGraphic->Tint(), widget->pressedColor);
        }
        input.Feed({engine::InputEventKind::UP, at});
        // Thirty frames give the shake and the pressed look time to end before the widget is
        // checked to be back at rest.
        run.world.Frames(30);
        EXPECT_EQ(run.sounds.Poll() - before, 1) << "one sound for the press";
        EXPECT_EQ(engine::Device::Instance().vibration.LastRequest().milliseconds, 25);
        EXPECT_FALSE(widget->IsRefusing()) << "the shake is over";
        EXPECT_EQ(widget->FeedbackShift(), 0.0f);
        EXPECT_FLOAT_EQ(widget->FeedbackScale(), 1.0f);
        EXPECT_EQ(run.game->Money(), 0);
        EXPECT_EQ(run.game->TotalSkin(), 1);
        EXPECT_FALSE(run.Drawing());
        // Only the owned hull that was not yet chosen changes the saved choice, from 0 to 2.
        // Making one side a std::string compares the text of the names and not their addresses.
        EXPECT_EQ(run.game->SkinUsed(), c.name == std::string("an owned hull") ? 2 : 0);
        // The device is shared and outlives this run, so reduced motion is switched off again for
        // whatever comes next.
        engine::Device::Instance().application.SetReducedMotion(false);
    }
}

}  // namespace
