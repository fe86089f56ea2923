#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ui/UiBatch.h"

namespace engine {

// The frame's UI as the renderer draws it: the batch's vertices, and its pieces (one widget's run
// of triangles with one texture) reordered so that pieces sharing a texture draw together.
//
// Each piece gets a depth one above the deepest earlier piece it overlaps (by bounds); drawing by
// depth keeps every overlapping pair in hierarchy order, while pieces at the same depth overlap
// nothing of each other and may be grouped by texture. A screen of buttons, each an icon from the
// sprite atlas under a label from the font atlas, then costs two draws instead of two per button.
// Earlier pieces are found through a coarse grid over the pieces' bounds; each cell lists its pieces
// deepest first, so a look-up stops at the first overlap instead of testing every earlier piece.
class UiDrawList {
public:
    // Above this many pieces depths are not worked out and hierarchy order is kept.
    static constexpr std::size_t MAX_SORTED_PIECES = 4096;

    // `pieceStarts`: the index offset in `batch` where each widget's geometry begins, ascending.
    void Build(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts);
    void Clear();

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiDrawCommand>& Commands() const { return commands; }

private:
    struct Piece {
        UiDrawCommand run;
        glm::vec2 min;
        glm::vec2 max;
        int depth = 0;
    };
    void CutPieces(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts);
    void AssignDepths();
    void LayGrid();
    bool InGrid(const Piece& piece) const;
    glm::ivec4 CellsOf(const Piece& piece) const;  // first column, first row, last column, last row
    int DeepestBelow(std::uint32_t index, int depth, const std::vector<std::uint32_t>& candidates) const;
    void Insert(std::vector<std::uint32_t>& cell, std::uint32_t index);
    void Emit(const UiBatch& batch);
    void SortByDepth();
    std::size_t LevelEnd(std::size_t start) const;
    std::size_t EmitGroup(const UiBatch& batch, std::size_t from, std::size_t to, const UiDrawCommand& key);
    std::optional<UiDrawCommand> TailKey(std::size_t from, std::size_t to, std::size_t nextEnd) const;
    void Append(const UiBatch& batch, const Piece& piece);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> levelCounts;
    // The depth grid: cells row by row, and pieces the grid cannot place (bounds not finite).
    static constexpr std::size_t CELL_ROOM = 16;
    std::vector<std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> unplaced;
    glm::vec2 gridOrigin{0.0f};
    glm::vec2 cellsPerPixel{0.0f};
    glm::ivec2 gridSize{1};
};

}  // namespace engine
