/*
 * Drives a ScreenOptimizer frame by frame on a virtual clock and checks the smoothed frame rate,
 * the one-time rate check, the render size that follows from it and the diagnostic texts. Run()
 * must come first, as it builds the engine and the optimiser, and the first frame then records the
 * display size from which later sizes are worked out. Both smoothing and counted time go on with
 * or without a check, so how long a check lasts depends on how many frames ran before it was asked
 * for. The display is the process-wide Device, which the fixture resets around each of its tests.
 * The quality tests at the end use a CoreTestWorld instead, because they need the player's record
 * and a GameManager.
 */
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CoreTestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Clock.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenOptimizer.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"

using namespace game;

namespace {

// Half and three quarters of this size are whole numbers (540x1170, 810x1755), so rounding does
// not show here. The odd-sized step cases set their own display to test it.
constexpr int PHONE_WIDTH = 1080;
constexpr int PHONE_HEIGHT = 2340;

// Stands in for a text label: keeps every text it is sent.
// A diagnostic label: a real text label whose text the test reads back.
using TextRecorder = engine::Text;
std::string Shown(const engine::Text* label) { return label->GetText(); }

// Borrowed pointers to components in the engine's scene, good only until TearDown destroys the
// engine.
struct Labels {
    TextRecorder* fps;
    TextRecorder* average;
    TextRecorder* start;
    TextRecorder* after;
};

// A phone-sized display and an optimiser on the scene, with the virtual clock stepping at a
// steady frame rate.
class ScreenOptimizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The labels of the template test are engine widgets.
        engine::EngineModules::RegisterComponents();
        // The reset comes before the display size, which it would otherwise wipe out.
        engine::Device::Instance().Reset();
        Screen().SetDisplaySize(PHONE_WIDTH, PHONE_HEIGHT);
    }
    void TearDown() override {
        // The engine goes first, so its objects are gone before the device is reset. The device
        // outlives the test, and a size left on it would reach the next one.
        engine.reset();
        engine::Device::Instance().Reset();
    }
    // Runs no frame, so the optimiser has not started yet on return. Tests that call a resolution
    // change directly run one frame first, to have the starting size recorded.
    void Run(double framesPerSecond) {
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / framesPerSecond));
        optimizer = engine->GetScene().CreateObject("Optimizer")->AddComponent<ScreenOptimizer>();
    }
    // Frames until the check has ended, at most `limit`.
    int FramesUntilDone(int limit) {
        int frames = 0;
        // scrn turns true when the check has ended and changed the resolution. The limit stops the
        // loop if that does not happen, and the result is then the limit itself.
        while (!optimizer->scrn && frames < limit) {
            engine->Frame();
            ++frames;
        }
        return frames;
    }
    // Needs Run() first. Called before the first frame, the start label gets the starting
    // resolution; called after it, that text has already been passed by and the label stays empty.
    Labels AttachLabels() {
        Labels labels{Recorder("Fps"), Recorder("AvgFps"), Recorder("Reso"), Recorder("ResoAfter")};
        optimizer->fpsText = labels.fps;
        optimizer->avgFpsText = labels.average;
        optimizer->reso = labels.start;
        optimizer->resoAfter = labels.after;
        return labels;
    }
    // The label's object is a child of the optimiser's own, but nothing refers to it until a test
    // sets the field.
    TextRecorder* Recorder(const char* name) {
        return engine->GetScene().CreateObject(name, &optimizer->GetObject())->AddComponent<TextRecorder>();
    }
    static engine::Screen& Screen() { return engine::Device::Instance().screen; }
    // Full screen is part of what a change must set: the fixed-step test turns it off beforehand
    // to see it come back.
    void ExpectResolution(int width, int height) {
        EXPECT_EQ(Screen().Width(), width);
        EXPECT_EQ(Screen().Height(), height);
        EXPECT_TRUE(Screen().IsFullScreen());
    }

    std::unique_ptr<engine::Engine> engine;
    // Owned by its scene object, so it dangles once the engine is reset.
    ScreenOptimizer* optimizer = nullptr;
};

