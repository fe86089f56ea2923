#pragma once
#include <string>

#include "engine/data/TemplateChecker.h"

namespace engine {
class Object;
class ResourceStore;
}  // namespace engine

namespace game {

// What salvo-check-assets knows of this game beyond the templates' own fields: every file the code
// loads by name (AssetNames) is there and reads as what it is loaded as; every clip decodes within
// the format, length and peak below; every stage template means a battle the game can play.
class GameAssetRules {
public:
    // The sea lane the ships fight in: nothing of the scenery stands within this of x = 0, and the
    // next sea tile lies this far ahead of a node (docs/STAGES.md).
    static constexpr float LANE_HALF_WIDTH = 30.0f;
    static constexpr float LANE_AHEAD = 200.0f;
    // Stage size: far above the thirty stages (at most 37 opponents, 6 in a node), far below what
    // makes a frame slow (thousands of overlapping volumes).
    static constexpr int MAX_OPPONENTS_PER_STAGE = 100;
    // Health a battle can wear down: the fortress has 1200; a hundred times that is a battle no
    // player (nor autoplay) ever ends.
    static constexpr float MAX_OPPONENT_HP = 100000.0f;
    static constexpr int MAX_OPPONENTS_PER_NODE = 24;
    // Clips: one of the rates and channel counts the outputs mix, a length that is a sound (an
    // effect is a moment, music a loop), a peak under full scale so nothing ever clips.
    static constexpr int MIN_SAMPLE_RATE = 8000;
    static constexpr int MAX_SAMPLE_RATE = 48000;
    static constexpr float MIN_CLIP_SECONDS = 0.01f;
    static constexpr float MAX_EFFECT_SECONDS = 10.0f;
    static constexpr float MAX_MUSIC_SECONDS = 600.0f;
    static constexpr float MAX_PEAK = 0.99f;

    // `requiredFiles`: also check the files the code loads by name (off for a folder that is not the
    // whole game).
    static engine::TemplateChecker::Rules Make(bool requiredFiles);

    // Each adds "<file>: <where>: <why>" lines to the report.
    static void CheckStage(const std::string& file, const engine::Object& stage,
                           engine::TemplateChecker::Report& report);
    static void CheckClips(engine::ResourceStore& store, engine::TemplateChecker::Report& report);
    static void CheckRequired(engine::ResourceStore& store, engine::TemplateChecker::Report& report);

private:
    static bool IsStageFile(const std::string& file);
    static std::string ClipProblem(const std::string& path, const std::string& bytes, float maxSeconds);
};

}  // namespace game
