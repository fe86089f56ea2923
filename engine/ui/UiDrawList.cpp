#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>

namespace engine {
namespace {

bool SameRun(const UiDrawCommand& a, const UiDrawCommand& b) {
    return a.texture == b.texture && a.material == b.material;
}

// Touching edges cover no common pixel, so they do not count.
bool Overlap(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return minA.x < maxB.x && minB.x < maxA.x && minA.y < maxB.y && minB.y < maxA.y;
}

}  // namespace

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    pieces.clear();
    order.clear();
}

void UiDrawList::Build(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts) {
    Clear();
    vertices = batch.Vertices();
    CutPieces(batch, pieceStarts);
    if (pieces.size() <= MAX_SORTED_PIECES) {
        AssignDepths();
    } else {
        for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i].depth = static_cast<int>(i);
    }
    Emit(batch);
}

void UiDrawList::CutPieces(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts) {
    const auto& v = batch.Vertices();
    const auto& idx = batch.Indices();
    std::size_t next = 0;
    const auto skipStartsUpTo = [&](std::uint32_t at) {
        while (next < pieceStarts.size() && pieceStarts[next] <= at) ++next;
    };
    for (const UiDrawCommand& command : batch.Commands()) {
        std::uint32_t at = command.firstIndex;
        const std::uint32_t end = command.firstIndex + command.indexCount;
        skipStartsUpTo(at);
        while (at < end) {
            const std::uint32_t cut = next < pieceStarts.size() && pieceStarts[next] < end ? pieceStarts[next] : end;
            Piece piece{{command.texture, command.material, at, cut - at}, glm::vec2(1e30f), glm::vec2(-1e30f), 0};
            for (std::uint32_t i = at; i < cut; ++i) {
                piece.min = glm::min(piece.min, v[idx[i]].position);
                piece.max = glm::max(piece.max, v[idx[i]].position);
            }
            pieces.push_back(piece);
            at = cut;
            skipStartsUpTo(at);
        }
    }
}

void UiDrawList::AssignDepths() {
    LayGrid();
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        int depth = DeepestBelow(i, 0, unplaced);
        if (!InGrid(piece)) {
            // Not placeable: compared with every earlier piece, as the grid cannot say which are near.
            for (std::uint32_t j = 0; j < i; ++j)
                if (pieces[j].depth >= depth && Overlap(piece.min, piece.max, pieces[j].min, pieces[j].max))
                    depth = pieces[j].depth + 1;
            piece.depth = depth;
            Insert(unplaced, i);
            continue;
        }
        const glm::ivec4 span = CellsOf(piece);
        for (int y = span.y; y <= span.w; ++y)
            for (int x = span.x; x <= span.z; ++x)
                depth = DeepestBelow(i, depth, cells[static_cast<std::size_t>(y * gridSize.x + x)]);
        piece.depth = depth;
        for (int y = span.y; y <= span.w; ++y)
            for (int x = span.x; x <= span.z; ++x) Insert(cells[static_cast<std::size_t>(y * gridSize.x + x)], i);
    }
}

// About one cell per piece, shaped like the area the pieces cover.
void UiDrawList::LayGrid() {
    unplaced.clear();
    glm::vec2 low(1e30f), high(-1e30f);
    for (const Piece& piece : pieces)
        if (InGrid(piece)) {
            low = glm::min(low, piece.min);
            high = glm::max(high, piece.max);
        }
    const glm::vec2 extent = glm::max(high - low, glm::vec2(1.0f));
    const double count = static_cast<double>(std::max<std::size_t>(pieces.size(), 1));
    const double columns = std::sqrt(count * extent.x / extent.y);
    gridSize.x = static_cast<int>(std::clamp(columns, 1.0, 256.0));
    gridSize.y = static_cast<int>(std::clamp(count / gridSize.x, 1.0, 256.0));
    gridOrigin = low;
    cellsPerPixel = glm::vec2(gridSize) / extent;
    const auto total = static_cast<std::size_t>(gridSize.x * gridSize.y);
    if (cells.size() < total) {
        // Each new cell gets room for the pieces a crowded cell holds, so that pieces moving over
        // one another from frame to frame do not grow it.
        const std::size_t had = cells.size();
        cells.resize(total);
        for (std::size_t c = had; c < total; ++c) cells[c].reserve(CELL_ROOM);
    }
    for (std::size_t c = 0; c < total; ++c) cells[c].clear();
}

bool UiDrawList::InGrid(const Piece& piece) const {
    for (int axis = 0; axis < 2; ++axis)
        if (!std::isfinite(piece.min[axis]) || !std::isfinite(piece.max[axis]) || piece.min[axis] > piece.max[axis])
            return false;
    return true;
}

// Monotonic in the coordinate, so two pieces sharing a point share the cell it falls in.
glm::ivec4 UiDrawList::CellsOf(const Piece& piece) const {
    const auto cell = [&](float v, int axis) {
        double at = std::floor((static_cast<double>(v) - gridOrigin[axis]) * cellsPerPixel[axis]);
        return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(gridSize[axis] - 1)));
    };
    return {cell(piece.min.x, 0), cell(piece.min.y, 1), cell(piece.max.x, 0), cell(piece.max.y, 1)};
}

