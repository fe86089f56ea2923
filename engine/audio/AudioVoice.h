#pragma once
#include <cstdint>

namespace engine {

// One sound started on an AudioDevice: which channel it got and the play's id. Once the sound ends
// or its channel is given to another sound, the device no longer recognises the id, so a stale
// voice can never stop or mute someone else's sound.
struct AudioVoice {
    int channel = -1;
    std::uint64_t id = 0;

    bool IsValid() const { return id != 0; }
};

}  // namespace engine
