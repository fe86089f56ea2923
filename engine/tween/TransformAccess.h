#pragma once
#include "engine/tween/TweenAccess.h"

namespace engine {

// Accessors over an Object's transform, for the tween kinds that animate scene objects. The
// context passed with them must be the Object.
class TransformAccess {
public:
    static VectorAccess Position();
    static VectorAccess LocalPosition();
    static VectorAccess LocalScale();
    static RotationAccess Rotation();
    static RotationAccess LocalRotation();
    // One coordinate (0 = x, 1 = y, 2 = z) of the world or local position; the others are left
    // as they are, so tweens of different coordinates combine.
    static FloatAccess Coordinate(int axis, bool world);
};

}  // namespace engine
