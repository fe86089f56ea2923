#pragma once
// The rules salvo-check-assets adds to the engine's template check for this game. Header-only: it
// serves the checker alone, so it is no part of the game's library (nor of the browser build).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/web/WavPcm.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateChecker.h"
#include "engine/scene/Object.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/AssetNames.h"
#include "game/core/Const.h"
#include "game/core/GameTuning.h"
#include "game/core/Tuning.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"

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
    static constexpr const char* TUNING_FILE = "Prefabs/Tuning.json";

    // Each adds "<file>: <where>: <why>" lines to the report.
    static void CheckStage(const std::string& file, const engine::Object& stage,
                           engine::TemplateChecker::Report& report);
    static void CheckClips(engine::ResourceStore& store, engine::TemplateChecker::Report& report);
    // Every value of the tuning record is written in it: a key left out silently takes the code's default.
    static void CheckTuningKeys(engine::ResourceStore& store, engine::TemplateChecker::Report& report);
    static void CheckRequired(engine::ResourceStore& store, engine::TemplateChecker::Report& report);

private:
    static bool IsStageFile(const std::string& file);
    static std::string ClipProblem(const std::string& path, const std::string& bytes, float maxSeconds);
};

namespace fs = std::filesystem;

namespace check_detail {

using Report = engine::TemplateChecker::Report;

inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "Nodes/Node1/G1": the object's path below the template's root.
inline std::string PathIn(const engine::Object& root, const engine::Object& object) {
    std::string path;
    for (const engine::Object* at = &object; at && at != &root; at = at->Parent())
        path = at->name + (path.empty() ? "" : "/" + path);
    return path.empty() ? "/" : path;
}

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One opponent of a node: health that can reach zero, a place in the lane.
template <class T>
inline void CheckOpponent(const std::string& file, const engine::Object& stage, const engine::Object& node,
                          const T& opponent, const char* type, Report& report) {
    const engine::Object& object = opponent.GetObject();
    const std::string where = file + ": " + PathIn(stage, object) + ": " + type + " ";
    if (!(opponent.hp > 0.0f))
        report.errors.push_back(where + "hp " + Number(opponent.hp) + " is not above 0: it is sunk before it sails");
    else if (!(opponent.hp <= GameAssetRules::MAX_OPPONENT_HP))
        report.errors.push_back(where + "hp " + Number(opponent.hp) + " is above " +
                                Number(GameAssetRules::MAX_OPPONENT_HP) + ": the battle never ends");
    const glm::vec3 at = object.Position() - node.Position();
    if (!Finite(at)) {
        report.errors.push_back(where + "stands at no finite position");
    } else if (std::abs(at.x) > GameAssetRules::LANE_HALF_WIDTH || at.z < 0.0f || at.z > GameAssetRules::LANE_AHEAD) {
        report.errors.push_back(
            where + "stands at x " + Number(at.x) + ", z " + Number(at.z) +
            " of its node, outside the sea lane (|x| <= " + Number(GameAssetRules::LANE_HALF_WIDTH) + ", z 0 to " +
            Number(GameAssetRules::LANE_AHEAD) + ")");
    }
}

// The clips of the store: every .wav and .ogg file below it, as store paths.
inline std::vector<std::string> ClipPaths(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        const std::string extension = file.extension().string();
        std::error_code typeError;
        if ((extension == ".wav" || extension == ".ogg") && it->is_regular_file(typeError))
            paths.push_back(file.lexically_relative(root).replace_extension().generic_string());
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

inline bool IsRegularFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

}  // namespace check_detail

using namespace check_detail;

inline engine::TemplateChecker::Rules GameAssetRules::Make(bool requiredFiles) {
    engine::TemplateChecker::Rules rules;
    rules.inspect = [](const std::string& file, const engine::Object& built, Report& report) {
        if (IsStageFile(file)) CheckStage(file, built, report);
        if (file == TUNING_FILE)
            if (const GameTuning* tuning = built.GetComponent<GameTuning>())
                for (const std::string& problem : Tuning::Problems(tuning->tuning))
                    report.errors.push_back(file + ": " + problem + " (the game uses its default)");
    };
    rules.afterTemplates = [requiredFiles](engine::ResourceStore& store, Report& report) {
        if (requiredFiles) CheckRequired(store, report);
        CheckTuningKeys(store, report);
        CheckClips(store, report);
    };
    return rules;
}

inline bool GameAssetRules::IsStageFile(const std::string& file) {
    static const std::regex STAGE("^" + Const::STAGE_PATH + "[0-9]+\\.json$");
    return std::regex_match(file, STAGE);
}

inline void GameAssetRules::CheckStage(const std::string& file, const engine::Object& stage, Report& report) {
    const std::string at = file + ": /: ";
    const LevelController* controller = stage.GetComponent<LevelController>();
    if (!controller) {
        report.errors.push_back(at + "a stage has a LevelController at its root; this one has none");
        return;
    }
    if (!stage.GetComponentInChildren<PlayerControl>(true))
        report.errors.push_back(at + "no player vessel (PlayerControl) below the stage");
    const engine::Object* nodes = controller->nodeParent.Get();
    if (!nodes) {
        report.errors.push_back(at + "LevelController.nodeParent names no object of the stage");
        return;
    }
    if (nodes->Children().empty())
        report.errors.push_back(file + ": " + PathIn(stage, *nodes) + ": no nodes: the stage has no battle to fight");
    int total = 0;
    for (const auto& node : nodes->Children()) {
        const std::vector<Enemy*> enemies = node->GetComponentsInChildren<Enemy>(true);
        const std::vector<Boss*> bosses = node->GetComponentsInChildren<Boss>(true);
        const int count = static_cast<int>(enemies.size() + bosses.size());
        total += count;
        const std::string where = file + ": " + PathIn(stage, *node) + ": ";
        if (count == 0)
            report.errors.push_back(where + "no enemy and no boss: only a kill moves the battle past a node");
        if (count > MAX_OPPONENTS_PER_NODE)
            report.errors.push_back(where + std::to_string(count) + " opponents, above the limit of " +
                                    std::to_string(MAX_OPPONENTS_PER_NODE) + " in a node");
        for (const Enemy* enemy : enemies) CheckOpponent(file, stage, *node, *enemy, "Enemy", report);
        for (const Boss* boss : bosses) CheckOpponent(file, stage, *node, *boss, "Boss", report);
    }
    if (total > MAX_OPPONENTS_PER_STAGE)
        report.errors.push_back(at + std::to_string(total) + " opponents, above the limit of " +
                                std::to_string(MAX_OPPONENTS_PER_STAGE) + " in a stage");
}

inline void GameAssetRules::CheckTuningKeys(engine::ResourceStore& store, Report& report) {
    std::ifstream in(store.Root() / TUNING_FILE);
    if (!in) return;  // a missing record is a missing file of CheckRequired
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("components")) return;  // the template check reports it
    for (const nlohmann::json& component : doc["components"]) {
        if (component.value("type", "") != "GameTuning") continue;
        const nlohmann::json written = component.contains("fields")
                                           ? component["fields"].value("tuning", nlohmann::json::object())
                                           : nlohmann::json::object();
        for (const engine::Field& field : Tuning::RecordFields().All())
            if (!written.contains(field.Name()))
                report.errors.push_back(std::string(TUNING_FILE) + ": the tuning record lacks '" + field.Name() +
                                        "' (the game uses its default)");
    }
}

