#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/data/AssetRef.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

// Tables set on the scene for looks that vary per character. Nothing in play reads them; the
// holder stays so scenes that set them keep loading.
class ResourceManager : public Singleton<ResourceManager> {
    SALVO_COMPONENT(ResourceManager)
public:
    ResourceManager() = default;

    std::vector<engine::Color> color;
    std::vector<std::string> usedName;
    std::vector<std::string> names;
    // Mesh holders are the objects that carry the meshes.
    std::vector<engine::Ref<engine::Object>> CharacterMesh;
    std::vector<engine::Ref<engine::MeshRenderer>> CharacterMeshRender;
    std::vector<engine::Ref<engine::Object>> EnemyMesh;
    std::vector<engine::Ref<engine::MeshRenderer>> EnemyMeshRender;
    std::vector<engine::Ref<engine::Object>> HostageMesh;
    std::vector<engine::Ref<engine::MeshRenderer>> HostageMeshRender;
    std::vector<engine::AssetRef<engine::Material>> hostageMaterial;
    std::vector<engine::AssetRef<engine::Material>> clothMaterial;
    std::vector<engine::AssetRef<engine::Material>> hatMaterial;
    int maxColor = 5;
    int counter = 0;

    // Written out in ResourceManager.cpp, where the renderer and material types are complete.
    SALVO_FIELDS_OUT_OF_LINE(ResourceManager)

    // The camera is not used: only the count of background changes is kept.
    void ChangeBackground(engine::Object* camera);
    void ReloadName();
};

}  // namespace game
