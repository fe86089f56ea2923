#include "OpponentsWorld.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"

using namespace game;

namespace opptest {

// Counts messages rather than damage, so two hits in one frame add two, whatever strength they
// had.
void HitRecorder::Awake() {
    RegisterMessage(Messages::DAMAGED, [this]() { ++hits; });
}

// The vessel gets its tag and its recorder before it is handed to the game manager, so whatever
// looks it up from there finds it complete.
OpponentsWorld::OpponentsWorld() : world(std::filesystem::path(SALVO_TEST_DATA) / "opponents_store") {
    game = &world.PlaceGameManager();
    player = Scene().CreateObject("Vessel");
    player->tag = "Player";
    hits = player->AddComponent<HitRecorder>();
    game->SetPlayer(player);
}

void OpponentsWorld::SetLevel(int level) { game->SetLevel(level); }

// Looks at root objects alone, so something of that name under a parent is not counted. An object
// already marked for destruction is left out even while it is still in the list.
int OpponentsWorld::Count(const std::string& name) {
    int count = 0;
    for (const auto& root : world.Scene().Roots())
        if (root->name == name && !root->IsBeingDestroyed()) ++count;
    // Crates sit under the level controller when there is one; in these worlds there is none.
    return count;
}

namespace {

// Fills the two lists in step, so muzzle i and shell i belong together. Muzzles are spread along x
// from -1: three of them stand at -1, 0 and 1, a single one at -1. Shells start inactive.
template <class Shooter>
void Arm(engine::Scene& scene, engine::Object& host, Shooter& shooter, int muzzles) {
    for (int i = 0; i < muzzles; ++i) {
        engine::Object* muzzle = scene.CreateDetached("Muzzle" + std::to_string(i), &host);
        muzzle->SetLocalPosition({static_cast<float>(i) - 1.0f, 2.0f, 1.0f});
        engine::Object* shell = scene.CreateDetached("Shell" + std::to_string(i), &host);
        shell->SetActive(false);
        shooter.muzzle.emplace_back(muzzle);
        shooter.cannon.emplace_back(shell);
    }
}

// Both fills hang under the inactive bar, so switching the bar on or off shows or hides them
// together, while the holder stays active.
template <class Vessel>
void AddBar(engine::Scene& scene, engine::Object& host, Vessel& vessel) {
    engine::Object* holder = scene.CreateDetached("BarHolder", &host);
    engine::Object* bar = scene.CreateDetached("Bar", holder);
    bar->SetActive(false);
    vessel.hpFill = scene.CreateDetached("Fill", bar)->template AddComponent<engine::UiImage>();
    vessel.hpFillWhite = scene.CreateDetached("Trail", bar)->template AddComponent<engine::UiImage>();
}

}  // namespace

// The tune callback runs after the defaults and the arming, so it can override any of them, the
// muzzle and shell lists included. An empty callback is skipped.
Enemy& OpponentsWorld::MakeEnemy(const glm::vec3& pos, int muzzles, const std::function<void(Enemy&)>& tune) {
    engine::Object* host = Scene().CreateDetached("Enemy");
    host->tag = "Enemy";
    host->SetPosition(pos);
    auto* enemy = host->AddComponent<Enemy>();
    enemy->hp = 100.0f;
    enemy->angleMultiplier = 2.0f;
    enemy->speed = 1.0f;
    enemy->speedToCenter = 10.0f;
    enemy->boatSpeed = 8.0f;
    Arm(Scene(), *host, *enemy, muzzles);
    AddBar(Scene(), *host, *enemy);
    if (tune) tune(*enemy);
    Scene().Publish(host);
    return *enemy;
}

// Carries the same tag as a plain enemy, so rules that go by tag treat both alike. Equal cooldown
// limits leave a single possible value, 1, which keeps the timing predictable.
Boss& OpponentsWorld::MakeBoss(const glm::vec3& pos, int muzzles, const std::function<void(Boss&)>& tune) {
    engine::Object* host = Scene().CreateDetached("Boss");
    host->tag = "Enemy";
    host->SetPosition(pos);
    auto* boss = host->AddComponent<Boss>();
    boss->hp = 500.0f;
    boss->angleMultiplier = 2.0f;
    boss->speed = 1.0f;
    boss->speedToCenter = 10.0f;
    boss->minCooldown = 1.0f;
    boss->maxCooldown = 1.0f;
    Arm(Scene(), *host, *boss, muzzles);
    AddBar(Scene(), *host, *boss);
    if (tune) tune(*boss);
    Scene().Publish(host);
    return *boss;
}

Cargo& OpponentsWorld::MakeCargo(const glm::vec3& pos, const glm::vec3& spawn,
                                 const std::function<void(Cargo&)>& tune) {
    engine::Object* host = Scene().CreateDetached("Cargo");
    host->tag = "Cargo";
    host->SetPosition(pos);
    auto* cargo = host->AddComponent<Cargo>();
    // Unlike the cargo, the spawn point is created live, and before the cargo is published, so the
    // cargo's hooks can already read its place.
    engine::Object* spawnPoint = Scene().CreateObject("CargoSpawn");
    spawnPoint->SetPosition(spawn);
    cargo->spawnPoint = spawnPoint;
    for (const char* look : {"Medical", "Gold", "Machinery"}) {
        engine::Object* made = Scene().CreateDetached(look, host);
        made->SetActive(false);
        cargo->types.emplace_back(made);
    }
    AddBar(Scene(), *host, *cargo);
    if (tune) tune(*cargo);
    Scene().Publish(host);
    return *cargo;
}

}  // namespace opptest
