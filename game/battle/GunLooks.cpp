/*
 * Swaps the meshes on the vessel's guns for those of a chosen look and moves the muzzles to fit.
 * Wear is the way in: its first call records the meshes and muzzle positions as they stand, and
 * each tier then either takes the look's model or is put back to that record. The record is
 * indexed by tier, so later calls need the same tiers in the same order.
 */
#include "game/battle/GunLooks.h"

#include <string>

#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "game/core/DevLog.h"

namespace game {

void GunLooks::TakePlain(const std::vector<CannonDetails>& tiers) {
    plainTaken = true;
    plainGuns.assign(tiers.size(), {});
    plainMuzzles.assign(tiers.size(), {});
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        for (const auto& gun : tiers[t].weapons)
            if (engine::MeshRenderer* renderer = gun ? gun->GetComponent<engine::MeshRenderer>() : nullptr)
                plainGuns[t].push_back({renderer, renderer->mesh});
        // A missing muzzle still gets an entry, because WearPlain matches muzzles by index; guns
        // carry their renderer with them, so missing ones can be skipped.
        for (const auto& muzzle : tiers[t].muzzle)
            plainMuzzles[t].push_back(muzzle ? muzzle->LocalPosition() : glm::vec3(0.0f));
    }
}

void GunLooks::WearPlain(const CannonDetails& tier, std::size_t tierIndex) {
    if (tierIndex >= plainGuns.size()) return;
    for (const PlainGun& gun : plainGuns[tierIndex])
        if (gun.renderer) gun.renderer->SetMesh(gun.model);
    for (std::size_t m = 0; m < tier.muzzle.size() && m < plainMuzzles[tierIndex].size(); ++m)
        if (tier.muzzle[m]) tier.muzzle[m]->SetLocalPosition(plainMuzzles[tierIndex][m]);
}

bool GunLooks::WearModel(const CannonDetails& tier, const TierModel& look) {
    // Each muzzle takes the barrel end of its place among its own gun's muzzles.
    std::map<const engine::Object*, std::size_t> barrelsSeen;
    // Two guns with two muzzles each, listed A, A, B, B, give barrelOf 0, 1, 0, 1.
    std::vector<std::size_t> barrelOf;
    for (const auto& muzzle : tier.muzzle) {
        std::size_t& seen = barrelsSeen[muzzle ? muzzle->Parent() : nullptr];
        barrelOf.push_back(seen++);
    }
    // Checked before anything changes. A missing muzzle, or one without a parent, is counted under
    // the null key and refuses the look, which is why the last loop can use each muzzle untested.
    for (const auto& [gun, barrels] : barrelsSeen)
        if (!gun || barrels != look.barrelEnds.size()) return false;
    for (const auto& gun : tier.weapons)
        if (engine::MeshRenderer* renderer = gun ? gun->GetComponent<engine::MeshRenderer>() : nullptr)
            renderer->SetMesh(look.model.Shared());
    for (std::size_t m = 0; m < tier.muzzle.size(); ++m) tier.muzzle[m]->SetLocalPosition(look.barrelEnds[barrelOf[m]]);
    return true;
}

std::string GunLooks::Named(int id) const {
    return "gun look " + std::to_string(id) + " of '" + GetObject().name + "'";
}

bool GunLooks::WearLook(int id, std::size_t tierIndex, const CannonDetails& tier) {
    // Wear has already checked that id lies in 1 to looks.size(), so the subtraction cannot wrap.
    const std::vector<TierModel>& models = looks[static_cast<std::size_t>(id - 1)].tiers;
    const std::string ofTier = " for weapon tier " + std::to_string(tierIndex) + ": those guns stay plain";
    if (tierIndex >= models.size()) {
        DevLog::LogWarning(Named(id) + " has no model" + ofTier);
        return false;
    }
    const TierModel& look = models[tierIndex];
    if (!look.model) {
        DevLog::LogWarning(Named(id) + " misses its model '" + look.model.Path() + "'" + ofTier);
        return false;
    }
    if (!WearModel(tier, look)) {
        DevLog::LogWarning(Named(id) + " has " + std::to_string(look.barrelEnds.size()) +
                           " barrel ends, not one for each muzzle of a gun" + ofTier);
        return false;
    }
    return true;
}

void GunLooks::Wear(int id, const std::vector<CannonDetails>& tiers) {
    if (!plainTaken) TakePlain(tiers);
    const bool known = id >= 1 && static_cast<std::size_t>(id) <= looks.size();
    if (id != 0 && !known) DevLog::LogWarning(Named(id) + " has no models: its guns stay plain");
    // Tiers are decided one by one: a look that lacks only its third model still shows on the
    // first two.
    for (std::size_t t = 0; t < tiers.size(); ++t)
        if (!known || !WearLook(id, t, tiers[t])) WearPlain(tiers[t], t);
}

}  // namespace game
