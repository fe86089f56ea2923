#include "game/core/ResourceManager.h"

#include "engine/data/ComponentRegistry.h"

SALVO_REGISTER_COMPONENT(ResourceManager)

void ResourceManager::ChangeBackground(engine::Object* /*camera*/) { counter += 1; }

void ResourceManager::ReloadName() { usedName = std::vector<std::string>(names.begin(), names.end()); }
