#pragma once
#include <cstdint>

namespace engine {

// The IMA ADPCM step: one 4-bit code moves the predicted sample by a step that grows and shrinks
// with the signal. Shared by the encoder and the browser's decoder, so both track the same state.
struct ImaAdpcm {
    int predictor = 0;  // the last sample, -32768..32767
    int stepIndex = 0;  // 0..88

    // Decodes one code (0..15) and returns the new sample.
    int Decode(int code);
    // The code that best moves the predictor toward `sample`; the state advances as Decode would.
    int Encode(int sample);

    static int Step(int index);
};

}  // namespace engine
