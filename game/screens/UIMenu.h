#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/core/AssetNames.h"
#include "game/screens/ScreenActions.h"

namespace game {

class GameManager;
class LevelController;

// The main menu: money, level and the progress through the current group of ten levels, the two
// permanent upgrades of the vessel (weapon and defense), Play, settings and the shop.
class UIMenu : public engine::Behaviour, public ScreenActions {
    SALVO_COMPONENT(UIMenu)
public:
    static constexpr int MAX_UPGRADE = 12;
    static constexpr int PROGRESS_MARKS = 10;
    static constexpr const char* WEAPON_EFFECT = AssetNames::UPGRADE_WEAPON;
    static constexpr const char* DEFENSE_EFFECT = AssetNames::UPGRADE_DEFENSE;

    // Looks of a progress mark: indices into progressSpr.
    static constexpr int LOOK_AHEAD = 0;
    static constexpr int LOOK_PASSED = 1;
    static constexpr int LOOK_CURRENT = 2;
    static constexpr int LOOK_TENTH_AHEAD = 3;
    static constexpr int LOOK_TENTH_CURRENT = 5;

    UIMenu() = default;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Text> money;
    engine::Ref<engine::Button> settings;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> upWeapon;
    engine::Ref<engine::Button> upDefense;
    // Calls Shop.
    engine::Ref<engine::Button> shop;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> lvlWeapon;
    engine::Ref<engine::Text> lvlDefense;
    engine::Ref<engine::Text> priceWeapon;
    engine::Ref<engine::Text> priceDefense;
    // The ten marks of the current group of ten levels, first level first.
    std::vector<engine::Ref<engine::UiImage>> progressImg;
    // Sprite names (in each mark's atlas) of the six looks of a mark, by look index.
    std::vector<std::string> progressSpr;

    SALVO_FIELDS(UIMenu, SALVO_FIELD(money), SALVO_FIELD(settings), SALVO_FIELD(play), SALVO_FIELD(upWeapon),
                 SALVO_FIELD(upDefense), SALVO_FIELD(shop), SALVO_FIELD(level), SALVO_FIELD(lvlWeapon),
                 SALVO_FIELD(lvlDefense), SALVO_FIELD(priceWeapon), SALVO_FIELD(priceDefense), SALVO_FIELD(progressImg),
                 SALVO_FIELD(progressSpr))

    static int UpgradePrice(int upgradeLevel) { return 150 * upgradeLevel + 350; }
    static int ReloadPrice(int upgradeLevel) { return 200 * upgradeLevel + 450; }
    // The look of mark `mark` (0..9) while the player is at `playerLevel`.
    static int ProgressLook(int mark, int playerLevel);

    // Looks up the animator and wires the buttons.
    void Start() override;

    // Refreshes every text, both upgrade buttons and the progress marks from the saved record.
    void EnableUI() override;
    void Play();
    void Setting();
    void Shop();
    void UpgradeWeapon();
    void UpgradeDefense();
    // Not shown in the menu: the vessel does not read the reload level.
    void UpgradeReload();

private:
    // One upgrade: how to read and write its saved level and re-equip the vessel, and its effect.
    struct Upgrade {
        int (GameManager::*get)() const;
        void (GameManager::*set)(int);
        void (LevelController::*equip)();
        const char* effect;
    };
    void Buy(const Upgrade& upgrade);
    void PlayEffect(const char* effect);
    void RefreshCard(engine::Button* button, engine::Text* lvl, engine::Text* price, int upgradeLevel, int cash);
    void RefreshProgress(int playerLevel);
    static void Feedback(bool purchase);
};

}  // namespace game
