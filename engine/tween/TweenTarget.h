#pragma once
#include <cstddef>
#include <memory>

#include "engine/scene/Ref.h"

namespace engine {

class Object;
class Component;

// What a tween belongs to: the key that kills it with its siblings (Tween::KillTarget), and the
// life token that ends it, untouched, once the owner is destroyed. Objects and components convert
// implicitly; anything else names its own key and, if it can die, a life token.
struct TweenTarget {
    const void* key = nullptr;
    std::shared_ptr<LifeToken> life;

    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(const Object* object);
    TweenTarget(const Component* component);
    TweenTarget(const void* targetKey, std::shared_ptr<LifeToken> targetLife)
        : key(targetKey), life(std::move(targetLife)) {}

    // A target with a life token whose owner is already gone.
    bool Dead() const { return life && !life->object && !life->component; }
};

}  // namespace engine
