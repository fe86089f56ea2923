#pragma once
#include <string>

#include "engine/audio/AudioChannels.h"

namespace engine {

// Channels that play on a real output (SDL_mixer, the browser's Web Audio): as many as were opened,
// on the output's own clock, so the frame clock moves nothing.
class OutputChannels : public AudioChannels {
public:
    int Count() const final { return count; }
    void Advance(double) final {}

    // What was opened, for the log.
    virtual std::string Describe() const = 0;

protected:
    explicit OutputChannels(int count) : count(count) {}

private:
    int count;
};

}  // namespace engine
