/*
 * Emit drops an image that would show nothing and hands the rest to the path for its type, which
 * ends in quads or, for a radial fill, one fan. Slicing and straight fills cut the rect and the uv
 * side by side, so the picture stays in register. Radial works in a square from -1 to 1 and maps
 * it to both at the end.
 */
#include "engine/ui/UiImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;
// A sweep that ends on a corner should not add that corner twice (once as a corner, once as the end).
constexpr float ANGLE_TOLERANCE = 1e-5f;

glm::vec4 FinalColor(const UiImageDesc& desc) {
    glm::vec4 color = desc.color;
    color.w *= desc.alpha;
    return color;
}

UiQuad Piece(const UiImageDesc& desc, UiRect dest, UvRect uv) {
    return {dest, uv, FinalColor(desc), desc.texture, desc.material};
}

// NaN counts as empty: clamp would let it through, and the zero test in Filled would not catch it.
float Amount(float fill) { return std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f); }

// Edges of the three slices along one axis, in screen units and in uv.
struct Cuts {
    std::array<float, 4> pos;
    std::array<float, 4> tex;
};

// Borders on screen follow scale, while texture cuts depend only on the sprite: a 16 pixel border
// of a 64 pixel sprite ends a quarter into the uv span, even when squeezed. spriteLength must not
// be zero, which Sliced checks first.
Cuts SliceAxis(float start, float length, float t0, float t1, float spriteLength, float lowBorder, float highBorder,
               float scale) {
    float low = lowBorder * scale;
    float high = highBorder * scale;
    // With length 30 and two borders of 20, shrink is 0.75: each border gets 15 and the middle
    // nothing. The second test keeps a zero sum out of the division.
    if (low + high > length && low + high > 0.0f) {
        const float shrink = length / (low + high);
        low *= shrink;
        high *= shrink;
    }
    const float span = t1 - t0;
    return {{start, start + low, start + length - high, start + length},
            {t0, t0 + span * lowBorder / spriteLength, t1 - span * highBorder / spriteLength, t1}};
}

// Where a ray from the centre of the -1..1 square at `angle` leaves it.
glm::vec2 SquareEdge(float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    // The longer component becomes 1: 45 degrees gives the corner (1, 1), 0 degrees the midpoint
    // (1, 0). Sine and cosine are never both zero, so neither is the divisor.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::RIGHT:
            return 0.0f;
        case FillOrigin::TOP:
            return 0.5f * PI;
        case FillOrigin::LEFT:
            return PI;
        case FillOrigin::BOTTOM:
            break;
    }
    return -0.5f * PI;
}

// Keeps `amount` of the rect and its uv, measured from the left (or the right).
void CutHorizontal(UiRect& dest, UvRect& uv, float amount, bool fromRight) {
    const float kept = dest.width * amount;
    const float keptU = (uv.u1 - uv.u0) * amount;
    if (fromRight) {
        // XMax must be read before width changes, as the right edge stays put: x 10, width 100 and
        // amount 0.25 give x 85 and width 25.
        dest.x = dest.XMax() - kept;
        uv.u0 = uv.u1 - keptU;
    } else {
        uv.u1 = uv.u0 + keptU;
    }
    dest.width = kept;
}

void CutVertical(UiRect& dest, UvRect& uv, float amount, bool fromTop) {
    const float kept = dest.height * amount;
    const float keptV = (uv.v1 - uv.v0) * amount;
    if (fromTop) {
        // The top edge stays, so y and v0 move together, before height is overwritten.
        dest.y = dest.YMax() - kept;
        uv.v0 = uv.v1 - keptV;
    } else {
        uv.v1 = uv.v0 + keptV;
    }
    dest.height = kept;
}

}  // namespace

void UiImageGeometry::Emit(UiBatch& batch, const UiImageDesc& desc) {
    // Only a texture that exists but has no pixels is dropped; a null one goes on as plain colour.
    if (desc.texture && desc.texture->Pixels().IsEmpty()) return;
    // The negated comparison drops a NaN alpha too.
    if (!(desc.color.w * desc.alpha > 0.0f)) return;
    switch (desc.type) {
        case ImageType::SIMPLE:
            Simple(batch, desc);
            return;
        case ImageType::SLICED:
            Sliced(batch, desc);
            return;
        case ImageType::FILLED:
            Filled(batch, desc);
            return;
    }
}

