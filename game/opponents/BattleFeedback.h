#pragma once
#include <glm/glm.hpp>

#include "game/core/AssetNames.h"
#include "game/core/SFX.h"

namespace engine {
class Object;
}

namespace game {

class LevelController;

// What the opponents show, play and tell the rest of the battle: effects by name, sounds, the
// camera shake, the crate, and the player's vessel while it is afloat. Each
// call does nothing (quietly) when the manager it needs is not there, so a bare test scene runs.
class BattleFeedback {
public:
    static constexpr const char* PLAYER_TAG = "Player";
    static constexpr const char* CANNON_FIRE = AssetNames::CANNON_FIRE;
    static constexpr const char* WATER_SPLASH = AssetNames::WATER_SPLASH;
    static constexpr const char* EXPLODE = AssetNames::EXPLODE;
    static constexpr const char* IMPACT_EXPLOSION = AssetNames::IMPACT_EXPLOSION;
    static constexpr const char* SHIP_EXPLODE = AssetNames::SHIP_EXPLODE;
    static constexpr const char* ADD_HP = AssetNames::ADD_HP;
    static constexpr const char* ADD_MONEY = AssetNames::ADD_MONEY;
    static constexpr const auto& ADD_MONEY_TIERS = AssetNames::ADD_MONEY_TIERS;
    // Ship effects rise from the deck rather than the waterline.
    static constexpr glm::vec3 DECK_OFFSET{0.0f, 1.0f, 0.0f};

    static void Effect(const char* name, const glm::vec3& pos, float life, float delay = 0.0f);
    static void Sound(SFX sfx);
    // A hostile hit on the player's vessel: "Damaged" to it and the camera shake.
    static void HitPlayer();

    // The player's vessel while it is afloat; none once it has sunk or before a stage is set up.
    static engine::Object* Player();
    static LevelController* Level();

    // The crate dropped where a vessel sank: under the stage, on the sea at (x, 0, z), shrunk away.
    static engine::Object* DropCrate(const glm::vec3& at);
    static glm::vec3 OnSea(const glm::vec3& p) { return {p.x, 0.0f, p.z}; }
    // A crate, taken from the stage's spares or made, put on the sea at `at` and set shrinking.
    static engine::Object* Place(engine::Object* crate, const glm::vec3& at);

    static void AddTempMoney(int amount);
    static void AddKill();
};

}  // namespace game
