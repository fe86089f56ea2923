// Fuzzes `.anim.json` reading: any text gives an animation or an error, never both, and whatever
// reads can be sampled at any time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/UiAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    auto animation =
        engine::UiAnimation::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz/Anim", error);
    if (!animation == error.empty()) __builtin_trap();
    if (!animation) return 0;
    for (const auto& state : animation->States())
        for (const auto& track : state.tracks)
            for (float t : {-1.0f, 0.0f, 0.5f, 1e9f}) (void)engine::UiAnimation::Sample(track, t, glm::vec3(1.0f));
    return 0;
}
