#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/UiBatch.h"
#include "engine/ui/UiElementState.h"

namespace engine {

class Canvas;
class UiGraphic;

struct UiBuildStats {
    int canvases = 0;
    int graphics = 0;
};

// Turns canvases into one frame's UI geometry, in draw order: the canvases as given, and within each
// its objects in hierarchy order. A rotated or scaled widget is emitted upright and then turned into
// place vertex by vertex.
class UiBatchBuilder {
public:
    void Build(std::span<Canvas* const> canvases, UiBatch& out);
    const UiBuildStats& Stats() const { return stats; }
    // Where each graphic's geometry begins in the last batch built (index offsets), for UiDrawList.
    std::span<const std::uint32_t> PieceStarts() const { return pieceStarts; }

private:
    void EmitGraphic(UiGraphic& graphic, const UiElementState& state, float scale, UiBatch& out);
    static void AppendTransformed(const UiBatch& source, const glm::mat3& toScreen, UiBatch& out);

    UiBatch scratch;
    UiBuildStats stats;
    std::vector<std::uint32_t> pieceStarts;
};

}  // namespace engine