// The size is read in the first frame, not when the component is added, which is why the frame is
// needed here.
TEST_F(ScreenOptimizerTest, StartRecordsTheScreenSize) {
    Run(60.0);
    engine->Frame();
    EXPECT_EQ(optimizer->scrWidth, PHONE_WIDTH);
    EXPECT_EQ(optimizer->scrHeight, PHONE_HEIGHT);
}

struct FactorCase {
    float fps;
    float factor;
    int width;
    int height;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FactorCase& c) { return out << c.fps << " fps"; }

class ScreenOptimizerFactor : public ScreenOptimizerTest, public ::testing::WithParamInterface<FactorCase> {};

// The sizes are ceilings of single-precision products: in double, 0.4 × 1080 rounds up to 433.
TEST_P(ScreenOptimizerFactor, AutomaticChangeScalesTheStartingSize) {
    const FactorCase& c = GetParam();
    EXPECT_FLOAT_EQ(ScreenOptimizer::ResolutionFactor(c.fps), c.factor);
    Run(60.0);
    engine->Frame();
    optimizer->ChangeScreenResolution(c.fps);
    ExpectResolution(c.width, c.height);
}

// The factor is the rate rounded up to a whole number, divided by 30 and held between 0.4 and 1.
// So 14.2 gives 15/30 = 0.5, 12.5 gives 13/30 and 468 pixels, and 29.01 already gives the full
// size. Zero and not-a-number both land on the lower bound, infinity on the upper.
INSTANTIATE_TEST_SUITE_P(Table, ScreenOptimizerFactor,
                         ::testing::Values(FactorCase{14.2f, 0.5f, 540, 1170}, FactorCase{5.0f, 0.4f, 432, 936},
                                           FactorCase{12.0f, 0.4f, 432, 936}, FactorCase{0.0f, 0.4f, 432, 936},
                                           FactorCase{12.5f, 13.0f / 30.0f, 468, 1014},
                                           FactorCase{20.0f, 2.0f / 3.0f, 720, 1560},
                                           FactorCase{21.0f, 0.7f, 756, 1638}, FactorCase{29.01f, 1.0f, 1080, 2340},
                                           FactorCase{30.0f, 1.0f, 1080, 2340}, FactorCase{60.0f, 1.0f, 1080, 2340},
                                           FactorCase{std::numeric_limits<float>::infinity(), 1.0f, 1080, 2340},
                                           FactorCase{std::numeric_limits<float>::quiet_NaN(), 0.4f, 432, 936}),
                         [](const auto& info) {
                             // The width alone would repeat, as four cases end at 432, and
                             // GoogleTest needs unique names. The index keeps them apart.
                             return "case" + std::to_string(info.index) + "_to_" + std::to_string(info.param.width);
                         });

struct StepCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    void (*step)(ScreenOptimizer&);
    int startWidth;
    int startHeight;
    int width;
    int height;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

class ScreenOptimizerSteps : public ScreenOptimizerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ScreenOptimizerSteps, FixedStepScalesTheStartingSizeRoundingUp) {
    const StepCase& c = GetParam();
    // Replaces the fixture's phone size and has to come before the first frame, which records it.
    Screen().SetDisplaySize(c.startWidth, c.startHeight);
    Run(60.0);
    engine->Frame();
    const Labels labels = AttachLabels();
    Screen().SetResolution(100, 100, false);  // a step starts from the recorded size, not the current one
    c.step(*optimizer);
    ExpectResolution(c.width, c.height);
    EXPECT_EQ(Shown(labels.after), c.text);
    EXPECT_EQ(Shown(labels.average), "");
    EXPECT_FALSE(optimizer->checkFPS);
    EXPECT_FALSE(optimizer->scrn);
}

