/*
 * Lists the component's fields for the field table and implements its two small operations, a
 * counter and a list copy.
 */
#include "game/core/ResourceManager.h"

#include "engine/render/Material.h"
#include "engine/render/scene/MeshRenderer.h"

namespace game {

SALVO_FIELDS_DEFINE(ResourceManager, SALVO_FIELD(color), SALVO_FIELD(usedName), SALVO_FIELD(names),
                    SALVO_FIELD(CharacterMesh), SALVO_FIELD(CharacterMeshRender), SALVO_FIELD(EnemyMesh),
                    SALVO_FIELD(EnemyMeshRender), SALVO_FIELD(HostageMesh), SALVO_FIELD(HostageMeshRender),
                    SALVO_FIELD(hostageMaterial), SALVO_FIELD(clothMaterial), SALVO_FIELD(hatMaterial),
                    SALVO_FIELD(maxColor), SALVO_FIELD(counter))

void ResourceManager::ChangeBackground(engine::Object* /*camera*/) { counter += 1; }

// Replaces the old contents of usedName with a copy of names, so later edits to one list do not
// reach the other.
void ResourceManager::ReloadName() { usedName = std::vector<std::string>(names.begin(), names.end()); }

}  // namespace game
