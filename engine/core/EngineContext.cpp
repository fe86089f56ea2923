/*
 * Keeps an engine's shared objects in a list searched by type key, and copies or shares them into
 * a new engine's context. Lookups go to the current engine's context, or to the process-wide one
 * when there is none.
 */
#include "engine/core/EngineContext.h"

#include "engine/core/Engine.h"

namespace engine {

EngineContext& EngineContext::Process() {
    static EngineContext process;
    return process;
}

EngineContext& EngineContext::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->Context() : Process();
}

const EngineContext::Slot* EngineContext::FindSlot(Key key) const {
    for (const Slot& slot : slots)
        if (slot.key == key) return &slot;
    return nullptr;
}

void EngineContext::Put(Key key, std::shared_ptr<void> object, Inherit inherit, Copier copy) {
    for (Slot& slot : slots) {
        if (slot.key != key) continue;
        slot.object = std::move(object);
        slot.inherit = inherit;
        // Set passes no copier, so one recorded earlier by Get is kept. Replacing in place also
        // keeps the slot's position, which decides when Clear drops it.
        if (copy) slot.copy = copy;
        return;
    }
    slots.push_back({key, std::move(object), inherit, copy});
}

void EngineContext::InheritFrom(const EngineContext& from) {
    for (const Slot& slot : from.slots) {
        if (!slot.object) continue;
        if (slot.inherit == Inherit::INHERIT_SHARED)
            Put(slot.key, slot.object, slot.inherit, slot.copy);
        else if (slot.inherit == Inherit::INHERIT_COPY && slot.copy)
            Put(slot.key, slot.copy(slot.object), slot.inherit, slot.copy);
    }
}

void EngineContext::Clear() {
    // Testing for empty each time also drops slots that a departing object adds.
    while (!slots.empty()) {
        // Moved out first: an object going away may still look its neighbours up.
        std::shared_ptr<void> last = std::move(slots.back().object);
        slots.pop_back();
        last.reset();
    }
}

}  // namespace engine
