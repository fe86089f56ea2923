#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Behaviour.h"
#include "game/battle/PlayerControl.h"
#include "tests/game/CoreTestWorld.h"

namespace game {
class AudioManager;
class GameManager;
class RangeTarget;
class UIGameplay;
}  // namespace game

namespace battletest {

using game::AudioManager;
using game::CannonDetails;
using game::GameManager;
using game::PlayerControl;
using game::RangeTarget;
using game::UIGameplay;

// Counts the effects the battle starts: every effect template of the battle test store carries
// one, so each started effect shows up here under its name, with where it appeared.
class EffectProbe : public engine::Behaviour {
    SALVO_COMPONENT(EffectProbe)
public:
    EffectProbe() = default;
    // Start, not Awake: the effect is placed after it is made.
    void Start() override;

    static std::map<std::string, std::vector<glm::vec3>>& Seen();
    static int Count(const std::string& name) { return static_cast<int>(Seen()[name].size()); }
};

struct RigOptions {
    int muzzlesPerTier = 3;
    int weaponLevel = 1;
    int defenseLevel = 1;
    // An in-battle display (with knob, perfect label and reload fill) and an audio manager whose
    // only clip is the explosion.
    bool withDisplay = true;
};

// A battle on the headless loop with a vessel built in code: six weapon tiers (two gun models each,
// the muzzles split between them, one shell per muzzle), six armour models, three smokes, the
// health bar, the crosshair, the path line. The game manager is in gameplay.
class VesselRig {
public:
    explicit VesselRig(const RigOptions& options = {});
    ~VesselRig();

    coretest::CoreTestWorld world;
    GameManager* game = nullptr;
    PlayerControl* vessel = nullptr;
    UIGameplay* display = nullptr;
    AudioManager* audio = nullptr;
    engine::Object* perfectLabel = nullptr;
    engine::Object* bar = nullptr;

    // A target on the sea, tagged "Enemy" or "Cargo": a box volume and a RangeTarget.
    RangeTarget* AddTarget(const std::string& tag, const glm::vec3& position, const glm::vec3& size);

    void Down(const glm::vec2& p);
    void Move(const glm::vec2& p);
    void Up(const glm::vec2& p);
    void Frames(int count) { world.Frames(count); }
    void SettleEffects() { world.Frames(EFFECT_FRAMES); }
    static constexpr int EFFECT_FRAMES = 12;
    void Seconds(float seconds) { world.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Presses, holds for `holdFrames` frames, releases and runs the release frame.
    void Shoot(int holdFrames = 2);
    // Frames until no shell of the current tier is in flight, then until the effects started by
    // then have appeared (they load over a few fixed steps).
    bool WaitForLanding(int limit = 1200);
    bool AnyShellFlying() const;
    bool ExplosionSounding() const;

    CannonDetails& Tier() { return *vessel->CurrentTier(); }
    engine::Object& Shell(int i) { return Tier().cannon[static_cast<std::size_t>(i)]->GetObject(); }

private:
    void PlaceDisplay();
    void PlaceAudio();
    engine::Object* BuildVessel(const RigOptions& options);
    void BuildTier(engine::Object* root, CannonDetails& tier, int tierIndex, int muzzles);
};

}  // namespace battletest
