#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"

// Named pools of pre-made environment tiles, handed out in turn.
class ObjectPooler : public Singleton<ObjectPooler> {
    SALVO_COMPONENT(ObjectPooler)
public:
    ObjectPooler() = default;

    // Every object of every pool, in creation order.
    std::vector<engine::Ref<engine::Object>> allEnvis;

    // Hides every pooled object (the start of every stage load).
    void Reset();
};
