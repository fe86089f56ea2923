#include "game/battle/Cannon.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Object.h"
#include "game/audio/AudioManager.h"
#include "game/battle/ParticleManager.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/screens/UIGameplay.h"

SALVO_REGISTER_COMPONENT(Cannon)

const engine::FieldTable& Cannon::Fields() {
    static const engine::FieldTable table{SALVO_FIELD(playerControl), SALVO_FIELD(dmg)};
    return table;
}

void Cannon::RemapReferences(const engine::ReferenceMap& map) { Fields().RemapReferences(*this, map); }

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
    std::optional<engine::RaycastHit> hit = engine->GetPhysics().Linecast(from, to, ignore);
    return hit && hit->object && Contact(*hit->object);
}

void Cannon::HitEnemy(engine::Object& other) {
    if (playerControl) other.SendMessage(Messages::DAMAGED, dmg);
    GameManager* game = GameManager::Instance();
    if (game && game->IsPerfectShot()) {
        // The first hit of a perfect volley takes the label; the rest of the volley finds it taken.
        game->SetIsPerfectShot(false);
        UIGameplay* display = playerControl ? playerControl->Display() : PlayerControl::FindDisplay();
        if (display) display->EnablePerfect();
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::EXPLODE);
}

void Cannon::Explode() {
    if (ParticleManager* effects = ParticleManager::Instance())
        effects->StartParticle(EXPLODE_EFFECT, GetObject().Position(), EXPLODE_LIFE);
    GetObject().SetActive(false);
}
