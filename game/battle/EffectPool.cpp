/*
 * Lends out copies of one effect from a stack of idle ones. Fill builds the stack, HideIdle then
 * hides it, Take pops a copy or makes an extra one, and Give hides the copy and pushes it back.
 * The stack holds only copies that are not on loan, so one never given back is lost to the pool.
 */
#include "game/battle/EffectPool.h"

#include <algorithm>

#include "engine/data/Prefab.h"
#include "game/core/DevLog.h"

namespace game {

EffectPool::EffectPool(std::string name_, std::shared_ptr<const engine::Template> prefab_)
    : name(std::move(name_)), prefab(std::move(prefab_)) {}

engine::Object* EffectPool::Fill(int count) {
    size = std::max(count, 0);
    idle.reserve(static_cast<std::size_t>(size));
    engine::Object* first = nullptr;
    for (int i = 0; i < size; ++i) {
        engine::Object* copy = Make(false);
        if (!copy) break;
        if (!first) first = copy;
        idle.emplace_back(copy);
    }
    return first;
}

void EffectPool::HideIdle() {
    for (const engine::Ref<engine::Object>& copy : idle)
        if (copy) copy->SetActive(false);
}

engine::Object* EffectPool::Make(bool hide) {
    if (!prefab) return nullptr;
    // Made active so that every component wakes and sizes its buffers now.
    engine::Object* copy = engine::Prefab::Instantiate(*prefab, nullptr);
    if (!copy) return nullptr;
    // Read from the first copy made, before a taker can turn it; Take restores it on reused
    // copies.
    if (made == 0) rest = copy->Rotation();
    ++made;
    if (hide) copy->SetActive(false);
    return copy;
}

engine::Object* EffectPool::Take() {
    while (!idle.empty()) {
        engine::Ref<engine::Object> next = std::move(idle.back());
        idle.pop_back();
        // A copy something else destroyed (a lifetime-0 effect, a scene reset) is gone for good.
        if (!next || next->IsBeingDestroyed()) continue;
        next->SetRotation(rest);
        return next.Get();
    }
    if (!toldGrowth && made >= size) {
        toldGrowth = true;
        DevLog::LogWarning("effect '" + name + "': all " + std::to_string(made) +
                           " pooled copies are showing; one more is made (the catalogue's pool is too small)");
    }
    return Make(true);
}

void EffectPool::Give(engine::Object* effect) {
    // Give each loan back once: duplicates are not looked for, and a second entry would let two
    // takers share one object.
    if (!effect || effect->IsBeingDestroyed()) return;
    effect->SetActive(false);
    idle.emplace_back(effect);
}

int EffectPool::IdleCount() const {
    return static_cast<int>(std::count_if(idle.begin(), idle.end(), [](const engine::Ref<engine::Object>& copy) {
        // Destroyed copies stay in the list until Take pops them, so the count skips them.
        return copy && !copy->IsBeingDestroyed();
    }));
}

}  // namespace game
