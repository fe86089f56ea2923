#pragma once
#include <variant>

#include "engine/physics/OrientedBox.h"
#include "engine/physics/Sphere.h"

namespace engine {

// A trigger volume's shape placed in the world for one step.
using WorldShape = std::variant<Sphere, OrientedBox>;

inline Aabb BoundsOf(const WorldShape& shape) {
    return std::visit([](const auto& s) { return s.Bounds(); }, shape);
}

}  // namespace engine
