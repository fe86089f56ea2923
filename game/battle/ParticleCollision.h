#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/FieldTable.h"
#include "engine/render/scene/ParticleCollisionEvent.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/core/AssetNames.h"

namespace game {

// On an effect whose particles fall into the sea (debris, spray): each distinct point where one of
// its first particles lands starts a "Water_Splash". Once more than three points are recorded the
// system splashes no more, so a burst of debris gives a handful of splashes, not hundreds.
// The particle system must report collisions (collideWithSea / collideWithVolumes) with its
// collisionMessage left at Messages::PARTICLE_COLLISION.
class ParticleCollision : public engine::Behaviour {
    SALVO_COMPONENT(ParticleCollision)
public:
    static constexpr const char* SPLASH_EFFECT = AssetNames::WATER_SPLASH;
    // Reports are taken while at most this many points are recorded.
    static constexpr std::size_t MAX_RECORDED = 3;

    ParticleCollision() = default;

    engine::Ref<engine::ParticleSystem> part;
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    std::vector<glm::vec3> pos;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // A particle of `part` met `other` (null: the sea) in the last step.
    void OnParticleCollision(engine::Object* other);
};

}  // namespace game