void UiImageGeometry::Simple(UiBatch& batch, const UiImageDesc& desc) {
    batch.AddQuad(Piece(desc, desc.rect, desc.uv));
}

void UiImageGeometry::Sliced(UiBatch& batch, const UiImageDesc& desc) {
    if (!(desc.spriteSize.x > 0.0f && desc.spriteSize.y > 0.0f)) {
        Simple(batch, desc);
        return;
    }
    const UiRect& r = desc.rect;
    const UvRect& uv = desc.uv;
    const Cuts xs =
        SliceAxis(r.x, r.width, uv.u0, uv.u1, desc.spriteSize.x, desc.border.x, desc.border.z, desc.borderScale);
    const Cuts ys =
        SliceAxis(r.y, r.height, uv.v0, uv.v1, desc.spriteSize.y, desc.border.y, desc.border.w, desc.borderScale);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const UiRect dest{xs.pos[column], ys.pos[row], xs.pos[column + 1] - xs.pos[column],
                              ys.pos[row + 1] - ys.pos[row]};
            // Missing borders and a squeezed-out middle end here.
            if (!(dest.width > 0.0f && dest.height > 0.0f)) continue;
            const UvRect part{xs.tex[column], ys.tex[row], xs.tex[column + 1], ys.tex[row + 1]};
            batch.AddQuad(Piece(desc, dest, part));
        }
    }
}

void UiImageGeometry::Filled(UiBatch& batch, const UiImageDesc& desc) {
    const float amount = Amount(desc.fillAmount);
    if (amount <= 0.0f) return;
    UiRect dest = desc.rect;
    UvRect uv = desc.uv;
    switch (desc.fillMethod) {
        case FillMethod::HORIZONTAL:
            CutHorizontal(dest, uv, amount, desc.fillOrigin == FillOrigin::RIGHT);
            break;
        case FillMethod::VERTICAL:
            CutVertical(dest, uv, amount, desc.fillOrigin == FillOrigin::TOP);
            break;
        case FillMethod::RADIAL_360:
            Radial(batch, desc, amount);
            return;
    }
    batch.AddQuad(Piece(desc, dest, uv));
}

void UiImageGeometry::Radial(UiBatch& batch, const UiImageDesc& desc, float amount) {
    const float start = StartAngle(desc.fillOrigin);
    const float direction = desc.clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * PI;
    const glm::u8vec4 color = UiBatch::PackColor(FinalColor(desc));
    const auto vertex = [&](glm::vec2 square) {
        const glm::vec2 t = (square + 1.0f) * 0.5f;
        return UiVertex{desc.rect.Min() + t * desc.rect.Size(), desc.uv.At(t), color};
    };
    // Centre, start, at most four corners, end: no heap work per image per frame.
    std::array<UiVertex, 7> fan;
    std::size_t count = 0;
    fan[count++] = vertex({0.0f, 0.0f});
    fan[count++] = vertex(SquareEdge(start));
    // The square's corners the sweep passes, in the order it meets them.
    std::array<std::pair<float, glm::vec2>, 4> corners{};
    for (int k = 0; k < 4; ++k) {
        const float angle = 0.25f * PI + 0.5f * PI * static_cast<float>(k);
        // How far the sweep travels before it meets this corner. Adding 4 PI keeps the value
        // positive in either direction, so fmod lands between 0 and 2 PI. Clockwise from the top,
        // the corner at 45 degrees has turn 45 and the one at 135 has 315; a quarter fill passes
        // only the first.
        const float turn = std::fmod(direction * (angle - start) + 4.0f * PI, 2.0f * PI);
        corners[k] = {turn, {k == 0 || k == 3 ? 1.0f : -1.0f, k < 2 ? 1.0f : -1.0f}};
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [turn, corner] : corners)
        if (turn < sweep - ANGLE_TOLERANCE) fan[count++] = vertex(corner);
    // A full fill ends back on its start point, which closes the fan with the seventh vertex.
    fan[count++] = vertex(SquareEdge(start + direction * sweep));
    batch.AddFan(desc.texture, desc.material, std::span<const UiVertex>(fan.data(), count));
}

}  // namespace engine
