#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavEncoder.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/core/SFX.h"

namespace shopkit {

using game::AudioManager;
using game::Const;
using game::SFX;

// Counts the plays of one sound effect: an audio manager whose only clip is that effect's, a few
// milliseconds long, so the effects source is playing right after a play and silent once the device
// clock moves on. Poll after every frame (and after a call that may play): each poll that finds it
// playing counts one play. Two plays between polls count as one.
class SfxCounter {
public:
    SfxCounter(engine::Scene& scene, SFX sfx) {
        engine::Object* host = scene.CreateObject("AudioManager");
        source = host->AddComponent<engine::AudioSource>();
        auto* audio = host->AddComponent<AudioManager>();
        audio->audioSourceSFX = source;
        audio->SFXClip.assign(Const::TOTAL_SFX, nullptr);
        const float silence[64] = {};
        audio->SFXClip[static_cast<int>(sfx)] =
            engine::AudioClip::FromBytes(engine::WavEncoder::Encode(silence, 8000, 1), "test-click");
    }
    int Poll() {
        if (source->IsPlaying()) {
            ++count;
            engine::AudioDevice::Default().Update(1.0);
        }
        return count;
    }
    int Count() const { return count; }

private:
    engine::AudioSource* source = nullptr;
    int count = 0;
};

}  // namespace shopkit
