#include "game/battle/LevelController.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/DevLog.h"

SALVO_REGISTER_COMPONENT(LevelController)

void LevelController::Init() {
    childNodes.clear();
    if (!nodeParent) {
        DevLog::LogWarning("stage '" + GetObject().name + "' has no node parent: it has no nodes");
        return;
    }
    for (const auto& child : nodeParent->Children()) childNodes.emplace_back(child.get());
}
