#pragma once
#include <string>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/text/Text.h"
#include "game/core/UserData.h"

namespace game {

class GameManager;

// Watches the frame rate and, once asked, lowers the render resolution in proportion to how far
// the rate falls short of the tuning record's target (down to its least share of the starting
// size). Also offers fixed steps of 75 %, 50 % and back to 100 %. Nothing in the game asks for the check: controls
// placed with the optimiser do. The four diagnostic labels are optional; an empty one is skipped. The player's graphics
// quality (the record's RenderQuality, followed every frame) has the last word: auto applies the optimiser's own
// result, sharp holds the full resolution, battery holds `batteryScale` of it; the optimiser's changes made meanwhile
// are kept for a return to auto.
class ScreenOptimizer : public engine::Behaviour {
    SALVO_COMPONENT(ScreenOptimizer)
public:
    // Where a diagnostic text is shown: a text label of the UI toolkit.
    using Label = engine::Ref<engine::Text>;

    static constexpr float STEP_75 = 0.75f;
    static constexpr float STEP_50 = 0.5f;

    int scrWidth = 0;
    int scrHeight = 0;
    bool checkFPS = false;
    bool firstCheck = false;
    float deltaTime = 0.0f;
    float t = 0.0f;
    float fps = 0.0f;
    bool scrn = false;
    float aFps = 0.0f;
    int fCount = 0;
    Label fpsText;
    Label avgFpsText;
    Label reso;
    Label resoAfter;
    // Share of the starting resolution the battery quality renders at.
    float batteryScale = STEP_50;

    SALVO_FIELDS(ScreenOptimizer, SALVO_FIELD(scrWidth), SALVO_FIELD(scrHeight), SALVO_FIELD(checkFPS),
                 SALVO_FIELD(firstCheck), SALVO_FIELD(deltaTime), SALVO_FIELD(t), SALVO_FIELD(fps), SALVO_FIELD(scrn),
                 SALVO_FIELD(aFps), SALVO_FIELD(fCount), SALVO_FIELD(fpsText), SALVO_FIELD(avgFpsText),
                 SALVO_FIELD(reso), SALVO_FIELD(resoAfter), SALVO_FIELD(batteryScale))

    void Start() override;
    void Update() override;

    void CheckFPS();
    void ChangeScreenResolution(float measuredFps);
    void ChangeResolutionTo75();
    void ChangeResolution50();
    void ChangeResolutionNormal();
    engine::Routine Preload();
    // Applies a graphics quality (UserData::QUALITY_*); an unknown one is taken as auto.
    void ApplyQuality(int quality);
    int Quality() const { return quality; }
    // Share of the starting resolution a quality renders at, given the optimiser's own share.
    float QualityFactor(int forQuality, float optimizerFactor) const;

    // The share of the starting resolution kept at a measured rate: ceil(rate) / 30, at most 1,
    // at least 0.4.
    static float ResolutionFactor(float measuredFps);
    // ceil(factor × size) in single precision, as the resolution is set.
    static int ScaledSide(float factor, int side);
    // The smallest whole number not below `value`, held inside the int range (an idle first frame
    // has an infinite rate).
    static int CeilToInt(float value);

    static std::string FpsText(float framesPerSecond);
    static std::string AverageText(float average);
    static std::string ResolutionText(int width, int height);
    // `step` is the fixed step's line ("\n75%"), empty after the automatic change.
    static std::string ResolutionAfterText(int width, int height, const std::string& step);

private:
    void SmoothingStep(float step);
    void FollowRecordedQuality();
    // The optimiser's own share (its rule or a fixed step), applied as the quality allows.
    void SetScaledResolution(float factor);
    void ApplyResolution();
    void ShowResolutionAfter(const std::string& step);
    // The one place the diagnostic labels are written.
    static void ShowText(const Label& label, const std::string& text);

    engine::Ref<GameManager> game;
    int quality = UserData::QUALITY_AUTO;
    float optimizerFactor = 1.0f;
};

}  // namespace game
