/*
 * Draws the main menu from the game manager's saved values and turns its button presses into
 * screen changes or purchases. Start binds the buttons once, and EnableUI redraws the labels,
 * upgrade cards and progress marks. Weapon and defense upgrades share Buy, which takes the
 * accessors to use from an Upgrade record, stores the result, re-equips the vessel and calls
 * EnableUI again. The menu keeps no copy of money or levels, so whatever changes them must be
 * followed by EnableUI for the display to match.
 */
#include "game/screens/UIMenu.h"

#include <string>

#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/battle/ParticleManager.h"
#include "game/core/BattleTape.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {
void SetText(engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void ShowState(UISTATE state) {
    if (UIManager* ui = UIManager::Instance()) ui->UIState(state, 0.0f);
}

// A missing button is logged by name and skipped, so the remaining buttons still get their
// actions.
void Wire(engine::Ref<engine::Button>& button, const char* name, std::function<void()> action) {
    if (!button) {
        DevLog::LogWarning(std::string("UIMenu: no ") + name + " button");
        return;
    }
    button->onClick.AddListener(std::move(action));
}
}  // namespace

// Levels count from 1 and marks from 0. At level 13, current is (13 - 1) % 10 = 2: marks 0 and 1
// are passed, 2 is current, 3 to 8 are ahead and 9 has the tenth-ahead look. At level 20, mark 9
// is current, and level 21 starts again at mark 0.
int UIMenu::ProgressLook(int mark, int playerLevel) {
    const int current = (playerLevel - 1) % PROGRESS_MARKS;
    const bool tenth = mark % PROGRESS_MARKS == PROGRESS_MARKS - 1;
    if (mark == current) return tenth ? LOOK_TENTH_CURRENT : LOOK_CURRENT;
    if (mark < current) return LOOK_PASSED;
    return tenth ? LOOK_TENTH_AHEAD : LOOK_AHEAD;
}

void UIMenu::Start() {
    anim.Reset(GetComponent<engine::Animator>());
    Wire(settings, "settings", [this] { Setting(); });
    Wire(play, "play", [this] { Play(); });
    Wire(upWeapon, "weapon upgrade", [this] { UpgradeWeapon(); });
    Wire(upDefense, "defense upgrade", [this] { UpgradeDefense(); });
    Wire(shop, "shop", [this] { Shop(); });
}

void UIMenu::EnableUI() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const int cash = game->Money();
    SetText(money, std::to_string(cash));
    SetText(level, "LEVEL " + std::to_string(game->Level()));
    RefreshCard(upWeapon.Get(), lvlWeapon.Get(), priceWeapon.Get(), game->UpgradeWeapon(), cash);
    RefreshCard(upDefense.Get(), lvlDefense.Get(), priceDefense.Get(), game->UpgradeDefense(), cash);
    RefreshProgress(game->Level());
}

void UIMenu::RefreshCard(engine::Button* button, engine::Text* lvl, engine::Text* price, int upgradeLevel, int cash) {
    const bool capped = upgradeLevel >= MAX_UPGRADE;
    // At upgrade level 3 the price is 150 * 3 + 350 = 800, so exactly 800 cash enables the button;
    // at level 12 it stays disabled whatever the cash.
    if (button) button->SetInteractable(!capped && cash >= UpgradePrice(upgradeLevel));
    if (lvl) lvl->SetText(capped ? "MAX" : "LVL " + std::to_string(upgradeLevel));
    if (price) price->SetText(capped ? "MAX" : std::to_string(UpgradePrice(upgradeLevel)) + " <sprite=31>");
}

void UIMenu::RefreshProgress(int playerLevel) {
    // The loop below indexes both lists unchecked: it needs exactly ten marks, and at least six
    // looks because the highest look index is 5.
    if (progressImg.size() != PROGRESS_MARKS || progressSpr.size() <= LOOK_TENTH_CURRENT) {
        DevLog::LogWarning("UIMenu: the progress needs " + std::to_string(PROGRESS_MARKS) + " marks and " +
                           std::to_string(LOOK_TENTH_CURRENT + 1) + " looks, found " +
                           std::to_string(progressImg.size()) + " and " + std::to_string(progressSpr.size()));
        return;
    }
    for (int i = 0; i < PROGRESS_MARKS; ++i)
        if (progressImg[i]) progressImg[i]->spriteName = progressSpr[ProgressLook(i, playerLevel)];
}

void UIMenu::Feedback(bool purchase) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(purchase ? SFX::BUY : SFX::ACCEPT);
    Haptics::Vibrate(Haptics::PRESS_MS);
}

void UIMenu::Play() {
    // Before anything of the battle runs: a recording starts from here, a replay seeds from here.
    BattleTape::Starting();
    Feedback(false);
    GameManager* game = GameManager::Instance();
    if (game && game->camMove) {
        game->camMove->StartCam();
    } else {
        DevLog::LogWarning("UIMenu: no camera movement for the battle view");
    }
    // Requested even when no camera was found, so the battle screen still opens.
    ShowState(UISTATE::INGAME);
}

void UIMenu::Setting() {
    Feedback(false);
    ShowState(UISTATE::SETTINGS);
}

void UIMenu::Shop() {
    Feedback(false);
    ShowState(UISTATE::SHOP);
}

void UIMenu::UpgradeWeapon() {
    Buy({&GameManager::UpgradeWeapon, &GameManager::SetUpgradeWeapon, &LevelController::UpgradeWeapon, WEAPON_EFFECT});
}

void UIMenu::UpgradeDefense() {
    Buy({&GameManager::UpgradeDefense, &GameManager::SetUpgradeDefense, &LevelController::UpgradeArmor,
         DEFENSE_EFFECT});
}

void UIMenu::Buy(const Upgrade& upgrade) {
    Feedback(true);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Level and price are read before anything is stored; the price belongs to the level being
    // left, not the one being bought.
    const int current = (game->*upgrade.get)();
    const int price = UpgradePrice(current);
    if (game->Money() < price) return;
    // The payment and the new level are handed over as one store, so neither is meant to be saved
    // without the other.
    game->StoreTogether([&] {
        game->SetMoney(game->Money() - price);
        (game->*upgrade.set)(current + 1);
    });
    if (game::LevelController* stage = game->LevelController()) {
        (stage->*upgrade.equip)();
    } else {
        DevLog::LogWarning("UIMenu: no stage loaded to re-equip the vessel");
    }
    PlayEffect(upgrade.effect);
    // Comes after the store, so the cards show the next price and are checked against the reduced
    // money.
    EnableUI();
}

void UIMenu::PlayEffect(const char* effect) {
    GameManager* game = GameManager::Instance();
    engine::Object* vessel = game ? game->Player() : nullptr;
    ParticleManager* particles = ParticleManager::Instance();
    if (!vessel || !particles) return;
    particles->StartParticle(effect, vessel->Position(), Tuning::Current().upgradeEffectLife, 0.0f);
}

// Uses its own price line, for example 200 * 2 + 450 = 850 at level 2, and has no equip step or
// effect, so it does not go through Buy.
void UIMenu::UpgradeReload() {
    Feedback(true);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const int price = ReloadPrice(game->UpgradeReload());
    if (game->Money() < price) return;
    game->StoreTogether([&] {
        game->SetMoney(game->Money() - price);
        game->SetUpgradeReload(game->UpgradeReload() + 1);
    });
    EnableUI();
}

}  // namespace game
