#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenAccess.h"
#include "engine/tween/TweenWave.h"

namespace engine {

// Internal records of the tween pool; game code uses Tween handles.

enum class TweenKind : std::uint8_t { FLOAT, VECTOR, ROTATION, ADDITIVE, WAVE };

namespace TweenFlag {
constexpr std::uint8_t ACTIVE = 1 << 0;
constexpr std::uint8_t STARTED = 1 << 1;   // delay over, start value taken
constexpr std::uint8_t UNSCALED = 1 << 2;  // runs on real time
constexpr std::uint8_t YOYO = 1 << 3;
constexpr std::uint8_t BACKWARD = 1 << 4;  // on a yoyo's return leg
constexpr std::uint8_t MARKED = 1 << 5;    // chosen by a kill in progress
constexpr std::uint8_t INLINE = 1 << 6;    // a float tween on a curve the update pass computes in place
}  // namespace TweenFlag

// What the update pass reads for every tween every frame. Kept to 48 bytes so that tens of
// thousands stream through the cache; float tweens need nothing else.
struct TweenSlot {
    FloatSetter set = nullptr;
    void* context = nullptr;
    LifeToken* life = nullptr;  // owned by the detail's shared pointer
    float elapsed = 0.0f;       // into the current leg; negative while the delay runs
    float landAt = 0.0f;        // the elapsed time from which the leg counts as ended
    float rate = 0.0f;          // 1 / duration (0 for zero-length tweens, which land at once)
    float from = 0.0f;
    float to = 0.0f;
    std::uint8_t flags = 0;
    TweenKind kind = TweenKind::FLOAT;
    Ease ease = Easing::DEFAULT;
};
static_assert(sizeof(TweenSlot) <= 48);

// Everything else, read when a tween starts, turns, ends or is looked up.
struct TweenDetail {
    std::shared_ptr<LifeToken> life;
    const void* key = nullptr;
    std::function<void()> onComplete;
    std::function<float()> getter;  // float tweens through std::function
    std::function<void(float)> setter;
    FloatGetter getFloat = nullptr;
    VectorAccess vector;
    RotationAccess rotation;
    glm::vec3 fromVector{0.0f};  // additive: the value without this tween's offset
    glm::vec3 toVector{0.0f};    // additive: the whole offset
    glm::vec3 written{0.0f};     // additive: what it last wrote, to tell others' moves from its own
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lookPoint{0.0f};
    glm::vec3 lookUp{0.0f, 1.0f, 0.0f};
    TweenWave wave;
    float duration = 0.0f;
    std::uint32_t born = 0;  // the update pass during which it was made: it waits for the next
    std::uint32_t generation = 1;
    int loopsLeft = 1;  // legs still to run, the current one included; negative runs forever
    bool lookAt = false;
};

}  // namespace engine
