#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/OutputChannels.h"

namespace engine {

// Mixing channels on the browser's Web Audio: each channel is a buffer source through its own gain
// into the page's AudioContext, so one-shots overlap and each voice has its own volume. A clip is
// decoded once (WavPcm) into an AudioBuffer, kept while the clip lives. Browsers start the context
// suspended until the page is touched; the page resumes it on the first touch, click or key, and
// voices started before that keep their place in time silently.
class WebAudioChannels final : public OutputChannels {
public:
    // Null, with why, when the page has no Web Audio.
    static std::unique_ptr<WebAudioChannels> Open(int count, std::string& why);
    ~WebAudioChannels() override;

    bool Prepare(const AudioClip& clip, std::string& why) override;
    bool Start(int channel, const AudioClip& clip, bool loop, float volume) override;
    void Halt(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsBusy(int channel) const override;
    std::string Describe() const override;

private:
    explicit WebAudioChannels(int count) : OutputChannels(count) {}
    // The page's buffer for the clip, decoded on first use; 0 when it cannot be decoded.
    int BufferOf(const AudioClip& clip, std::string& why);

    // Clips by the identity of their bytes (name, size, address: a clip's bytes never move).
    std::map<std::string, int> buffers;
};

}  // namespace engine
