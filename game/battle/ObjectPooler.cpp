/*
 * Builds rings of hidden tiles in Start and then reuses them. poolDictionary decides which tile is
 * next, while allEnvis holds the same objects so that Reset can hide them without touching the
 * turn order.
 */
#include "game/battle/ObjectPooler.h"

#include "engine/data/Prefab.h"
#include "engine/scene/Object.h"
#include "game/core/DevLog.h"

namespace game {

void ObjectPooler::Start() {
    for (const Pool& pool : pools)
        if (!BuildPool(pool)) break;
}

bool ObjectPooler::BuildPool(const Pool& pool) {
    if (poolDictionary.count(pool.type)) {
        DevLog::LogWarning("Pool with type: " + pool.type +
                           " is defined twice; it and the pools after it are not built");
        return false;
    }
    // The entry is made before the template check, so a kind without a template is known but
    // empty: spawnFromPool returns null for it without the missing-pool warning.
    std::vector<engine::Ref<engine::Object>>& queue = poolDictionary[pool.type];
    if (!pool.prefab) {
        DevLog::LogWarning("Pool with type: " + pool.type + " has no template ('" + pool.prefab.Path() +
                           "'); it hands out nothing");
        return true;
    }
    for (int i = 0; i < pool.size; ++i) {
        engine::Object* made = engine::Prefab::Instantiate(*pool.prefab);
        if (!made) continue;
        made->SetActive(false);
        queue.emplace_back(made);
        allEnvis.emplace_back(made);
    }
    return true;
}

engine::Object* ObjectPooler::spawnFromPool(const std::string& type, const glm::vec3& pos, const glm::vec3& rot) {
    auto found = poolDictionary.find(type);
    if (found == poolDictionary.end()) {
        DevLog::LogWarning("Pool with type: " + type + " doesn't exist");
        return nullptr;
    }
    auto& queue = found->second;
    // Tiles destroyed from outside (a scene reset) drop out of the ring.
    std::erase_if(queue, [](const engine::Ref<engine::Object>& tile) { return !tile; });
    // Guards the rotation below, which needs at least one element.
    if (queue.empty()) return nullptr;
    // With A, B, C the ring becomes B, C, A and A is handed out. A fourth request gets A again,
    // even if it is still on show, and moves it.
    std::rotate(queue.begin(), queue.begin() + 1, queue.end());
    engine::Object* next = queue.back().Get();
    objectToSpawn = queue.back();
    next->SetActive(true);
    next->SetPosition(pos);
    next->SetEulerAngles(rot);
    return next;
}

void ObjectPooler::Reset() {
    for (auto& envi : allEnvis)
        if (envi) envi->SetActive(false);
}

}  // namespace game