// The odd sizes show the rounding: 75% of 1081x2341 is 810.75x1755.75 and becomes 811x1756, and
// half of it is 540.5x1170.5 and becomes 541x1171. The names go to GoogleTest unchanged, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScreenOptimizerSteps,
                         ::testing::Values(StepCase{"Step75", [](ScreenOptimizer& o) { o.ChangeResolutionTo75(); },
                                                    1080, 2340, 810, 1755, "ResoAfter\n810x1755\n75%"},
                                           StepCase{"Step75Odd", [](ScreenOptimizer& o) { o.ChangeResolutionTo75(); },
                                                    1081, 2341, 811, 1756, "ResoAfter\n811x1756\n75%"},
                                           StepCase{"Step50", [](ScreenOptimizer& o) { o.ChangeResolution50(); }, 1080,
                                                    2340, 540, 1170, "ResoAfter\n540x1170\n50%"},
                                           StepCase{"Step50Odd", [](ScreenOptimizer& o) { o.ChangeResolution50(); },
                                                    1081, 2341, 541, 1171, "ResoAfter\n541x1171\n50%"},
                                           StepCase{"Normal", [](ScreenOptimizer& o) { o.ChangeResolutionNormal(); },
                                                    1080, 2340, 1080, 2340, "ResoAfter\n1080x2340\n100%"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenOptimizerTest, NormalRestoresTheStartingSizeAfterAnAutomaticChange) {
    Run(60.0);
    engine->Frame();
    optimizer->ChangeScreenResolution(5.0f);
    ExpectResolution(432, 936);
    optimizer->ChangeResolutionNormal();
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
}

// Each frame of a check smooths twice with the same step and counts it twice.
TEST_F(ScreenOptimizerTest, CheckingFrameSmoothsTwice) {
    const float step = 1.0f / 60.0f;
    Run(60.0);
    engine->Frame();
    EXPECT_FLOAT_EQ(optimizer->t, step);
    // Smoothing moves deltaTime a tenth of the way to the frame's length. The first step from zero
    // therefore leaves a tenth of it, and the rate reads far too high at first.
    EXPECT_FLOAT_EQ(optimizer->deltaTime, step * 0.1f);
    EXPECT_EQ(optimizer->fCount, 0);

    optimizer->CheckFPS();
    engine->Frame();
    EXPECT_FLOAT_EQ(optimizer->t, 3.0f * step);
    // From zero, n smoothing steps of the same length give step × (1 − 0.9^n).
    EXPECT_FLOAT_EQ(optimizer->deltaTime, step * (1.0f - std::pow(0.9f, 3.0f)));
    // With three steps from zero this is 60 / 0.271, about 221 frames a second.
    EXPECT_FLOAT_EQ(optimizer->fps, 1.0f / optimizer->deltaTime);
    EXPECT_EQ(optimizer->fCount, 1);
    // aFps is the sum of the samples and is divided by fCount only when the check ends. After one
    // sample the sum equals the rate itself.
    EXPECT_FLOAT_EQ(optimizer->aFps, optimizer->fps);
}

// A request does not restart the counted time. The 30 frames before it have counted 0.5 s, and 75
// checking frames at 2/60 s each add 2.5 s, which brings the count to about 3 s.
TEST_F(ScreenOptimizerTest, CheckAtHalfASecondOnASteadySixtySamplesForAboutOneAndAQuarterSeconds) {
    Run(60.0);
    engine->RunFrames(30);
    optimizer->CheckFPS();
    const int frames = FramesUntilDone(1000);
    EXPECT_NEAR(frames, 75, 1);  // 2.5 s of counted time at two steps a frame
    EXPECT_EQ(optimizer->fCount, frames);
    EXPECT_GE(optimizer->t, Tuning{}.fpsCheckSeconds);
    EXPECT_FALSE(optimizer->checkFPS);
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
}

// At 10 frames a second the smoothed rate ends the check a little above 10: 11 ÷ 30 is below 0.4.
TEST_F(ScreenOptimizerTest, SlowDeviceDropsToTheSmallestFactor) {
    Run(10.0);
    optimizer->CheckFPS();
    const int frames = FramesUntilDone(1000);
    // Starting from zero, 15 frames of two 0.1 s steps count 3 s. Those 30 smoothing steps leave
    // the rate at 10 / (1 - 0.9^30), about 10.4.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_GT(optimizer->fps, 10.0f);
    EXPECT_LT(optimizer->fps, 11.0f);
    ExpectResolution(432, 936);
}

// 200 frames have counted 3.3 s, which is already past the check's period when the request comes.
// The check still takes one sample before it ends.
TEST_F(ScreenOptimizerTest, CheckRequestedLateEndsOnItsFirstFrameWithOneSample) {
    Run(60.0);
    engine->RunFrames(200);
    optimizer->CheckFPS();
    engine->Frame();
    EXPECT_TRUE(optimizer->scrn);
    EXPECT_FALSE(optimizer->checkFPS);
    EXPECT_EQ(optimizer->fCount, 1);
}

TEST_F(ScreenOptimizerTest, OnlyTheFirstCheckRequestCounts) {
    Run(10.0);
    optimizer->CheckFPS();
    FramesUntilDone(1000);
    ASSERT_TRUE(optimizer->scrn);
    const int samples = optimizer->fCount;
    // Back to full size, so that a second automatic drop to 432x936 would show in the last line.
    optimizer->ChangeResolutionNormal();

    optimizer->CheckFPS();
    EXPECT_FALSE(optimizer->checkFPS);
    EXPECT_TRUE(optimizer->firstCheck);
    // Ten seconds of frames, several times the length of a check at this rate.
    engine->RunFrames(100);
    EXPECT_EQ(optimizer->fCount, samples);
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
}

TEST_F(ScreenOptimizerTest, SecondRequestBeforeTheEndChangesNothing) {
    Run(60.0);
    optimizer->CheckFPS();
    engine->RunFrames(10);
    const float counted = optimizer->t;
    optimizer->CheckFPS();
    engine->Frame();
    // One checking frame adds two steps. A request that restarted the check would have lost the
    // earlier count, and one that ran a second check beside it would have added more.
    EXPECT_FLOAT_EQ(optimizer->t, counted + 2.0f / 60.0f);
    EXPECT_EQ(optimizer->fCount, 11);
}

// After the change the smoothed rate still follows the frames, but no sample is taken.
TEST_F(ScreenOptimizerTest, DoneStateKeepsSmoothingWithoutSampling) {
    Run(60.0);
    engine->RunFrames(200);
    // More than the check's period has been counted by now, so this check ends in the next frame
    // and what follows runs in the done state.
    optimizer->CheckFPS();
    engine->Frame();
    const int samples = optimizer->fCount;
    const float counted = optimizer->t;
    engine->RunFrames(10);
    EXPECT_EQ(optimizer->fCount, samples);
    // One step a frame once the check is done, against two while it runs.
    EXPECT_FLOAT_EQ(optimizer->t, counted + 10.0f / 60.0f);
    EXPECT_TRUE(optimizer->scrn);
}

// The rate is low enough to drop the size to 432x936 if a check started by itself.
TEST_F(ScreenOptimizerTest, NoCheckWithoutARequest) {
    Run(10.0);
    engine->RunFrames(100);
    EXPECT_EQ(optimizer->fCount, 0);
    EXPECT_FALSE(optimizer->scrn);
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
}

TEST_F(ScreenOptimizerTest, PreloadEndsAfterOneFixedStep) {
    Run(60.0);
    engine::RoutineHandle preload = optimizer->StartRoutine(optimizer->Preload());
    EXPECT_TRUE(preload.IsRunning());
    // Read before any frame, so the loop stops after the first frame that runs a fixed step. A
    // rendered frame need not contain one, so a single Frame() would not do.
    const std::uint64_t steps = engine->GetTime().fixedStepCount;
    while (engine->GetTime().fixedStepCount == steps) engine->Frame();
    EXPECT_FALSE(preload.IsRunning());
}

// Needs no engine, since the registry is global. Adding, removing or reordering a registered field
// means changing this list too.
TEST(ScreenOptimizerFields, TableListsTheFieldsInDeclarationOrder) {
    const engine::ComponentRegistryEntry* entry = engine::ComponentRegistry::Global().Find("ScreenOptimizer");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Fields().NameList(),
              "scrWidth, scrHeight, checkFPS, firstCheck, deltaTime, t, fps, scrn, aFps, fCount, fpsText, avgFpsText, "
              "reso, resoAfter, batteryScale");
}

