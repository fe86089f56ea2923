#include "game/battle/ParticleCollision.h"

#include <algorithm>

#include "game/battle/ParticleManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"

namespace game {

void ParticleCollision::Awake() {
    if (!part) part.Reset(GetComponent<engine::ParticleSystem>());
    // Room for the most a report can hold, so that no landing grows a list in a battle frame.
    const auto most = static_cast<std::size_t>(part ? std::max(part->maxParticles, 0) : 0);
    collisionEvents.reserve(most);
    pos.reserve(MAX_RECORDED + most);
    RegisterMessage<engine::Object*>(Messages::PARTICLE_COLLISION,
                                     [this](engine::Object* other) { OnParticleCollision(other); });
}

void ParticleCollision::Start() {
    if (!part) part.Reset(GetComponent<engine::ParticleSystem>());
}

// A pooled effect shown again starts with no points recorded.
void ParticleCollision::OnEnable() {
    collisionEvents.clear();
    pos.clear();
}

void ParticleCollision::OnParticleCollision(engine::Object* other) {
    if (pos.size() > MAX_RECORDED || !part) return;
    const int n = part->GetCollisionEvents(other, collisionEvents);
    ParticleManager* manager = ParticleManager::Instance();
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = collisionEvents[static_cast<std::size_t>(i)].intersection;
        if (std::find(pos.begin(), pos.end(), p) != pos.end()) continue;
        if (manager) manager->StartParticle(SPLASH_EFFECT, p, Tuning::Current().shortEffectLife, 0.0f);
        pos.push_back(p);
    }
}

}  // namespace game
