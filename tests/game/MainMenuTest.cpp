// The main menu on the headless loop, built from its real template: what a refresh shows, the two
// upgrades with their prices and cap, the progress marks, and leaving the menu.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "CoreTestWorld.h"
#include "ScreenShopKit.h"
#include "WriteRecorder.h"
#include "engine/data/Prefab.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/CannonDetails.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"

using namespace game;

namespace {

using engine::Object;

// Each test gets its own fixture object and so its own world, which keeps money and levels set in
// one test away from the next. The three raw pointers own nothing: they point at objects placed in
// `world`, and stay null until `SetUp` fills them.
class MainMenuTest : public ::testing::Test {
protected:
    // The manager comes before the screen because its canvas is the parent the menu template is
    // built under. A failed ASSERT here ends `SetUp`, and gtest then skips the test body, so the
    // tests use `menu` without checking it for null.
    void SetUp() override {
        game = &world.PlaceGameManager();
        ui = &world.PlaceUIManager();
        Object* screen = engine::Prefab::Instantiate(world.Resources(), "Prefabs/UI/MainMenu", ui->canvas.Get());
        ASSERT_NE(screen, nullptr);
        menu = screen->GetComponent<UIMenu>();
        ASSERT_NE(menu, nullptr);
        // The screen is built by hand here, so the manager has to be told of it; the tests on
        // leaving the menu read `ui->mainMenu` through these links.
        ui->mainMenu = screen;
        ui->uiMenu = menu;
        world.Frames(1);
    }

    // The record as stored, not as held in memory.
    nlohmann::json Stored() { return nlohmann::json::parse(world.Preferences().GetString(UserData::KEY, "{}")); }

    // A stage with a vessel carrying six weapon tiers (one gun each) and six armour looks.
    PlayerControl& PlaceVessel() {
        // The three links at the end matter as much as the objects: the game manager gets the
        // vessel directly and also through the level controller, so a purchase made in the menu
        // can reach it. The returned reference belongs to the scene and lasts no longer than the
        // world.
        engine::Scene& scene = world.Scene();
        Object* stage = scene.CreateObject("Stage");
        // The vessel stays detached while its component, armour and weapon lists are filled, and
        // is published only when they are complete, so it does not enter the scene half built.
        Object* vessel = scene.CreateDetached("Vessel", stage);
        // Away from the origin on purpose: an effect left at (0, 0, 0) would be about 7.3 units
        // off and fail the position check.
        vessel->SetPosition({2.0f, 0.0f, 7.0f});
        auto* control = vessel->AddComponent<PlayerControl>();
        // Lists count from 0 while upgrade levels count from 1, so the index a level picks is not
        // the level itself; level 3 is expected to use entry 1.
        for (int i = 0; i < 6; ++i) {
            control->armors.emplace_back(scene.CreateObject("Armor" + std::to_string(i), vessel));
            CannonDetails tier;
            tier.weapons.emplace_back(scene.CreateObject("Gun" + std::to_string(i), vessel));
            control->cannonDetails.push_back(tier);
        }
        scene.Publish(vessel);
        auto* controller = stage->AddComponent<LevelController>();
        controller->playerControl = control;
        game->SetLevelController(controller);
        game->SetPlayer(vessel);
        return *control;
    }

