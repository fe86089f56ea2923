/*
 * Joins the header's names to their folder prefixes and gives them back as one flat list, main
 * scene first and crate last.
 */
#include "game/core/AssetNames.h"

namespace game {

std::vector<AssetNames::Entry> AssetNames::Required() {
    std::vector<Entry> entries{{Kind::TEMPLATE, MAIN_SCENE, "the main scene"}};
    // Written out by hand, as are the single effects below: a screen added to the header is
    // checked only once it is listed here too.
    for (const char* screen :
         {LOADING, MAIN_MENU, GAMEPLAY, TUTORIAL, SHOP, SETTINGS, WIN, LOSE, LEAVE, TRANSITION, RAYCAST})
        entries.push_back({Kind::TEMPLATE, Const::UI_PATH + screen, std::string("the screen ") + screen});
    // Stage numbers start at 1, so the bound is included: Stage1 to Stage30.
    for (int stage = 1; stage <= Const::TOTAL_LEVEL; ++stage)
        entries.push_back({Kind::STAGE, StagePath(stage), "stage " + std::to_string(stage)});
    for (const char* clip : SFX) entries.push_back({Kind::CLIP, Const::SFX_PATH + clip, "an effect clip"});
    std::vector<const char*> effects{CANNON_FIRE,  WATER_SPLASH, SHELL_SPLASH, EXPLODE,        IMPACT_EXPLOSION,
                                     SHIP_EXPLODE, ADD_HP,       ADD_MONEY,    UPGRADE_WEAPON, UPGRADE_DEFENSE};
    effects.insert(effects.end(), ADD_MONEY_TIERS.begin(), ADD_MONEY_TIERS.end());
    for (const char* effect : effects)
        entries.push_back({Kind::TEMPLATE, Const::PARTICLE_PATH + effect, std::string("the effect ") + effect});
    entries.push_back({Kind::TEMPLATE, CRATE, "the crate"});
    return entries;
}

}  // namespace game
