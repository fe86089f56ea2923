#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/core/AssetNames.h"

namespace engine {
class TriggerVolume;
}

namespace game {

class PlayerControl;

// The contact handler of one of the player's shells: what the shell does to the volume it meets.
// "Enemy" volumes take the shell's damage (only while playerControl is set), show the pending
// perfect label and sound the explosion; "Cargo" volumes take the damage quietly; anything else is
// flown through. A hit shows "Explode" and hides the shell, which ends its flight without a splash.
//
// Trigger volumes are compared at fixed steps, so a fast shell can be on both sides of a thin
// volume at two steps in a row; the flight therefore also sweeps each frame's move (SweepTo) and
// counts a volume the segment crossed as met.
class Cannon : public engine::Behaviour {
    SALVO_COMPONENT(Cannon)
public:
    static constexpr const char* ENEMY_TAG = "Enemy";
    static constexpr const char* CARGO_TAG = "Cargo";
    static constexpr const char* EXPLODE_EFFECT = AssetNames::EXPLODE;
    // How many volumes of other tags one step's sweep looks past.
    static constexpr int MAX_SWEPT_VOLUMES = 4;
    static constexpr float EXIT_NUDGE = 1e-3f;

    Cannon() = default;

    engine::Ref<PlayerControl> playerControl;
    float dmg = 0.0f;

    // Written out of line (Cannon.cpp): the vessel's weapon tiers hold Ref<Cannon>, so this header
    // cannot see the complete PlayerControl that an inline table would need.
    SALVO_FIELDS_OUT_OF_LINE(Cannon)

    void Awake() override;
    void OnTriggerEnter(engine::Object& other) override;

    void SetDamage(float d) { dmg = d; }
    // The contact rule; true when the shell hit (and is now hidden).
    bool Contact(engine::Object& other);
    // Checks the straight move from `from` to `to` for a volume the shell crossed between two
    // fixed steps; the first one met decides. Allocates nothing.
    bool SweepTo(const glm::vec3& from, const glm::vec3& to);

private:
    // Just past where the straight move from `from` to `to` leaves the volume; none when it ends
    // inside it.
    static std::optional<glm::vec3> ExitPoint(const engine::TriggerVolume& volume, const glm::vec3& from,
                                              const glm::vec3& to);
    void HitEnemy(engine::Object& other);
    void Explode();
};

}  // namespace game
