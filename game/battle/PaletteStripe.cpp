/*
 * Switches a model between its original mesh and a copy with the stripe in another colour,
 * following the palette setting. Awake keeps the original, and OnEnable and Update compare the
 * game manager's look revision with the last one handled, so the mesh is touched only after a
 * change. Copies are shared through a list common to all instances.
 */
#include "game/battle/PaletteStripe.h"

#include <glm/common.hpp>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

namespace {

// Alpha is left out. Red values of 0.500 and 0.505 match, 0.50 and 0.52 do not.
bool SamePaint(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec3 d = glm::abs(glm::vec3(a) - glm::vec3(b));
    return d.x < PaletteStripe::SAME_PAINT && d.y < PaletteStripe::SAME_PAINT && d.z < PaletteStripe::SAME_PAINT;
}

struct Copy {
    std::weak_ptr<const engine::Mesh> source;
    glm::vec4 from, to;
    std::weak_ptr<const engine::Mesh> copy;
};

// Held weakly: a copy lives as long as a vessel shows it.
std::vector<Copy>& Copies() {
    static std::vector<Copy> copies;
    return copies;
}

}  // namespace

std::shared_ptr<const engine::Mesh> PaletteStripe::Recoloured(const std::shared_ptr<const engine::Mesh>& mesh,
                                                              const glm::vec4& from, const glm::vec4& to) {
    std::vector<Copy>& copies = Copies();
    // Dead entries go first, so a copy that nobody shows any more is built anew on the next
    // request.
    std::erase_if(copies, [](const Copy& c) { return c.source.expired() || c.copy.expired(); });
    for (const Copy& c : copies)
        if (c.source.lock() == mesh && c.from == from && c.to == to) return c.copy.lock();
    // Works on a copy of the data, so the source mesh keeps its colours for the standard palette.
    engine::MeshData data = mesh->Data();
    for (engine::Vertex& v : data.vertices)
        if (SamePaint(v.colour, from)) v.colour = glm::vec4(glm::vec3(to), v.colour.w);
    auto copy = std::make_shared<const engine::Mesh>(std::move(data), mesh->Name() + " (stripe recoloured)");
    copies.push_back({mesh, from, to, copy});
    return copy;
}

// Must run before the first Follow, which would otherwise have no original to return to.
void PaletteStripe::Awake() {
    const auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh)
        DevLog::LogWarning("PaletteStripe on '" + GetObject().name + "' has no model to recolour");
    else
        made = renderer->mesh;
}

void PaletteStripe::OnEnable() { Follow(); }

void PaletteStripe::Update() { Follow(); }

void PaletteStripe::Follow() {
    GameManager* game = GameManager::Instance();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // An early return leaves seenRevision as it was, so if the game manager is not there yet the
    // next Update tries again.
    if (!game || !renderer || !made || game->LookRevision() == seenRevision) return;
    seenRevision = game->LookRevision();
    const bool safe = game->Palette() == UserData::PALETTE_RED_GREEN;
    renderer->SetMesh(safe ? Recoloured(made, stripeColor, safeColor) : made);
}

}  // namespace game
