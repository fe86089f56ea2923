/*
 * Supplies getter and setter pairs that let the tween code read and write an Object's transform
 * without knowing its type. Each pair holds plain function pointers and no state; the object
 * arrives as the context on each call.
 */
#include "engine/tween/TransformAccess.h"

#include "engine/scene/Object.h"

namespace engine {
namespace {

const Object& Of(const void* context) { return *static_cast<const Object*>(context); }
// A void pointer carries no type, so the context must have been converted from an Object pointer
// itself.
Object& Of(void* context) { return *static_cast<Object*>(context); }

// Axis and space are template arguments because a plain function pointer cannot carry them as
// data; each combination becomes its own function.
template <int AXIS, bool WORLD>
float GetCoordinate(const void* context) {
    const Object& o = Of(context);
    return (WORLD ? o.Position() : o.LocalPosition())[AXIS];
}

template <int AXIS, bool WORLD>
void SetCoordinate(void* context, float value) {
    Object& o = Of(context);
    // The position is read afresh on each write, so changes made to the other two coordinates
    // since the last one survive.
    glm::vec3 p = WORLD ? o.Position() : o.LocalPosition();
    p[AXIS] = value;
    if (WORLD) {
        o.SetPosition(p);
    } else {
        o.SetLocalPosition(p);
    }
}

template <bool WORLD>
FloatAccess CoordinateOf(int axis) {
    switch (axis) {
        case 0:
            return {&GetCoordinate<0, WORLD>, &SetCoordinate<0, WORLD>};
        case 1:
            return {&GetCoordinate<1, WORLD>, &SetCoordinate<1, WORLD>};
        // Any axis other than 0 or 1 is treated as z.
        default:
            return {&GetCoordinate<2, WORLD>, &SetCoordinate<2, WORLD>};
    }
}

}  // namespace

VectorAccess TransformAccess::Position() {
    // Lambdas without captures convert to plain function pointers.
    return {[](const void* c) { return Of(c).Position(); }, [](void* c, const glm::vec3& v) { Of(c).SetPosition(v); }};
}

VectorAccess TransformAccess::LocalPosition() {
    return {[](const void* c) { return Of(c).LocalPosition(); },
            [](void* c, const glm::vec3& v) { Of(c).SetLocalPosition(v); }};
}

VectorAccess TransformAccess::LocalScale() {
    return {[](const void* c) { return Of(c).LocalScale(); },
            [](void* c, const glm::vec3& v) { Of(c).SetLocalScale(v); }};
}

RotationAccess TransformAccess::Rotation() {
    return {[](const void* c) { return Of(c).Rotation(); }, [](void* c, const glm::quat& q) { Of(c).SetRotation(q); }};
}

RotationAccess TransformAccess::LocalRotation() {
    return {[](const void* c) { return Of(c).LocalRotation(); },
            [](void* c, const glm::quat& q) { Of(c).SetLocalRotation(q); }};
}

FloatAccess TransformAccess::Coordinate(int axis, bool world) {
    return world ? CoordinateOf<true>(axis) : CoordinateOf<false>(axis);
}

}  // namespace engine