// In the template a label field holds the name of a child, and making the prefab turns it into a
// reference to that child's Text. Parsing can come before Run() because SetUp has already
// registered the components. No frame runs after the prefab is made, so t and checkFPS still hold
// the template's values.
TEST_F(ScreenOptimizerTest, TemplateSetsFieldsAndLabels) {
    engine::TemplateError error;
    engine::TemplateSource source;
    source.path = "Tests/Optimizer";
    const auto made = engine::TemplateParser::Parse(
        R"({"name": "Optimizer", "components": [{"type": "ScreenOptimizer",
             "fields": {"checkFPS": true, "t": 2.5, "fpsText": "Fps", "resoAfter": "After"}}],
            "children": [{"name": "Fps", "components": [{"type": "Text"}]},
                         {"name": "After", "components": [{"type": "Text"}]}]})",
        source, error);
    ASSERT_TRUE(made) << error.Message();
    Run(60.0);
    engine::Object* root = engine::Prefab::Instantiate(engine->GetScene(), *made);
    auto* fromTemplate = root->GetComponent<ScreenOptimizer>();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_TRUE(fromTemplate->checkFPS);
    EXPECT_FLOAT_EQ(fromTemplate->t, 2.5f);
    EXPECT_EQ(fromTemplate->fpsText.Get(), root->Find("Fps")->GetComponent<engine::Text>());
    EXPECT_EQ(fromTemplate->resoAfter.Get(), root->Find("After")->GetComponent<engine::Text>());
    // The template does not mention this label, so its reference stays empty.
    EXPECT_FALSE(fromTemplate->reso);
}

