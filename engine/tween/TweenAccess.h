#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// How a tween reads and writes the value it animates: plain function pointers over an opaque
// context (the object, component or field the value lives on). Captureless lambdas convert to
// these, so a module adds a tween kind for its own values (a fill amount, an alpha, an anchored
// position) without touching the tween facility and without a std::function call per frame.
using FloatGetter = float (*)(const void* context);
using FloatSetter = void (*)(void* context, float value);
using VectorGetter = glm::vec3 (*)(const void* context);
using VectorSetter = void (*)(void* context, const glm::vec3& value);
using RotationGetter = glm::quat (*)(const void* context);
using RotationSetter = void (*)(void* context, const glm::quat& value);

struct FloatAccess {
    FloatGetter get = nullptr;
    FloatSetter set = nullptr;
};

struct VectorAccess {
    VectorGetter get = nullptr;
    VectorSetter set = nullptr;
};

struct RotationAccess {
    RotationGetter get = nullptr;
    RotationSetter set = nullptr;
};

// A float field with the field itself as the context. The update pass writes these directly,
// without a call, so tweens of plain fields cost no more than a loop over them.
float ReadFloatField(const void* context);
void WriteFloatField(void* context, float value);
inline constexpr FloatAccess FLOAT_FIELD{&ReadFloatField, &WriteFloatField};

}  // namespace engine