// `depth` raised to one above the deepest of `candidates` (deepest first) that overlaps the piece.
int UiDrawList::DeepestBelow(std::uint32_t index, int depth, const std::vector<std::uint32_t>& candidates) const {
    const Piece& piece = pieces[index];
    for (std::uint32_t j : candidates) {
        const Piece& other = pieces[j];
        if (other.depth < depth) break;  // nothing further down can raise it
        if (Overlap(piece.min, piece.max, other.min, other.max)) return other.depth + 1;
    }
    return depth;
}

void UiDrawList::Insert(std::vector<std::uint32_t>& cell, std::uint32_t index) {
    const int depth = pieces[index].depth;
    auto at =
        std::lower_bound(cell.begin(), cell.end(), depth, [&](std::uint32_t p, int d) { return pieces[p].depth > d; });
    cell.insert(at, index);
}

void UiDrawList::Emit(const UiBatch& batch) {
    SortByDepth();
    // Pieces of one depth level overlap nothing of each other, so their order among themselves does
    // not show: each level draws one run per texture, starting with the texture drawn last and ending
    // with one the next level has, so runs carry over from level to level.
    std::size_t levelStart = 0;
    while (levelStart < order.size()) {
        const std::size_t levelEnd = LevelEnd(levelStart);
        std::size_t placed = levelStart;
        if (!commands.empty()) placed = EmitGroup(batch, placed, levelEnd, commands.back());
        const std::optional<UiDrawCommand> tail = TailKey(placed, levelEnd, LevelEnd(levelEnd));
        while (placed < levelEnd) {
            const auto from = order.begin() + static_cast<std::ptrdiff_t>(placed);
            const auto to = order.begin() + static_cast<std::ptrdiff_t>(levelEnd);
            const auto other =
                std::find_if(from, to, [&](std::uint32_t p) { return !tail || !SameRun(pieces[p].run, *tail); });
            placed = EmitGroup(batch, placed, levelEnd, other != to ? pieces[*other].run : *tail);
        }
        levelStart = levelEnd;
    }
}

std::size_t UiDrawList::LevelEnd(std::size_t start) const {
    std::size_t end = start;
    while (end < order.size() && pieces[order[end]].depth == pieces[order[start]].depth) ++end;
    return end;
}

std::size_t UiDrawList::EmitGroup(const UiBatch& batch, std::size_t from, std::size_t to, const UiDrawCommand& key) {
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(from);
    const auto split = std::partition(first, order.begin() + static_cast<std::ptrdiff_t>(to),
                                      [&](std::uint32_t p) { return SameRun(pieces[p].run, key); });
    for (auto it = first; it != split; ++it) Append(batch, pieces[*it]);
    return static_cast<std::size_t>(split - order.begin());
}

// The first texture of the next level [to, nextEnd) that this level's remaining pieces [from, to)
// also have: drawn last here, it continues into the next level. Only the next level's first few
// textures are tried, which keeps this linear.
std::optional<UiDrawCommand> UiDrawList::TailKey(std::size_t from, std::size_t to, std::size_t nextEnd) const {
    constexpr std::size_t TRIED = 4;
    UiDrawCommand tried[TRIED];
    std::size_t count = 0;
    for (std::size_t n = to; n < nextEnd && count < TRIED; ++n) {
        const UiDrawCommand& candidate = pieces[order[n]].run;
        if (std::any_of(tried, tried + count, [&](const UiDrawCommand& t) { return SameRun(t, candidate); })) continue;
        tried[count++] = candidate;
        for (std::size_t k = from; k < to; ++k)
            if (SameRun(pieces[order[k]].run, candidate)) return candidate;
    }
    return std::nullopt;
}

// A counting sort: depths are small whole numbers, and this allocates nothing once warmed up.
void UiDrawList::SortByDepth() {
    int deepest = 0;
    for (const Piece& piece : pieces) deepest = std::max(deepest, piece.depth);
    levelCounts.assign(static_cast<std::size_t>(deepest) + 2, 0);
    for (const Piece& piece : pieces) ++levelCounts[static_cast<std::size_t>(piece.depth) + 1];
    for (std::size_t d = 1; d < levelCounts.size(); ++d) levelCounts[d] += levelCounts[d - 1];
    order.resize(pieces.size());
    for (std::uint32_t i = 0; i < pieces.size(); ++i)
        order[levelCounts[static_cast<std::size_t>(pieces[i].depth)]++] = i;
}

void UiDrawList::Append(const UiBatch& batch, const Piece& piece) {
    const auto& source = batch.Indices();
    const auto first = static_cast<std::uint32_t>(indices.size());
    indices.insert(indices.end(), source.begin() + piece.run.firstIndex,
                   source.begin() + piece.run.firstIndex + piece.run.indexCount);
    if (!commands.empty() && SameRun(commands.back(), piece.run)) {
        commands.back().indexCount += piece.run.indexCount;
        return;
    }
    commands.push_back({piece.run.texture, piece.run.material, first, piece.run.indexCount});
}

}  // namespace engine