TEST_F(ScreenOptimizerTest, StartShowsTheStartingResolution) {
    Run(60.0);
    // Attached before the first frame, because the starting resolution is written then.
    const Labels labels = AttachLabels();
    engine->Frame();
    EXPECT_EQ(Shown(labels.start), "Resolution\n1080x2340");
    EXPECT_EQ(Shown(labels.after), "");
    EXPECT_EQ(Shown(labels.average), "");
}

// At 60 frames a second two smoothing steps from zero give 60 ÷ 0.19 = 315.8 frames a second.
TEST_F(ScreenOptimizerTest, RateLabelIsWrittenOnEverySmoothingStep) {
    Run(60.0);
    const Labels labels = AttachLabels();
    optimizer->CheckFPS();
    engine->Frame();
    EXPECT_EQ(Shown(labels.fps), "FPS: 316") << "one smoothing step would show FPS: 600";
    engine->RunFrames(200);
    optimizer->ChangeResolutionNormal();  // the done state smooths once a frame
    engine->Frame();
    // Compared through FpsText rather than with a fixed text: the rate comes down towards 60 from
    // above, and a float just over 60 would round up to 61.
    EXPECT_EQ(Shown(labels.fps), ScreenOptimizer::FpsText(optimizer->fps));
}

TEST_F(ScreenOptimizerTest, CheckEndShowsTheAverageAndTheNewResolution) {
    Run(10.0);
    const Labels labels = AttachLabels();
    optimizer->CheckFPS();
    FramesUntilDone(1000);
    const std::string prefix = "AVGFPS:\n";
    const std::string average = Shown(labels.average);
    ASSERT_EQ(average.substr(0, prefix.size()), prefix);
    // The shortest form that reads back as the same float.
    EXPECT_EQ(std::stof(average.substr(prefix.size())), optimizer->aFps / static_cast<float>(optimizer->fCount));
    // The first sample is 10 / 0.19, about 52.6, and the 15 samples average about 16.8. The size
    // follows the last smoothed rate of about 10.4 instead: the average would have given 17/30 of
    // the size, not 432x936. The automatic change also adds no percentage to its text, unlike the
    // fixed steps.
    EXPECT_GT(std::stof(average.substr(prefix.size())), 11.0f) << "the average includes the early, fast samples";
    EXPECT_EQ(Shown(labels.after), "ResoAfter\n432x936");
}

