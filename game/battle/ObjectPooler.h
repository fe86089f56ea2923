#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldRecord.h"
#include "engine/data/Template.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"

namespace game {

// Named pools of pre-made environment tiles, handed out in turn. Every tile is made when the scene
// starts; afterwards tiles are only shown, moved and hidden.
class ObjectPooler : public Singleton<ObjectPooler> {
    SALVO_COMPONENT(ObjectPooler)
public:
    // One kind of tile: `size` copies of `prefab`, handed out under the kind name `type`.
    struct Pool {
        std::string type;
        engine::AssetRef<engine::Template> prefab;
        int size = 0;
        SALVO_RECORD(Pool, SALVO_FIELD(type), SALVO_FIELD(prefab), SALVO_FIELD(size))
    };

    ObjectPooler() = default;

    std::vector<Pool> pools;
    // A ring per kind: the front is handed out next and goes to the back (a rotation of a few
    // handles, so handing out allocates nothing).
    std::map<std::string, std::vector<engine::Ref<engine::Object>>> poolDictionary;
    // Every object of every pool, in creation order.
    std::vector<engine::Ref<engine::Object>> allEnvis;
    engine::Ref<engine::Object> objectToSpawn;

    SALVO_FIELDS(ObjectPooler, SALVO_FIELD(pools))

    void Start() override;

    // The next object of kind `type`, shown at `pos` with Euler rotation `rot`; none (and a
    // warning) for a kind with no pool.
    engine::Object* spawnFromPool(const std::string& type, const glm::vec3& pos, const glm::vec3& rot);
    // Hides every pooled object (the start of every stage load).
    void Reset();

private:
    bool BuildPool(const Pool& pool);
};

}  // namespace game
