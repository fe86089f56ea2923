#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/BGM.h"
#include "game/core/SFX.h"
#include "game/core/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// Loads the sound effects once at start-up and plays them by SFX value; owns the effects source
// (with the sound switch's mute) and the music source. Placed in the main scene; the screen
// manager's start-up routine awaits Preload before the game manager's.
class AudioManager : public Singleton<AudioManager> {
    SALVO_COMPONENT(AudioManager)
public:
    AudioManager() = default;

    // One slot per SFX value; filled by Preload. An empty slot plays nothing.
    std::vector<std::shared_ptr<const engine::AudioClip>> SFXClip;
    // One slot per music track (Const::TOTAL_BGM).
    std::vector<std::shared_ptr<const engine::AudioClip>> BGMClip;
    engine::Ref<engine::AudioSource> audioSourceBGM;
    engine::Ref<engine::AudioSource> audioSourceSFX;
    // Clip names under Const::BGM_PATH, one per music slot; an empty name leaves its slot empty.
    std::vector<std::string> bgmNames{"Sea"};
    // The music sits under the effects.
    float bgmVolume = 0.45f;

    SALVO_FIELDS(AudioManager, SALVO_FIELD(bgmNames), SALVO_FIELD(bgmVolume))

    // Creates the two sources, then loads the thirteen effect clips in SFX order (one wait per load)
    // and the music track, its source muted if the music is saved off (the screen manager plays it
    // when the menu first shows). Missing clips leave their slot empty; the loader has logged them.
    engine::Routine Preload();
    // Starts reading every clip Preload asks for, without waiting: each of Preload's loads, still
    // made one after another, then finds its clip ready and takes its one fixed step instead of two.
    void Prefetch();
    // The clip name of effect `tag`; the empty string for a value outside the table.
    static std::string SBSFX(int tag);
    // One-shot on the effects source; overlapping plays are allowed.
    void PlaySFX(SFX sfx);
    // Loops music track `bgm` on the music source (silent while the music is switched off); a track
    // still on its way starts when it arrives.
    void PlayBGM(BGM bgm);
    // `sound` true mutes the effects; the record's Sound becomes !sound (saved).
    void MuteSound(bool sound);
    // `sound` true silences the music, false resumes it; the record's BGM becomes !sound (saved).
    void MuteBGM(bool sound);

private:
    // Where the clip of effect `index` or music slot `index` lives; empty when it has none.
    static std::string SFXPath(int index);
    std::string BGMPath(int index) const;
    engine::Routine LoadSFX(int index);
    engine::Routine LoadBGM(int index);
    // Reads the saved music switch straight from the store (the game manager has not loaded the
    // record yet when Preload runs), so music saved off never sounds, not even for a frame.
    static bool SavedMusicOn();

    int wantedBGM = -1;  // the track PlayBGM last asked for
};

}  // namespace game
