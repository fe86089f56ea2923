#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "CoreTestWorld.h"
#include "engine/scene/Behaviour.h"

namespace game {
class GameManager;
class Enemy;
class Boss;
class Cargo;
}  // namespace game

namespace opptest {

using game::Boss;
using game::Cargo;
using game::Enemy;
using game::GameManager;

// Stands in for the player's vessel where a test needs only its place and the hits it takes.
class HitRecorder : public engine::Behaviour {
    SALVO_COMPONENT(HitRecorder)
public:
    HitRecorder() = default;
    int hits = 0;
    void Awake() override;
};

// A battle on the headless loop: a game manager placed as in the main scene, a stand-in vessel at
// the origin registered as its Player, and a store whose effects and crate are tagged markers, so
// a test counts what its opponents played.
class OpponentsWorld {
public:
    OpponentsWorld();

    coretest::CoreTestWorld world;
    GameManager* game = nullptr;
    engine::Object* player = nullptr;
    HitRecorder* hits = nullptr;

    engine::Scene& Scene() { return world.Scene(); }
    void Frames(int count) { world.Frames(count); }
    void Seconds(double seconds) { world.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    int RunUntil(const std::function<bool()>& done, int limit = 2000) { return world.RunUntil(done, limit); }
    void SetLevel(int level);

    // Live objects made from the marker template `name` (an effect name, or "Crate").
    int Count(const std::string& name);

    // An opponent at `pos` facing +z, with `muzzles` muzzles (each with its shell, hidden) and a
    // health bar; `tune` sets fields before its creation hooks run.
    Enemy& MakeEnemy(const glm::vec3& pos, int muzzles = 1, const std::function<void(Enemy&)>& tune = {});
    Boss& MakeBoss(const glm::vec3& pos, int muzzles = 1, const std::function<void(Boss&)>& tune = {});
    Cargo& MakeCargo(const glm::vec3& pos, const glm::vec3& spawn, const std::function<void(Cargo&)>& tune = {});
};

}  // namespace opptest
