/*
 * Reorders a UiBatch so that shapes sharing a texture are drawn together while overlapping ones
 * keep their order. Build copies the vertices, cuts the index list into pieces, gives each piece a
 * depth above the earlier ones it overlaps, and writes the pieces out depth by depth, merging
 * neighbours of one texture and material. The steps hand data on through pieces and order, so they
 * work only in that sequence.
 */
#pragma once
// The draw-list ordering as first written: every piece tested against every earlier one. Kept as the
// reference the faster ordering must match exactly, and as the benchmarks' baseline.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include <glm/common.hpp>

#include "engine/ui/UiBatch.h"

namespace engine {

class ReferenceUiDrawList {
public:
    // Finding depths takes up to one test per pair of pieces, about 8.4 million at 4096. Past the
    // limit Build makes each piece's number its depth, which keeps the submission order.
    static constexpr std::size_t MAX_SORTED_PIECES = 4096;

    // pieceStarts holds positions in the batch's index list and must be ascending, as it is walked
    // once, forwards. Pieces are also cut where a draw command ends.
    void Build(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts);
    void Clear();

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiDrawCommand>& Commands() const { return commands; }

private:
    // run.firstIndex and run.indexCount refer to the batch's index list, not to the list built
    // here. min and max bound the piece's vertices.
    struct Piece {
        UiDrawCommand run;
        glm::vec2 min;
        glm::vec2 max;
        int depth = 0;
    };
    void CutPieces(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts);
    void AssignDepths();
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
    // Scratch space that SortByDepth overwrites each time, which is why Clear can leave it alone.
    std::vector<std::uint32_t> levelCounts;
};

namespace reference_detail {

inline bool SameRun(const UiDrawCommand& a, const UiDrawCommand& b) {
    return a.texture == b.texture && a.material == b.material;
}

// Touching edges cover no common pixel, so they do not count.
inline bool Overlap(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return minA.x < maxB.x && minB.x < maxA.x && minA.y < maxB.y && minB.y < maxA.y;
}

}  // namespace reference_detail

inline void ReferenceUiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    pieces.clear();
    order.clear();
}

