#pragma once
#include <cstdint>

namespace engine {

// The curves a tween can follow. Each maps progress 0..1 to 0..1 (BACK and ELASTIC overshoot on
// the way); IN starts slow, OUT ends slow, IN_OUT does both.
enum class Ease : std::uint8_t {
    LINEAR,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_QUINT,
    OUT_QUINT,
    IN_OUT_QUINT,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
};

class Easing {
public:
    // A tween that names no curve follows this one.
    static constexpr Ease DEFAULT = Ease::OUT_QUAD;
    static constexpr int COUNT = static_cast<int>(Ease::IN_OUT_BOUNCE) + 1;

    // Eased progress for `t` in [0, 1]; values outside are clamped first.
    static float Evaluate(Ease ease, float t);
    static const char* Name(Ease ease);
};

}  // namespace engine
