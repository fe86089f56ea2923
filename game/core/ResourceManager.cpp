#include "game/core/ResourceManager.h"

void ResourceManager::ChangeBackground(engine::Object* /*camera*/) { counter += 1; }

void ResourceManager::ReloadName() { usedName = std::vector<std::string>(names.begin(), names.end()); }