inline void ReferenceUiDrawList::Build(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts) {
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

inline void ReferenceUiDrawList::CutPieces(const UiBatch& batch, std::span<const std::uint32_t> pieceStarts) {
    const auto& v = batch.Vertices();
    const auto& idx = batch.Indices();
    std::size_t next = 0;
    // Starts at or before the current position have nothing left to cut. Skipping them, duplicates
    // included, puts the next cut beyond at, so the loop below moves on and makes no empty piece.
    const auto skipStartsUpTo = [&](std::uint32_t at) {
        while (next < pieceStarts.size() && pieceStarts[next] <= at) ++next;
    };
    for (const UiDrawCommand& command : batch.Commands()) {
        std::uint32_t at = command.firstIndex;
        const std::uint32_t end = command.firstIndex + command.indexCount;
        skipStartsUpTo(at);
        while (at < end) {
            // A command over indices 12 to 30 with a start at 18 gives the pieces 12 to 18 and 18
            // to 30, ends excluded. Without a start inside, the rest of the command is one piece.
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

inline void ReferenceUiDrawList::AssignDepths() {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Becomes one more than the deepest earlier piece this one overlaps: depths 0 and 2 give
        // 3, none gives 0. Shallower pieces than the depth found so far cannot raise it and skip
        // the overlap test. No piece is thus left at the depth of one it overlaps, which Emit
        // relies on.
        int depth = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (pieces[j].depth >= depth &&
                reference_detail::Overlap(pieces[i].min, pieces[i].max, pieces[j].min, pieces[j].max))
                depth = pieces[j].depth + 1;
        pieces[i].depth = depth;
    }
}

inline void ReferenceUiDrawList::Emit(const UiBatch& batch) {
    SortByDepth();
    // Pieces of one depth level overlap nothing of each other, so their order among themselves does
    // not show: each level draws one run per texture, starting with the texture drawn last and ending
    // with one the next level has, so runs carry over from level to level.
    std::size_t levelStart = 0;
    while (levelStart < order.size()) {
        const std::size_t levelEnd = LevelEnd(levelStart);
        std::size_t placed = levelStart;
        // Continues the previous level's last draw. This comes before TailKey, which must look at
        // the pieces still left.
        if (!commands.empty()) placed = EmitGroup(batch, placed, levelEnd, commands.back());
        const std::optional<UiDrawCommand> tail = TailKey(placed, levelEnd, LevelEnd(levelEnd));
        while (placed < levelEnd) {
            const auto from = order.begin() + static_cast<std::ptrdiff_t>(placed);
            const auto to = order.begin() + static_cast<std::ptrdiff_t>(levelEnd);
            // Picks a piece that is not of the tail's texture, saving the tail for the end.
            // Finding none means that a tail is set and only its pieces remain, so *tail can be
            // read. With A, B and C in this level, B drawn last before it and A in the next, the
            // order is B, C, A.
            const auto other = std::find_if(
                from, to, [&](std::uint32_t p) { return !tail || !reference_detail::SameRun(pieces[p].run, *tail); });
            placed = EmitGroup(batch, placed, levelEnd, other != to ? pieces[*other].run : *tail);
        }
        levelStart = levelEnd;
    }
}

inline std::size_t ReferenceUiDrawList::LevelEnd(std::size_t start) const {
    // With start at the end of order this returns start itself, so the last level sees an empty
    // next level and gets no tail.
    std::size_t end = start;
    while (end < order.size() && pieces[order[end]].depth == pieces[order[start]].depth) ++end;
    return end;
}

inline std::size_t ReferenceUiDrawList::EmitGroup(const UiBatch& batch, std::size_t from, std::size_t to,
                                                  const UiDrawCommand& key) {
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(from);
    // std::partition may reorder both halves. That does not show on screen, but the tests compare
    // index lists exactly, so a stable partition here could change the expected result.
    const auto split = std::partition(first, order.begin() + static_cast<std::ptrdiff_t>(to),
                                      [&](std::uint32_t p) { return reference_detail::SameRun(pieces[p].run, key); });
    for (auto it = first; it != split; ++it) Append(batch, pieces[*it]);
    return static_cast<std::size_t>(split - order.begin());
}

// The first texture of the next level [to, nextEnd) that this level's remaining pieces [from, to)
// also have: drawn last here, it continues into the next level. Only the next level's first few
// textures are tried, which keeps this linear.
inline std::optional<UiDrawCommand> ReferenceUiDrawList::TailKey(std::size_t from, std::size_t to,
                                                                 std::size_t nextEnd) const {
    constexpr std::size_t TRIED = 4;
    UiDrawCommand tried[TRIED];
    std::size_t count = 0;
    for (std::size_t n = to; n < nextEnd && count < TRIED; ++n) {
        const UiDrawCommand& candidate = pieces[order[n]].run;
        if (std::any_of(tried, tried + count,
                        [&](const UiDrawCommand& t) { return reference_detail::SameRun(t, candidate); }))
            continue;
        tried[count++] = candidate;
        for (std::size_t k = from; k < to; ++k)
            if (reference_detail::SameRun(pieces[order[k]].run, candidate)) return candidate;
    }
    return std::nullopt;
}

// A counting sort: depths are small whole numbers, and this allocates nothing once warmed up.
inline void ReferenceUiDrawList::SortByDepth() {
    int deepest = 0;
    for (const Piece& piece : pieces) deepest = std::max(deepest, piece.depth);
    // Counts are stored one slot higher, so that after the summing slot d holds where depth d
    // starts. Depths 0, 1, 0 are counted as 0, 2, 1 and summed to 0, 2, 3; order becomes 0, 2, 1,
    // with equal depths still in submission order.
    levelCounts.assign(static_cast<std::size_t>(deepest) + 2, 0);
    for (const Piece& piece : pieces) ++levelCounts[static_cast<std::size_t>(piece.depth) + 1];
    for (std::size_t d = 1; d < levelCounts.size(); ++d) levelCounts[d] += levelCounts[d - 1];
    order.resize(pieces.size());
    for (std::uint32_t i = 0; i < pieces.size(); ++i)
        order[levelCounts[static_cast<std::size_t>(pieces[i].depth)]++] = i;
}

inline void ReferenceUiDrawList::Append(const UiBatch& batch, const Piece& piece) {
    const auto& source = batch.Indices();
    // Taken before the insert: a new command starts where the output ended until now, not at the
    // piece's place in the batch.
    const auto first = static_cast<std::uint32_t>(indices.size());
    indices.insert(indices.end(), source.begin() + piece.run.firstIndex,
                   source.begin() + piece.run.firstIndex + piece.run.indexCount);
    if (!commands.empty() && reference_detail::SameRun(commands.back(), piece.run)) {
        commands.back().indexCount += piece.run.indexCount;
        return;
    }
    commands.push_back({piece.run.texture, piece.run.material, first, piece.run.indexCount});
}

}  // namespace engine
