#include "game/battle/Cannon.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/physics/Intersection.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/scene/Object.h"
#include "game/audio/AudioManager.h"
#include "game/battle/BattleDisplay.h"
#include "game/battle/ParticleManager.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"

namespace game {

SALVO_FIELDS_DEFINE(Cannon, SALVO_FIELD(playerControl), SALVO_FIELD(dmg))

void Cannon::Awake() {
    RegisterMessage<float>(Messages::SET_DAMAGE, std::function<void(float)>([this](float d) { SetDamage(d); }));
}

void Cannon::OnTriggerEnter(engine::Object& other) { Contact(other); }

bool Cannon::Contact(engine::Object& other) {
    if (!GetObject().ActiveInHierarchy()) return false;
    if (other.tag == ENEMY_TAG) {
        HitEnemy(other);
    } else if (other.tag == CARGO_TAG) {
        other.SendMessage(Messages::DAMAGED, dmg);
    } else {
        return false;
    }
    Explode();
    return true;
}

bool Cannon::SweepTo(const glm::vec3& from, const glm::vec3& to) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !GetObject().ActiveInHierarchy()) return false;
    // The shooter's own hull and shells are never targets; without a shooter, only this shell.
    const engine::Object* ignore = playerControl ? &playerControl->GetObject() : &GetObject();
    glm::vec3 start = from;
    // A volume the shell flies through (any other tag) must not hide a target behind it in the
    // same step: the sweep goes on from where the segment leaves it.
    for (int i = 0; i < MAX_SWEPT_VOLUMES; ++i) {
        std::optional<engine::RaycastHit> hit = engine->GetPhysics().Linecast(start, to, ignore);
        if (!hit || !hit->object) return false;
        if (Contact(*hit->object)) return true;
        std::optional<glm::vec3> exit = ExitPoint(*hit->volume, start, to);
        if (!exit) return false;
        start = *exit;
    }
    return false;
}

std::optional<glm::vec3> Cannon::ExitPoint(const engine::TriggerVolume& volume, const glm::vec3& from,
                                           const glm::vec3& to) {
    // Cast backwards from the end: where that meets the volume is where the forward move leaves it.
    std::optional<engine::SegmentHit> back = engine::Intersection::Segment(to, from, volume.GetWorldShape());
    if (!back || back->fraction <= 0.0f) return std::nullopt;  // the move ends inside it
    glm::vec3 exit = to + back->fraction * (from - to);
    float length = glm::length(to - exit);
    if (length <= EXIT_NUDGE) return std::nullopt;
    return exit + (to - exit) / length * EXIT_NUDGE;
}

void Cannon::HitEnemy(engine::Object& other) {
    if (playerControl) other.SendMessage(Messages::DAMAGED, dmg);
    GameManager* game = GameManager::Instance();
    if (game && game->IsPerfectShot()) {
        // The first hit of a perfect volley takes the label; the rest of the volley finds it taken.
        game->SetIsPerfectShot(false);
        BattleDisplay* display = playerControl ? playerControl->Display() : BattleDisplay::Find();
        if (display) display->EnablePerfect();
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::EXPLODE);
}

void Cannon::Explode() {
    if (ParticleManager* effects = ParticleManager::Instance())
        effects->StartParticle(EXPLODE_EFFECT, GetObject().Position(), Tuning::Current().shortEffectLife);
    GetObject().SetActive(false);
}

}  // namespace game
