#include "engine/backend/web/WebAudioChannels.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/web/WavPcm.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The page's side lives on Module.salvoAudio: the context, buffers by number and one slot per
// channel ({source, gain, busy}).
// clang-format off
EM_JS(int, JsAudioOpen, (int count), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    // started and mostAtOnce count voices, for whoever looks at the page (a browser test does).
    const audio = {context: new Context(), buffers: [null], channels: [], started: 0, mostAtOnce: 0};
    for (let i = 0; i < count; ++i) audio.channels.push({source : null, gain : null, busy : false});
    // Silent while the page is hidden (the game is paused then, and a phone's other app or lock
    // screen should not hear the sea), sounding again when it shows.
    const resume = () => {
        if (!document.hidden && audio.context.state === "suspended") audio.context.resume();
    };
    for (const name of["touchstart", "touchend", "mousedown", "keydown"])
        window.addEventListener(name, resume, {capture : true, passive : true});
    document.addEventListener("visibilitychange", () => {
        if (document.hidden)
            audio.context.suspend();
        else
            resume();
        console.log("audio: " + (document.hidden ? "silent while the page is hidden" : "sounding again"));
    });
    Module.salvoAudio = audio;
    return audio.context.sampleRate | 0;
});
// clang-format on

// clang-format off
EM_JS(int, JsAudioBuffer, (int channels, int frames, int rate, const float* planes), {
    const audio = Module.salvoAudio;
    const buffer = audio.context.createBuffer(channels, frames, rate);
    for (let c = 0; c < channels; ++c)
        buffer.copyToChannel(HEAPF32.subarray((planes >> 2) + c * frames, (planes >> 2) + (c + 1) * frames), c);
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
});
// clang-format on

// clang-format off
EM_JS(void, JsAudioHalt, (int channel), {
    const slot = Module.salvoAudio.channels[channel];
    if (slot.source) {
        // Taken off before stop, so that the ended event of a halted source has no handler left to
        // run.
        slot.source.onended = null;
        try {
            // stop can throw, for instance on a source that was never started; the empty catch
            // lets the disconnects and the reset of the slot still happen.
            slot.source.stop();
        } catch (e) {
        }
        slot.source.disconnect();
        slot.gain.disconnect();
    }
    slot.source = null;
    slot.gain = null;
    slot.busy = false;
});
// clang-format on

// clang-format off
EM_JS(void, JsAudioStart, (int channel, int buffer, int loop, float volume), {
    const audio = Module.salvoAudio;
    const slot = audio.channels[channel];
    const source = audio.context.createBufferSource();
    source.buffer = audio.buffers[buffer];
    source.loop = !!loop;
    const gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.context.destination);
    source.onended = () => {
        if (slot.source === source) slot.busy = false;
    };
    slot.source = source;
    slot.gain = gain;
    slot.busy = true;
    source.start();
    audio.started += 1;
    audio.mostAtOnce = Math.max(audio.mostAtOnce, audio.channels.filter((c) => c.busy).length);
});
// clang-format on

// clang-format off
EM_JS(void, JsAudioVolume, (int channel, float volume), {
    const slot = Module.salvoAudio.channels[channel];
    if (slot.gain) slot.gain.gain.value = volume;
});
// clang-format on

// clang-format off
EM_JS(int, JsAudioBusy, (int channel), { return Module.salvoAudio.channels[channel].busy ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, JsAudioClose, (), {
    const audio = Module.salvoAudio;
    if (!audio) return;
    audio.context.close();
    Module.salvoAudio = null;
});
// clang-format on

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

std::unique_ptr<WebAudioChannels> WebAudioChannels::Open(int count, std::string& why) {
    // 0 means there is no AudioContext constructor. Otherwise the result is the context's sample
    // rate cut to a whole number, such as 48000.
    if (JsAudioOpen(count) == 0) {
        why = "the page has no Web Audio";
        return nullptr;
    }
    // Plain new, because the constructor is private and std::make_unique could not call it.
    return std::unique_ptr<WebAudioChannels>(new WebAudioChannels(count));
}

WebAudioChannels::~WebAudioChannels() { JsAudioClose(); }

std::string WebAudioChannels::Describe() const {
    return "Web Audio, " + std::to_string(EM_ASM_INT({ return Module.salvoAudio.context.sampleRate; })) + " Hz, " +
           std::to_string(Count()) + " voices";
}

int WebAudioChannels::BufferOf(const AudioClip& clip, std::string& why) {
    const std::string key = clip.Name() + "|" + std::to_string(clip.Bytes().size()) + "|" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(clip.Bytes().data()));
    if (auto found = buffers.find(key); found != buffers.end()) return found->second;
    WavPcm pcm;
    int buffer = 0;
    if (WavPcm::Decode(clip.Bytes(), pcm, why) && pcm.Frames() > 0) {
        // A mono clip's one plane is already the buffer's layout: no second copy of two minutes of
        // music in the page's memory (which grows to its highest need and never gives back).
        std::vector<float> planar;
        if (pcm.planes.size() > 1) {
            planar.reserve(pcm.Frames() * pcm.planes.size());
            for (const auto& plane : pcm.planes) planar.insert(planar.end(), plane.begin(), plane.end());
        }
        const float* samples = pcm.planes.size() > 1 ? planar.data() : pcm.planes[0].data();
        buffer =
            JsAudioBuffer(static_cast<int>(pcm.planes.size()), static_cast<int>(pcm.Frames()), pcm.sampleRate, samples);
    } else if (why.empty()) {
        why = "no samples";
    }
    buffers[key] = buffer;
    return buffer;
}

bool WebAudioChannels::Prepare(const AudioClip& clip, std::string& why) {
    if (clip.IsEmpty()) return true;
    return BufferOf(clip, why) != 0;
}

bool WebAudioChannels::Start(int channel, const AudioClip& clip, bool loop, float volume) {
    std::string why;
    int buffer = BufferOf(clip, why);
    // Decided before the halt, so a clip that cannot be played leaves the channel's present sound
    // running.
    if (buffer == 0) {
        Log::Warning("audio clip '" + clip.Name() + "' cannot be played here: " + why);
        return false;
    }
    // A buffer source can be started only once, so each Start makes a new one. The old one is
    // halted first; otherwise it would play on with no slot pointing to it.
    JsAudioHalt(channel);
    JsAudioStart(channel, buffer, loop ? 1 : 0, Clamp01(volume));
    return true;
}

void WebAudioChannels::Halt(int channel) { JsAudioHalt(channel); }

// Acts on the voice now in the slot and does nothing after a Halt, which drops the gain node.
// Values outside 0 to 1 are clamped: 1.5 becomes 1.
void WebAudioChannels::SetVolume(int channel, float volume) { JsAudioVolume(channel, Clamp01(volume)); }

// A voice stops being busy when it is halted or its source reports that it ended. A looping source
// does not end by itself, so its channel stays busy until Halt or another Start.
bool WebAudioChannels::IsBusy(int channel) const { return JsAudioBusy(channel) != 0; }

}  // namespace engine