    coretest::CoreTestWorld world{SALVO_SOURCE_ASSETS};
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    UIMenu* menu = nullptr;
};

// Nothing is set before the refresh, so the values are those of an empty record. With 100 coins
// against a price of 500, both buttons have to be off.
TEST_F(MainMenuTest, NewPlayerSeesStartingMoneyLevelAndPricesWithBothUpgradesOff) {
    menu->EnableUI();
    EXPECT_EQ(menu->money->GetText(), "100");
    EXPECT_EQ(menu->level->GetText(), "LEVEL 1");
    for (auto [button, lvl, price] : {std::tuple{menu->upWeapon, menu->lvlWeapon, menu->priceWeapon},
                                      std::tuple{menu->upDefense, menu->lvlDefense, menu->priceDefense}}) {
        EXPECT_FALSE(button->Interactable());
        EXPECT_EQ(lvl->GetText(), "LVL 1");
        EXPECT_EQ(price->GetText(), "500 <sprite=31>");
    }
}

// Each upgrade card by its level and the money: whether it can be bought and what it shows.
TEST_F(MainMenuTest, UpgradeCardsFollowPriceAndCap) {
    // One row serves both cards, since weapon and defence share the same price rule and cap.
    struct Case {
        int upgrade;
        int money;
        bool interactable;
        const char* lvl;
        const char* price;
    };
    // The price is 500 plus 150 for each level above the first: level 4 gives 500 + 3 * 150 = 950,
    // level 11 gives 500 + 10 * 150 = 2000. Rows come in pairs, one coin short and exactly enough,
    // to pin the comparison at the boundary. Level 12 is the cap, and 15 shows that a record above
    // it is treated the same way.
    const Case cases[] = {
        {1, 499, false, "LVL 1", "500 <sprite=31>"},
        {1, 500, true, "LVL 1", "500 <sprite=31>"},
        {4, 949, false, "LVL 4", "950 <sprite=31>"},
        {4, 950, true, "LVL 4", "950 <sprite=31>"},
        {11, 1999, false, "LVL 11", "2000 <sprite=31>"},
        {11, 2000, true, "LVL 11", "2000 <sprite=31>"},
        {12, 1000000, false, "MAX", "MAX"},
        {15, 1000000, false, "MAX", "MAX"},
    };
    for (const Case& c : cases) {
        game->SetMoney(c.money);
        game->SetUpgradeWeapon(c.upgrade);
        game->SetUpgradeDefense(c.upgrade);
        // The refresh follows all three setters, so the cards are read in the state of this row
        // and not of the one before.
        menu->EnableUI();
        const std::string at = "level " + std::to_string(c.upgrade) + ", money " + std::to_string(c.money);
        EXPECT_EQ(menu->upWeapon->Interactable(), c.interactable) << at;
        EXPECT_EQ(menu->upDefense->Interactable(), c.interactable) << at;
        EXPECT_EQ(menu->lvlWeapon->GetText(), c.lvl) << at;
        EXPECT_EQ(menu->lvlDefense->GetText(), c.lvl) << at;
        EXPECT_EQ(menu->priceWeapon->GetText(), c.price) << at;
        EXPECT_EQ(menu->priceDefense->GetText(), c.price) << at;
    }
}

TEST_F(MainMenuTest, ExactMoneyBuysTheUpgradeAndSavesTheRecord) {
    // Both levels and the money are set again on each pass, so the defence pass does not inherit
    // the weapon purchase.
    for (bool weapon : {true, false}) {
        // 650 is exactly the price at level 2 (500 + 150), so the purchase must leave 0, and the
        // next price, at level 3, is 800.
        game->SetMoney(650);
        game->SetUpgradeWeapon(2);
        game->SetUpgradeDefense(2);
        menu->EnableUI();
        engine::Button* button = weapon ? menu->upWeapon.Get() : menu->upDefense.Get();
        ASSERT_TRUE(button->Interactable());
        button->Click();
        EXPECT_EQ(game->Money(), 0);
        EXPECT_EQ(weapon ? game->UpgradeWeapon() : game->UpgradeDefense(), 3);
        EXPECT_EQ(weapon ? game->UpgradeDefense() : game->UpgradeWeapon(), 2) << "only the bought upgrade rises";
        // Read straight after the click with no frame in between, so the save has to happen within
        // the press itself.
        const nlohmann::json stored = Stored();
        EXPECT_EQ(stored["money"], 0);
        // The stored names differ from those in the code: the weapon level is kept as
        // `upgradeIncome` and the defence level as `upgradeHP`. Renaming either would lose the
        // level in records already saved.
        EXPECT_EQ(stored[weapon ? "upgradeIncome" : "upgradeHP"], 3);
        // The refresh after the purchase shows the new level and the next price, and the money left.
        EXPECT_EQ((weapon ? menu->lvlWeapon : menu->lvlDefense)->GetText(), "LVL 3");
        EXPECT_EQ((weapon ? menu->priceWeapon : menu->priceDefense)->GetText(), "800 <sprite=31>");
        EXPECT_EQ(menu->money->GetText(), "0");
        EXPECT_FALSE(button->Interactable());
    }
}

// Each flush is a state a crash can leave behind: a purchase flushes once, with the money paid and
// the level bought in the same write.
TEST_F(MainMenuTest, APurchaseReachesTheStoreInOneWrite) {
    // Lambdas, not pointers to members: g++'s sanitizer build misreads `this` in a call through a
    // member-function pointer taken from a table like this one.
    struct Case {
        // The key of the level in the stored JSON, also used as the trace label of the case.
        const char* field;
        std::function<void(UIMenu&)> buy;
        std::function<int(const GameManager&)> level;
    };
    const Case cases[] = {
        {"upgradeIncome", [](UIMenu& m) { m.UpgradeWeapon(); }, [](const GameManager& g) { return g.UpgradeWeapon(); }},
        {"upgradeHP", [](UIMenu& m) { m.UpgradeDefense(); }, [](const GameManager& g) { return g.UpgradeDefense(); }},
        {"upgradeReload", [](UIMenu& m) { m.UpgradeReload(); }, [](const GameManager& g) { return g.UpgradeReload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The money is set before the recorder goes in, so a write caused by this setter is not
        // counted as part of the purchase.
        game->SetMoney(5000);
        // A new list for each case starts the count at zero. It is shared with the recorder, which
        // fills it while the test reads it.
        auto writes = std::make_shared<coretest::WriteRecorder::Writes>();
        world.UsePreferences(coretest::WriteRecorder::Store(writes, world.Preferences()));
        const int before = c.level(*game);
        c.buy(*menu);
        ASSERT_EQ(c.level(*game), before + 1);
        ASSERT_LT(game->Money(), 5000);
        // This has to be fatal, because `front()` on an empty list is undefined.
        ASSERT_EQ(writes->size(), 1u) << "flushes of one purchase";
        const auto& value = writes->front().at(UserData::KEY);
        // A recorded entry may be empty or hold another type, and `std::get` would throw on the
        // latter, so both are ruled out before parsing.
        ASSERT_TRUE(value && std::holds_alternative<std::string>(*value));
        const nlohmann::json written = nlohmann::json::parse(std::get<std::string>(*value));
        EXPECT_EQ(written["money"], game->Money());
        EXPECT_EQ(written[c.field], before + 1);
    }
}

// 499 is one coin below the first price. The method is called directly because a refreshed menu
// would have the button off at this sum, and a click would not get as far as the purchase.
TEST_F(MainMenuTest, TooLittleMoneyBuysNothingButStillAnswersThePress) {
    shopkit::SfxCounter buys(world.Scene(), SFX::BUY);
    game->SetMoney(499);
    // Clearing the record first makes the count of one belong to this press alone.
    engine::Device::Instance().vibration.ClearRecord();
    menu->UpgradeWeapon();
    EXPECT_EQ(buys.Poll(), 1);
    EXPECT_EQ(engine::Device::Instance().vibration.RequestCount(), 1u);
    EXPECT_EQ(engine::Device::Instance().vibration.LastRequest().milliseconds, 25);
    EXPECT_EQ(game->Money(), 499);
    EXPECT_EQ(game->UpgradeWeapon(), 1);
}

// The step from 11 to 12 costs 2000, which leaves 8000 of the 10000. That is plenty for another
// step, so only the cap can be what keeps the button off.
TEST_F(MainMenuTest, LastUpgradeShowsMaxAndTheButtonStaysOffWhateverTheMoney) {
    game->SetMoney(10000);
    game->SetUpgradeWeapon(11);
    menu->EnableUI();
    menu->upWeapon->Click();
    EXPECT_EQ(game->UpgradeWeapon(), 12);
    EXPECT_EQ(game->Money(), 8000);
    EXPECT_EQ(menu->lvlWeapon->GetText(), "MAX");
    EXPECT_EQ(menu->priceWeapon->GetText(), "MAX");
    EXPECT_FALSE(menu->upWeapon->Interactable());
    // A click on the button that is off, then a fresh refresh: neither may spend money or raise
    // the level past 12.
    menu->upWeapon->Click();
    menu->EnableUI();
    EXPECT_EQ(game->UpgradeWeapon(), 12);
    EXPECT_EQ(game->Money(), 8000);
    EXPECT_TRUE(menu->upDefense->Interactable()) << "the other upgrade is not capped";
}

// Both upgrades go from level 2 to 3, the step at which the vessel changes to its second tier and
// second armour.
TEST_F(MainMenuTest, UpgradeReEquipsTheVesselAndPlaysItsEffectOnIt) {
    PlayerControl& vessel = PlaceVessel();
    game->SetMoney(5000);
    game->SetUpgradeWeapon(2);
    game->SetUpgradeDefense(2);
    menu->EnableUI();
    menu->upWeapon->Click();
    EXPECT_EQ(vessel.skinUsed, 1) << "weapon level 3 is the second tier";
    EXPECT_TRUE(vessel.cannonDetails[1].weapons[0]->ActiveSelf());
    // The old tier must be switched off as well, or the vessel would show the guns of two tiers at
    // once.
    EXPECT_FALSE(vessel.cannonDetails[0].weapons[0]->ActiveSelf());
    menu->upDefense->Click();
    EXPECT_EQ(vessel.armorUsed, 1);
    EXPECT_FLOAT_EQ(vessel.maxHP, 120.0f);
    EXPECT_TRUE(vessel.armors[1]->ActiveSelf());

    // Both effects stand at the vessel and go away after their 2 s.
    for (const char* effect : {UIMenu::WEAPON_EFFECT, UIMenu::DEFENSE_EFFECT}) {
        // `RunUntil` gives a negative result when the condition has not come true within the frame
        // limit. The assertion also guards the next line, which uses the found object without a
        // null check.
        ASSERT_GE(world.RunUntil([&] { return world.Scene().FindByName(effect) != nullptr; }, 60), 0) << effect;
        const glm::vec3 at = world.Scene().FindByName(effect)->Position();
        EXPECT_NEAR(glm::distance(at, vessel.GetObject().Position()), 0.0f, 1e-4f) << effect;
    }
    // The clock starts when the effect is seen, not when it was created, and the end is noticed on
    // a frame boundary too; the 0.2 s tolerance covers both.
    const double shown = world.GameTime();
    ASSERT_GE(world.RunUntil([&] { return world.Scene().FindByName(UIMenu::DEFENSE_EFFECT) == nullptr; }, 400), 0);
    EXPECT_NEAR(world.GameTime() - shown, Tuning::Current().upgradeEffectLife, 0.2);
}

TEST_F(MainMenuTest, ProgressMarksShowTheGroupOfTenLevels) {
    // Looks: a ahead, p passed, c current, b tenth ahead, B tenth current.
    struct Case {
        int level;
        const char* looks;
    };
    // The current mark is at index (level - 1) % 10. Level 25 gives 4, so four marks are passed,
    // the fifth is current and the rest lie ahead; level 10 gives 9, the tenth mark, which has its
    // own current look. Levels 11 and 101 give 0 and start a new group.
    const Case cases[] = {
        {1, "caaaaaaaab"},  {2, "pcaaaaaaab"},  {9, "ppppppppcb"},  {10, "pppppppppB"},
        {11, "caaaaaaaab"}, {25, "ppppcaaaab"}, {30, "pppppppppB"}, {101, "caaaaaaaab"},
    };
    // The sprite names are read from the menu, so the test checks which look is chosen and not
    // what the art is called.
    const std::map<char, std::string> sprite{{'a', menu->progressSpr[UIMenu::LOOK_AHEAD]},
                                             {'p', menu->progressSpr[UIMenu::LOOK_PASSED]},
                                             {'c', menu->progressSpr[UIMenu::LOOK_CURRENT]},
                                             {'b', menu->progressSpr[UIMenu::LOOK_TENTH_AHEAD]},
                                             {'B', menu->progressSpr[UIMenu::LOOK_TENTH_CURRENT]}};
    // Checked first because the loop below indexes ten marks without looking at the size.
    ASSERT_EQ(menu->progressImg.size(), 10u);
    for (const Case& c : cases) {
        game->SetLevel(c.level);
        menu->EnableUI();
        EXPECT_EQ(menu->level->GetText(), "LEVEL " + std::to_string(c.level));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(menu->progressImg[i]->spriteName, sprite.at(c.looks[i])) << "level " << c.level << ", mark " << i;
    }
}

TEST_F(MainMenuTest, TheSixLooksAreDistinctSpritesOfTheAtlas) {
    const auto* atlas = menu->progressImg[0]->sprite.Get();
    ASSERT_NE(atlas, nullptr);
    for (int look : {UIMenu::LOOK_AHEAD, UIMenu::LOOK_PASSED, UIMenu::LOOK_CURRENT, UIMenu::LOOK_TENTH_AHEAD,
                     UIMenu::LOOK_TENTH_CURRENT})
        EXPECT_NE(atlas->Find(menu->progressSpr[look]), nullptr) << menu->progressSpr[look];
    // A set keeps one copy of equal names, so a size of five means that no two of the names put in
    // are the same.
    std::set<std::string> used;
    for (int look : {0, 1, 2, 3, 5}) used.insert(menu->progressSpr[look]);
    EXPECT_EQ(used.size(), 5u);
}

// The price here is 650 plus 200 for each level above the first: level 12 gives 650 + 11 * 200 =
// 2850 and level 40 gives 650 + 39 * 200 = 8450. Level 12 is included because the other two
// upgrades stop there.
TEST_F(MainMenuTest, ReloadUpgradeHasItsOwnPriceAndNoCap) {
    struct Case {
        int level;
        int price;
    };
    for (const Case& c : {Case{1, 650}, Case{12, 2850}, Case{40, 8450}}) {
        game->SetUpgradeReload(c.level);
        game->SetMoney(c.price);
        menu->UpgradeReload();
        EXPECT_EQ(game->Money(), 0) << c.level;
        EXPECT_EQ(game->UpgradeReload(), c.level + 1);
        // The first press spent the exact price, so this one meets an empty purse and must leave
        // the level alone.
        menu->UpgradeReload();
        EXPECT_EQ(game->UpgradeReload(), c.level + 1) << "no money left";
    }
}

TEST_F(MainMenuTest, PlayStartsTheCameraSwingAndEntersBattle) {
    shopkit::SfxCounter accepts(world.Scene(), SFX::ACCEPT);
    menu->EnableUI();
    // Made active explicitly, so that finding it inactive later proves the press hid it.
    ui->mainMenu->SetActive(true);
    menu->play->Click();
    EXPECT_EQ(accepts.Poll(), 1);
    ASSERT_GE(world.RunUntil([&] { return ui->currState == UISTATE::INGAME; }, 10), 0);
    EXPECT_FALSE(ui->mainMenu->ActiveSelf());
    // The state changes before the camera arrives; these frames let the swing run to its end
    // before the offset is compared.
    world.Frames(70);
    const glm::vec3 offset = dynamic_cast<CameraMovement&>(*game->camMove).offset;
    EXPECT_NEAR(glm::distance(offset, Tuning{}.battleCameraOffset), 0.0f, 1e-3f);
}

TEST_F(MainMenuTest, SettingsAndShopButtonsOpenTheirScreens) {
    for (auto [button, state] :
         {std::pair{menu->settings.Get(), UISTATE::SETTINGS}, std::pair{menu->shop.Get(), UISTATE::SHOP}}) {
        // Set back to the menu on each pass, so the second button does not start from the screen
        // the first one opened.
        ui->currState = UISTATE::MENU;
        button->Click();
        // `s = state` copies the structured binding into an ordinary variable, since capturing a
        // binding directly is not allowed before C++20.
        ASSERT_GE(world.RunUntil([&, s = state] { return ui->currState == s; }, 10), 0) << static_cast<int>(state);
    }
}

}  // namespace