TEST_F(ScreenOptimizerTest, EmptyLabelsAreSkipped) {
    engine::LogCapture log;
    Run(10.0);
    // A child of the optimiser that no field refers to, to show that labels are reached only
    // through the fields and not searched for.
    TextRecorder* stray = Recorder("Unreferenced");
    optimizer->CheckFPS();
    FramesUntilDone(1000);
    // Together with the check above, these cover the places that write the average and after
    // labels while the references are empty.
    optimizer->ChangeResolutionTo75();
    optimizer->ChangeResolution50();
    optimizer->ChangeResolutionNormal();
    EXPECT_EQ(Shown(stray), "");
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0);
}

// The text is built while the table is being set up. That works without an engine because the text
// functions are static.
struct TextCase {
    std::string text;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << '"' << c.expected << '"'; }

class ScreenOptimizerTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScreenOptimizerTexts, DiagnosticText) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// Rates are rounded up, so 14.01 reads 15, and infinity is held at the largest int. The average
// keeps its fraction but drops a needless one, so 60.0 reads 60.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenOptimizerTexts,
    ::testing::Values(TextCase{ScreenOptimizer::FpsText(59.2f), "FPS: 60"},
                      TextCase{ScreenOptimizer::FpsText(60.0f), "FPS: 60"},
                      TextCase{ScreenOptimizer::FpsText(14.01f), "FPS: 15"},
                      TextCase{ScreenOptimizer::FpsText(std::numeric_limits<float>::infinity()), "FPS: 2147483647"},
                      TextCase{ScreenOptimizer::AverageText(59.5f), "AVGFPS:\n59.5"},
                      TextCase{ScreenOptimizer::AverageText(60.0f), "AVGFPS:\n60"},
                      TextCase{ScreenOptimizer::AverageText(14.2f), "AVGFPS:\n14.2"},
                      TextCase{ScreenOptimizer::ResolutionText(1080, 2340), "Resolution\n1080x2340"},
                      TextCase{ScreenOptimizer::ResolutionAfterText(540, 1170, ""), "ResoAfter\n540x1170"},
                      TextCase{ScreenOptimizer::ResolutionAfterText(810, 1755, "\n75%"), "ResoAfter\n810x1755\n75%"}),
    [](const auto& info) {
        std::string name = "case" + std::to_string(info.index) + "_";
        // Stops at the first colon or line break, so "FPS: 60" gives case0_FPS. The index keeps
        // equal beginnings apart.
        for (const char* c = info.param.expected; *c != '\0' && *c != ':' && *c != '\n'; ++c) {
            // The cast matters because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

}  // namespace

// The player's graphics quality, read from the record at start-up and followed at once after a change
// in the settings: the render resolution at start, after the change, and after the optimiser's own
// automatic change at a measured 15 fps (its rule gives half the size; only auto lets it through).
struct QualityCase {
    const char* name;
    int atStart;
    int changedTo;
    glm::ivec2 startSize;
    glm::ivec2 changedSize;
    glm::ivec2 afterRuleSize;
};

// Not built on ScreenOptimizerTest: the CoreTestWorld in the test body brings its own engine.
class ScreenOptimizerQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(ScreenOptimizerQuality, RecordAndSettingsChooseTheRenderResolution) {
    const QualityCase& c = GetParam();
    coretest::CoreTestWorld world;
    engine::Screen& screen = engine::Device::Instance().screen;
    screen.SetDisplaySize(PHONE_WIDTH, PHONE_HEIGHT);
    // The record has to be stored before the preload, which reads the quality from it.
    world.Preferences().SetString(UserData::KEY, R"({"RenderQuality":)" + std::to_string(c.atStart) + "}");
    GameManager& game = world.PlaceGameManager();
    auto* optimizer = game.GetObject().AddComponent<ScreenOptimizer>();
    // Set here so that the battery rows expect half the size whatever the field's default is.
    optimizer->batteryScale = 0.5f;
    ASSERT_TRUE(world.Preload(game));
    ASSERT_EQ(game.RenderQuality(), c.atStart);
    EXPECT_EQ(glm::ivec2(screen.Width(), screen.Height()), c.startSize) << "at start";
    // Quality changes only the size that is rendered, while the display keeps its own.
    EXPECT_EQ(glm::ivec2(screen.DisplayWidth(), screen.DisplayHeight()), glm::ivec2(PHONE_WIDTH, PHONE_HEIGHT));

    game.SetRenderQuality(c.changedTo);
    // The optimiser picks the new quality up within one frame; the setter alone is not expected to
    // have done it.
    world.Frames(1);
    EXPECT_EQ(optimizer->Quality(), c.changedTo);
    EXPECT_EQ(glm::ivec2(screen.Width(), screen.Height()), c.changedSize) << "after the change";

    // The rule gives 15/30 = 0.5 here. That is the same size as the battery scale gives, so the
    // rows ending in battery expect HALF before and after it.
    optimizer->ChangeScreenResolution(15.0f);
    EXPECT_EQ(glm::ivec2(screen.Width(), screen.Height()), c.afterRuleSize) << "after the optimiser's rule";
}

constexpr glm::ivec2 FULL{PHONE_WIDTH, PHONE_HEIGHT};
// Both sides are even, so the integer division is exact and agrees with the optimiser's rounding
// up.
constexpr glm::ivec2 HALF{PHONE_WIDTH / 2, PHONE_HEIGHT / 2};

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenOptimizerQuality,
    ::testing::Values(
        QualityCase{"AutoStaysAuto", UserData::QUALITY_AUTO, UserData::QUALITY_AUTO, FULL, FULL, HALF},
        QualityCase{"AutoToSharp", UserData::QUALITY_AUTO, UserData::QUALITY_SHARP, FULL, FULL, FULL},
        QualityCase{"AutoToBattery", UserData::QUALITY_AUTO, UserData::QUALITY_BATTERY, FULL, HALF, HALF},
        QualityCase{"SharpToAuto", UserData::QUALITY_SHARP, UserData::QUALITY_AUTO, FULL, FULL, HALF},
        QualityCase{"SharpToBattery", UserData::QUALITY_SHARP, UserData::QUALITY_BATTERY, FULL, HALF, HALF},
        QualityCase{"BatteryToSharp", UserData::QUALITY_BATTERY, UserData::QUALITY_SHARP, HALF, FULL, FULL},
        QualityCase{"BatteryToAuto", UserData::QUALITY_BATTERY, UserData::QUALITY_AUTO, HALF, FULL, HALF}),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.name); });

