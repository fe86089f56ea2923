#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldRecord.h"
#include "engine/data/FieldTable.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "game/battle/CannonDetails.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// The shapes of the weapon looks the shop sells, on the player's vessel: for each look and each weapon
// tier the model its guns wear and that model's barrel ends, where the tier's muzzles move so the
// shells still leave from the barrels. A look keeps the tier's barrels one for one, so a volley is the
// same in every look. Look 0 is the plain gun the template places; a look, a tier or a model the
// template does not give logs a warning and leaves those guns plain.
class GunLooks : public engine::Behaviour {
    SALVO_COMPONENT(GunLooks)
public:
    struct TierModel {
        engine::AssetRef<engine::Mesh> model;
        // One gun's barrel ends in its own space, in barrel order: its muzzles, in the order the
        // tier lists them, take these places.
        std::vector<glm::vec3> barrelEnds;
        SALVO_RECORD(TierModel, SALVO_FIELD(model), SALVO_FIELD(barrelEnds))
    };
    struct Look {
        // By weapon tier.
        std::vector<TierModel> tiers;
        SALVO_RECORD(Look, SALVO_FIELD(tiers))
    };

    GunLooks() = default;

    // Weapon looks 1, 2, … in the shop's order: looks[0] is look 1.
    std::vector<Look> looks;

    SALVO_FIELDS(GunLooks, SALVO_FIELD(looks))

    // Puts weapon look `id` on every gun of every tier of `tiers` (0 and the fallbacks: the plain gun).
    void Wear(int id, const std::vector<CannonDetails>& tiers);

private:
    struct PlainGun {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<const engine::Mesh> model;
    };
    // What the template placed, taken the first time a look is worn: what every fallback goes back to.
    void TakePlain(const std::vector<CannonDetails>& tiers);
    void WearPlain(const CannonDetails& tier, std::size_t tierIndex);
    // False (and nothing changed) when the tier's guns do not have one muzzle per barrel end.
    bool WearModel(const CannonDetails& tier, const TierModel& look);
    // Look `id` (one the template gives) on one tier; false, with a warning, where it cannot be worn.
    bool WearLook(int id, std::size_t tierIndex, const CannonDetails& tier);
    std::string Named(int id) const;

    bool plainTaken = false;
    std::vector<std::vector<PlainGun>> plainGuns;
    std::vector<std::vector<glm::vec3>> plainMuzzles;
};

}  // namespace game
