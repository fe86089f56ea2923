#pragma once

namespace engine {

// How AudioDevice::Open sets up output. SDL picks the driver (SDL_AUDIODRIVER: "dummy" plays into
// nothing in real time, "disk" writes the mix to SDL_DISKAUDIOFILE).
struct AudioDeviceOptions {
    int frequency = 44100;
    int outputChannels = 2;
    int mixChannels = 32;     // how many voices sound at once
    int bufferFrames = 1024;  // smaller is lower latency, larger is safer against drop-outs
    bool silent = false;      // no output at all: voices keep time on AudioDevice::Update instead
};

}  // namespace engine
