#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class Object;
class Component;

// Shared by an object or component and every reference to it; cleared when it is really destroyed
// (at the end of the frame), so references read as empty from then on.
struct LifeToken {
    Object* object = nullptr;
    Component* component = nullptr;
};

// A safe reference to an object or component: reads as empty once its target is destroyed.
// This is how game code holds anything that can die; "still exists" is `if (ref)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const {
        if (!life) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(life->component);
        } else {
            return life->object;
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr);
    const std::shared_ptr<LifeToken>& Token() const { return life; }

private:
    std::shared_ptr<LifeToken> life;
};

}  // namespace engine
