/*
 * Ties a tween to an object or component by its address and life token; null leaves both members
 * empty.
 */
#include "engine/tween/TweenTarget.h"

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

TweenTarget::TweenTarget(const Object* object) {
    if (!object) return;
    key = object;
    life = object->Life();
}

TweenTarget::TweenTarget(const Component* component) {
    if (!component) return;
    key = component;
    life = component->Life();
}

}  // namespace engine