inline void GameAssetRules::CheckRequired(engine::ResourceStore& store, Report& report) {
    const fs::path& root = store.Root();
    for (const AssetNames::Entry& entry : AssetNames::Required()) {
        const std::string loaded = "the game loads it by name as " + entry.use;
        if (entry.kind == AssetNames::Kind::CLIP) {
            if (!IsRegularFile(root / (entry.path + ".wav")) && !IsRegularFile(root / (entry.path + ".ogg")))
                report.errors.push_back(entry.path + ".wav: missing (no .wav or .ogg file): " + loaded);
        } else if (!IsRegularFile(root / (entry.path + ".json"))) {
            report.errors.push_back(entry.path + ".json: missing: " + loaded);
        }
    }
}

inline void GameAssetRules::CheckClips(engine::ResourceStore& store, Report& report) {
    const fs::path& root = store.Root();
    for (const std::string& path : ClipPaths(root)) {
        const bool wav = IsRegularFile(root / (path + ".wav"));
        const std::string file = path + (wav ? ".wav" : ".ogg");
        std::string bytes, why;
        {
            std::ifstream in(root / file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const bool music = path.rfind(Const::BGM_PATH, 0) == 0;
        const std::string problem = ClipProblem(path, bytes, music ? MAX_MUSIC_SECONDS : MAX_EFFECT_SECONDS);
        if (!problem.empty()) report.errors.push_back(file + ": " + problem);
    }
}

// What the game's decoders make of the clip's bytes ("" when it is fine): the probe every output
// uses, and for WAV the samples themselves (the browser's decoder), whose peak is measured.
inline std::string GameAssetRules::ClipProblem(const std::string& path, const std::string& bytes, float maxSeconds) {
    std::string why;
    const auto clip = engine::AudioClip::Parse(bytes, path, why);
    if (!clip) return "not a clip the game can play: " + why;
    if (clip->Channels() < 1 || clip->Channels() > 2)
        return std::to_string(clip->Channels()) + " channels; a clip is mono or stereo";
    if (clip->SampleRate() < MIN_SAMPLE_RATE || clip->SampleRate() > MAX_SAMPLE_RATE)
        return "sample rate " + std::to_string(clip->SampleRate()) + " Hz, outside " + std::to_string(MIN_SAMPLE_RATE) +
               " to " + std::to_string(MAX_SAMPLE_RATE) + " Hz";
    if (!(clip->Length() >= MIN_CLIP_SECONDS) || clip->Length() > maxSeconds)
        return "lasts " + Number(clip->Length()) + " s; a clip here lasts " + Number(MIN_CLIP_SECONDS) + " to " +
               Number(maxSeconds) + " s";
    if (bytes.rfind("RIFF", 0) != 0) return "";  // Ogg Vorbis: probed, its samples are the mixer's to decode
    engine::WavPcm pcm;
    if (!engine::WavPcm::Decode(bytes, pcm, why)) return "its samples cannot be decoded: " + why;
    float peak = 0.0f;
    for (const auto& plane : pcm.planes)
        for (float sample : plane) peak = std::max(peak, std::isfinite(sample) ? std::abs(sample) : 2.0f);
    if (peak > MAX_PEAK)
        return "peaks at " + Number(peak) + " of full scale, above " + Number(MAX_PEAK) + ": it clips when played";
    return "";
}

}  // namespace game
