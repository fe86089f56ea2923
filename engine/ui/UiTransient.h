#pragma once
#include <utility>

namespace engine {

// Run-time state of a widget that a copy must not take over: when a template instance or a clone
// copies a component, pointers into the original's hierarchy, caches and registrations would be
// wrong in the copy. Copying gives a fresh default value instead.
template <class T>
class UiTransient {
public:
    UiTransient() = default;
    UiTransient(const UiTransient&) {}
    UiTransient& operator=(const UiTransient&) {
        value = T{};
        return *this;
    }

    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }

private:
    T value{};
};

}  // namespace engine
