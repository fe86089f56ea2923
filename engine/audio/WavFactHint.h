#pragma once
#include <SDL.h>

#include <mutex>

namespace engine {

// Compressed WAV (the music's IMA ADPCM) is stored in whole blocks, the last one padded; its fact
// chunk holds the true length. SDL ignores that count unless told, and would play the padding:
// asked once, before the first WAV is read on any thread. (The browser's SDL has no such hint and
// reads no WAV: WavPcm does, and honours the count itself.)
inline void HonourWavFactChunks() {
#ifdef SDL_HINT_WAVE_FACT_CHUNK
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate"); });
#endif
}

}  // namespace engine
