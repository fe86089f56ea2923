#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a clip holds, read from its bytes without the mixer.
struct AudioClipInfo {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;

    float Length() const { return sampleRate > 0 ? static_cast<float>(frames) / sampleRate : 0.0f; }
};

// Checks WAV and Ogg Vorbis bytes and measures them. It needs no open audio device, so clips can be
// loaded (and told apart from broken files) on a worker thread or on a machine with no sound.
// WAV data is fully parsed by SDL; Ogg Vorbis only by its headers and its last page, so a stream
// whose audio packets are damaged passes here and fails later, when the mixer decodes it.
class AudioClipProbe {
public:
    // On failure returns nothing and sets why to a short reason for the log.
    static std::optional<AudioClipInfo> Probe(std::string_view bytes, std::string& why);

private:
    static std::optional<AudioClipInfo> ProbeWav(std::string_view bytes, std::string& why);
    static std::optional<AudioClipInfo> ProbeOggVorbis(std::string_view bytes, std::string& why);
    static std::int64_t LastGranulePosition(std::string_view bytes);
};

}  // namespace engine
