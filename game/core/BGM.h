#pragma once
#include <cstdint>

namespace game {

// Music tracks: no named members. Track 0 is the single track (Const::TOTAL_BGM).
enum class BGM : std::int32_t {};

}  // namespace game
