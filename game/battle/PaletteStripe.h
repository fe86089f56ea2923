#pragma once
#include <memory>

#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Mesh;
}

namespace game {

// On a vessel's model whose friend or foe stripe is painted into its vertex colours: in the red-green
// safe palette the vertices of `stripeColor` (as the model generator painted them) take `safeColor`;
// the standard palette shows the model as made. It follows the palette whenever it changes. Every
// vessel of a model shares one recoloured copy of it.
class PaletteStripe : public engine::Behaviour {
    SALVO_COMPONENT(PaletteStripe)
public:
    // Two vertex colours closer than this in every channel are the same paint (an .obj keeps a few
    // decimals of each).
    static constexpr float SAME_PAINT = 0.01f;

    PaletteStripe() = default;

    glm::vec4 stripeColor{1.0f};
    glm::vec4 safeColor{1.0f};

    SALVO_FIELDS(PaletteStripe, SALVO_FIELD_COLOR(stripeColor), SALVO_FIELD_COLOR(safeColor))

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // `mesh` with every vertex of colour `from` in `to` (alpha kept); the same copy for the same
    // mesh and colours while that copy is in use.
    static std::shared_ptr<const engine::Mesh> Recoloured(const std::shared_ptr<const engine::Mesh>& mesh,
                                                          const glm::vec4& from, const glm::vec4& to);

private:
    void Follow();
    std::shared_ptr<const engine::Mesh> made;
    int seenRevision = -1;
};

}  // namespace game
