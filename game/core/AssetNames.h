#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/core/Const.h"

namespace game {

// The assets the game loads by their names rather than through a template's field: the main scene,
// the screens, the stages, the effect clips, the effects and the crate. One table, read by the
// loaders and by salvo-check-assets (Required), so a file the code needs cannot go missing while
// the check passes.
class AssetNames {
public:
    static constexpr const char* MAIN_SCENE = "Scenes/Main";
    // Screens under Const::UI_PATH: the loading screen, then the others in drawing order.
    static constexpr const char* LOADING = "Loading";
    static constexpr const char* MAIN_MENU = "MainMenu";
    static constexpr const char* GAMEPLAY = "Gameplay";
    static constexpr const char* TUTORIAL = "Tutorial";
    static constexpr const char* SHOP = "Shop";
    static constexpr const char* SETTINGS = "Settings";
    static constexpr const char* WIN = "Win";
    static constexpr const char* LOSE = "Lose";
    static constexpr const char* LEAVE = "Leave";
    static constexpr const char* TRANSITION = "Transition";
    static constexpr const char* RAYCAST = "Raycast";
    // Effect clips under Const::SFX_PATH in SFX order: the index is the SFX value.
    static constexpr std::array<const char*, Const::TOTAL_SFX> SFX{
        "Accept",  "BuyButton",    "Coin",           "Decline", "Win",        "Lose",   "Random",
        "GetSkin", "Finish_Cheer", "Finish_Hole_01", "Cannon",  "Explode_01", "Splash",
    };
    // Effects under Const::PARTICLE_PATH that code starts by name.
    static constexpr const char* CANNON_FIRE = "Cannon_Fire";
    // A hostile miss beside the vessel, or debris falling in: small, as it lands near the camera.
    static constexpr const char* WATER_SPLASH = "Water_Splash";
    // The player's shell landing 40-60 units out: large enough to read there.
    static constexpr const char* SHELL_SPLASH = "Shell_Splash";
    static constexpr const char* EXPLODE = "Explode";
    static constexpr const char* IMPACT_EXPLOSION = "Impact_Explosion";
    static constexpr const char* SHIP_EXPLODE = "Ship_Explode";
    static constexpr const char* ADD_HP = "AddHP";
    static constexpr const char* ADD_MONEY = "AddMoney";
    static constexpr std::array<const char*, 3> ADD_MONEY_TIERS{"AddMoney_0", "AddMoney_1", "AddMoney_2"};
    static constexpr const char* UPGRADE_WEAPON = "Upgrade_Red";
    static constexpr const char* UPGRADE_DEFENSE = "Upgrade_Blue";
    static constexpr const char* CRATE = "Prefabs/Props/Crate";

    // "Prefabs/Stages/Stage7" for 7.
    static std::string StagePath(int stage) { return Const::STAGE_PATH + std::to_string(stage); }

    enum class Kind { TEMPLATE, STAGE, CLIP };
    struct Entry {
        Kind kind;
        std::string path;  // a store path, no extension
        std::string use;   // what the game loads it as, for the checker's message
    };
    // Every asset above, each once.
    static std::vector<Entry> Required();
};

}  // namespace game