// Leaving sharp or battery for auto gives back what the optimiser had chosen meanwhile, and its fixed
// steps never lower a sharp picture.
TEST_F(ScreenOptimizerTest, AutoGetsBackTheOptimisersChoiceAndSharpRefusesItsSteps) {
    Run(60.0);
    engine->Frame();
    optimizer->ApplyQuality(UserData::QUALITY_SHARP);
    // Sharp keeps the picture at full size, but the step is still remembered. The 75% step below
    // replaces it, which is why auto then gives 810x1755 and not half.
    optimizer->ChangeResolution50();
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
    optimizer->ChangeResolutionTo75();
    ExpectResolution(PHONE_WIDTH, PHONE_HEIGHT);
    optimizer->ApplyQuality(UserData::QUALITY_AUTO);
    ExpectResolution(810, 1755);
    optimizer->ApplyQuality(UserData::QUALITY_BATTERY);
    // Taken from the starting size, not from the 75% in force before, which would give 405 wide.
    // batteryScale is left at its default here, and this line depends on that default being a
    // half.
    ExpectResolution(PHONE_WIDTH / 2, PHONE_HEIGHT / 2);
}

TEST_F(ScreenOptimizerTest, UnknownQualityRendersAsAutoAndSaysSo) {
    Run(60.0);
    engine->Frame();
    // Lowers the size first, so that an unknown quality falling back to full size would be
    // noticed.
    optimizer->ChangeResolution50();
    engine::LogCapture capture;
    optimizer->ApplyQuality(7);
    ExpectResolution(PHONE_WIDTH / 2, PHONE_HEIGHT / 2);
    EXPECT_EQ(capture.Count(engine::LogLevel::WARNING, "unknown graphics quality 7"), 1);
}
