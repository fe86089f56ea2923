/*
 * Passes what the opponents do on to the battle's managers, looking each one up at the moment of
 * the call, so no pointer outlives a stage here and no order of calls is needed. A dropped crate
 * has two sources, the stage's spares first and the crate template second, and both end in Place.
 * Money and kills are added to GameManager's counters by reading the current value and setting the
 * new one.
 */
#include "game/opponents/BattleFeedback.h"

#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/battle/ParticleManager.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"
#include "game/opponents/Enemy.h"

namespace game {

void BattleFeedback::Effect(const char* name, const glm::vec3& pos, float life, float delay) {
    if (ParticleManager* effects = ParticleManager::Instance()) effects->StartParticle(name, pos, life, delay);
}

void BattleFeedback::Sound(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

void BattleFeedback::HitPlayer() {
    engine::Object* player = Player();
    if (!player) return;
    // The message carries no amount, unlike the float that the hostile vessels register for; the
    // receiver decides what a hit costs.
    player->SendMessage(Messages::DAMAGED);
    CameraMovement::Shake();
}

engine::Object* BattleFeedback::Player() {
    GameManager* game = GameManager::Instance();
    engine::Object* player = game ? game->Player() : nullptr;
    // A vessel already marked for destruction counts as none, so callers do not aim at, turn to or
    // hit an object about to go.
    return player && !player->IsBeingDestroyed() ? player : nullptr;
}

LevelController* BattleFeedback::Level() {
    GameManager* game = GameManager::Instance();
    return game ? game->LevelController() : nullptr;
}

engine::Object* BattleFeedback::DropCrate(const glm::vec3& at) {
    LevelController* level = Level();
    engine::Object* parent = level ? &level->GetObject() : nullptr;
    engine::Object* crate = level ? level->TakeCrate() : nullptr;
    if (crate) return Place(crate, at);
    // Reached when there is no stage or it hands out no crate; without a stage the new crate gets
    // a null parent.
    auto crateTemplate = engine::Prefab::Load(engine::Services::Resources(), Enemy::CRATE_PATH);
    if (!crateTemplate) {
        DevLog::LogWarning(std::string("crate template '") + Enemy::CRATE_PATH + "' is missing; no crate is dropped");
        return nullptr;
    }
    crate = engine::Prefab::Instantiate(*crateTemplate, parent);
    return crate ? Place(crate, at) : nullptr;
}

engine::Object* BattleFeedback::Place(engine::Object* crate, const glm::vec3& at) {
    // Only x and z count: a vessel lost at (3, -2, 5) leaves its crate at (3, 0, 5).
    crate->SetPosition(OnSea(at));
    engine::Tween::Scale(crate, 0.0f, Tuning::Current().crateShrinkSeconds)
        .SetDelay(Tuning::Current().crateShrinkDelay);
    return crate;
}

void BattleFeedback::AddTempMoney(int amount) {
    if (GameManager* game = GameManager::Instance())
        game->SetTempMoney(UserData::SaturatingAdd(game->TempMoney(), amount));
}

void BattleFeedback::AddKill() {
    if (GameManager* game = GameManager::Instance()) game->SetKillCount(game->KillCount() + 1);
}

}  // namespace game
