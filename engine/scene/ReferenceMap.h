#pragma once
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

// Original → copy, for the objects and components of one cloned hierarchy. A reference that
// pointed inside the original is pointed at the copy; one pointing outside is kept.
class ReferenceMap {
public:
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    template <class T>
    void Remap(Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target) return;
        if constexpr (std::is_base_of_v<Component, T>) {
            auto it = components.find(target);
            if (it != components.end()) ref.Reset(static_cast<T*>(it->second));
        } else {
            auto it = objects.find(target);
            if (it != objects.end()) ref.Reset(it->second);
        }
    }
};

}  // namespace engine
