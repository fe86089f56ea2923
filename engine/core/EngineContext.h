#pragma once
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

// What one engine owns beyond its frame systems: the objects other modules keep per engine (render
// settings, the sound output, the stores, the component registry, the game's managers), each found by
// its type. The core knows none of those types; each module's accessor names its own.
//
// Set-up done while no engine runs lands in the process's context, and each new engine starts from
// it as the slot says: a copy of its own (INHERIT_COPY), the same object (INHERIT_SHARED), or nothing
// (INHERIT_NONE). Two engines therefore never write to each other's state. Frame thread only.
class EngineContext {
public:
    enum class Inherit { INHERIT_NONE, INHERIT_SHARED, INHERIT_COPY };

    EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The running engine's context, or the process's when none runs.
    static EngineContext& Current();
    static EngineContext& Process();

    // The slot's object, made with T's default constructor the first time.
    template <class T>
    T& Get(Inherit inherit);
    // The slot's object, or null.
    template <class T>
    T* Find() const;
    template <class T>
    std::shared_ptr<T> FindShared() const;
    // Puts `object` in T's slot (null empties it). T may be incomplete here.
    template <class T>
    void Set(std::shared_ptr<T> object, Inherit inherit);

    // A new engine's start: every slot of `from` as its Inherit says.
    void InheritFrom(const EngineContext& from);
    // Drops every slot, last made first (an object may use one made before it while it goes).
    void Clear();
    ~EngineContext() { Clear(); }

private:
    using Key = const void*;
    using Copier = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);
    struct Slot {
        Key key;
        std::shared_ptr<void> object;
        Inherit inherit;
        Copier copy;
    };
    template <class T>
    static Key KeyOf() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    static std::shared_ptr<void> CopyOf(const std::shared_ptr<void>& object) {
        return std::make_shared<T>(*static_cast<const T*>(object.get()));
    }
    const Slot* FindSlot(Key key) const;
    void Put(Key key, std::shared_ptr<void> object, Inherit inherit, Copier copy);

    std::vector<Slot> slots;
};

template <class T>
T& EngineContext::Get(Inherit inherit) {
    if (T* found = Find<T>()) return *found;
    auto made = std::make_shared<T>();
    T& result = *made;
    Copier copy = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) copy = &CopyOf<T>;
    Put(KeyOf<T>(), std::move(made), inherit, copy);
    return result;
}

template <class T>
T* EngineContext::Find() const {
    const Slot* slot = FindSlot(KeyOf<T>());
    return slot ? static_cast<T*>(slot->object.get()) : nullptr;
}

template <class T>
std::shared_ptr<T> EngineContext::FindShared() const {
    const Slot* slot = FindSlot(KeyOf<T>());
    return slot ? std::static_pointer_cast<T>(slot->object) : nullptr;
}

template <class T>
void EngineContext::Set(std::shared_ptr<T> object, Inherit inherit) {
    // A copied slot needs T complete; one set from outside is shared or left behind.
    Put(KeyOf<T>(), std::shared_ptr<void>(std::move(object)),
        inherit == Inherit::INHERIT_COPY ? Inherit::INHERIT_SHARED : inherit, nullptr);
}

}  // namespace engine
