/*
 * Works out the sample rate, channel count and length in frames of a WAV or Ogg Vorbis clip held
 * in memory, or gives the reason it cannot be used. The leading bytes choose the path: WAV data is
 * decoded in full and the samples dropped, while for Ogg only the first page's header and the last
 * usable page position are read, so damaged Ogg audio in between goes unnoticed here. No state is
 * kept between calls, and a refusal returns nullopt with `why` set.
 */
#include "engine/audio/AudioClipProbe.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/web/WavPcm.h"
#else
#include <SDL.h>

#include "engine/audio/WavFactHint.h"
#endif

#include <climits>

namespace engine {
namespace {

constexpr std::size_t OGG_PAGE_HEADER = 27;
constexpr std::string_view VORBIS_ID = "\x01vorbis";

bool StartsWith(std::string_view bytes, std::size_t at, std::string_view text) {
    // The size test comes first because substr throws when `at` lies past the end; a remainder
    // shorter than `text` just fails to match.
    return bytes.size() >= at && bytes.substr(at).starts_with(text);
}

// Without the unsigned cast, bytes from 0x80 up could sign-extend and spoil the OR in
// ReadLittleEndian.
std::uint8_t Byte(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    // Goes from the highest byte down: 44 AC 00 00 gives 0xAC44, or 44100. The caller must make
    // sure that `count` bytes exist at `at`.
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | Byte(bytes, at + i);
    return value;
}

}  // namespace

std::optional<AudioClipInfo> AudioClipProbe::Probe(std::string_view bytes, std::string& why) {
    if (bytes.empty()) {
        why = "no data";
        return std::nullopt;
    }
    // SDL takes the buffer's size as an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        why = "too large";
        return std::nullopt;
    }
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return ProbeWav(bytes, why);
    if (StartsWith(bytes, 0, "OggS")) return ProbeOggVorbis(bytes, why);
    why = "not a WAV or Ogg Vorbis file";
    return std::nullopt;
}

std::optional<AudioClipInfo> AudioClipProbe::ProbeWav(std::string_view bytes, std::string& why) {
#ifdef __EMSCRIPTEN__
    // A browser has no SDL: the clip is read by the decoder the Web Audio output plays it with.
    WavPcm pcm;
    if (!WavPcm::Decode(bytes, pcm, why)) {
        why = "broken WAV file (" + why + ")";
        return std::nullopt;
    }
    if (pcm.Frames() == 0) {
        why = "WAV file holds no samples";
        return std::nullopt;
    }
    return AudioClipInfo{pcm.sampleRate, static_cast<int>(pcm.planes.size()), static_cast<std::int64_t>(pcm.Frames())};
#else
    HonourWavFactChunks();
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &format, &samples, &length)) {
        why = std::string("broken WAV file (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    // Bytes per frame across all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes are
    // 44100 frames.
    const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    AudioClipInfo info{format.freq, format.channels, frameBytes > 0 ? length / frameBytes : 0};
    if (info.frames <= 0 || info.sampleRate <= 0) {
        why = "WAV file holds no samples";
        return std::nullopt;
    }
    return info;
#endif
}

std::optional<AudioClipInfo> AudioClipProbe::ProbeOggVorbis(std::string_view bytes, std::string& why) {
    // The identification header is the first packet of the first page: "\x01vorbis", version,
    // channels, sample rate.
    if (bytes.size() < OGG_PAGE_HEADER) {
        why = "truncated Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the one-byte entries between page header and packet; with one entry the
    // packet starts at 28, and 44 bytes are needed to reach the end of the sample rate.
    const std::size_t packet = OGG_PAGE_HEADER + Byte(bytes, 26);
    if (!StartsWith(bytes, packet, VORBIS_ID) || bytes.size() < packet + 16) {
        why = "Ogg file without a Vorbis stream";
        return std::nullopt;
    }
    AudioClipInfo info;
    info.channels = Byte(bytes, packet + 11);
    info.sampleRate = static_cast<int>(ReadLittleEndian(bytes, packet + 12, 4));
    info.frames = LastGranulePosition(bytes);
    if (info.channels <= 0 || info.sampleRate <= 0) {
        why = "Ogg Vorbis header without channels or sample rate";
        return std::nullopt;
    }
    if (info.frames <= 0) {
        why = "Ogg Vorbis file holds no samples";
        return std::nullopt;
    }
    return info;
}

// A Vorbis page's granule position counts the frames decoded up to its end, so the last page that
// finishes a packet gives the stream's length. -1 marks pages that finish no packet.
std::int64_t AudioClipProbe::LastGranulePosition(std::string_view bytes) {
    // Searches backwards from the last offset where a whole page header fits: 73 for 100 bytes.
    // Needs at least 27 bytes, which ProbeOggVorbis has checked, or the unsigned subtraction would
    // wrap.
    for (std::size_t at = bytes.size() - OGG_PAGE_HEADER + 1; at-- > 0;) {
        if (!StartsWith(bytes, at, "OggS") || Byte(bytes, at + 4) != 0) continue;
        const auto granule = static_cast<std::int64_t>(ReadLittleEndian(bytes, at + 6, 8));
        if (granule >= 0) return granule;
    }
    return 0;
}

}  // namespace engine
