// The UI's tween kinds: each moves its value through the frame's tween pass, lands exactly on its
// end value whatever the ease, and belongs to its widget (killed with it, dead once it is gone).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Slider.h"

namespace engine {
namespace {

// One kind: starts its tween on a fresh widget and reads the value it moves.
struct TweenKind {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores, as gtest demands of parameter names.
    const char* name;
    std::function<Tween(Object&)> start;
    std::function<float(Object&)> read;
    // Must match what Widget() leaves in place, because the test first asserts that the fresh
    // widget reads this value.
    float from;
    // Compared with exact equality after the tween, so it has to be the very float passed to the
    // tween in start; a rounded variant would fail.
    float to;
};

struct KindAndEase {
    TweenKind kind;
    Ease ease;
};

// gtest finds this by argument-dependent lookup and uses it to print a failing parameter; without
// it the case would be shown as raw bytes.
void PrintTo(const KindAndEase& c, std::ostream* out) { *out << c.kind.name << " " << Easing::Name(c.ease); }

class UiTweenKinds : public ::testing::TestWithParam<KindAndEase> {
protected:
    // A widget with every component a kind may move; the image starts half filled and faded.
    Object* Widget() {
        Object* o = engine.GetScene().CreateObject("Widget");
        o->AddComponent<RectTransform>()->anchoredPosition = {10, 20};
        auto* image = o->AddComponent<UiImage>();
        image->type = ImageType::FILLED;
        image->fillAmount = 0.5f;
        image->alpha = 0.25f;
        o->AddComponent<UiGroup>();
        o->AddComponent<Slider>()->value = 0.1f;
        return o;
    }
    // gtest builds a new fixture for each case, so no tween or widget carries over from one kind
    // or ease to the next.
    Engine engine;
};

TEST_P(UiTweenKinds, LandsExactlyOnItsEndValue) {
    const TweenKind& kind = GetParam().kind;
    Object* widget = Widget();
    // Stops here if the set-up and the table disagree, since the midway checks below mean nothing
    // from a wrong start.
    ASSERT_FLOAT_EQ(kind.read(*widget), kind.from);
    Tween tween = kind.start(*widget).SetEase(GetParam().ease);
    engine.RunFrames(9);  // 0.15 s of 0.35
    const float midway = kind.read(*widget);
    EXPECT_NE(midway, kind.from) << "moving";
    EXPECT_NE(midway, kind.to) << "not there yet";
    EXPECT_TRUE(tween.IsPlaying());
    // Makes 22 frames in all, about 0.367 s, so the 0.35 s tween (21 frames) has just ended.
    engine.RunFrames(13);
    // Exact equality on purpose: an ease evaluated at its end may miss 1 by a rounding error, and
    // that error must not reach the widget.
    EXPECT_EQ(kind.read(*widget), kind.to);
    EXPECT_FALSE(tween.IsPlaying());
    engine.RunFrames(5);
    EXPECT_EQ(kind.read(*widget), kind.to) << "stays";
}

TweenKind Fill() {
    // Short of full, so an overshooting ease is not held at the end on the way.
    return {"fill", [](Object& o) { return UiTweens::Fill(o.GetComponent<UiImage>(), 0.9f, 0.35f); },
            [](Object& o) { return o.GetComponent<UiImage>()->FillAmount(); }, 0.5f, 0.9f};
}
TweenKind ImageAlpha() {
    return {"image_alpha", [](Object& o) { return UiTweens::Alpha(o.GetComponent<UiImage>(), 0.9f, 0.35f); },
            [](Object& o) { return o.GetComponent<UiImage>()->Alpha(); }, 0.25f, 0.9f};
}
// Widget() sets nothing on the UiGroup, so the start of 1 is the component's own default. This is
// also the kind that runs down to zero.
TweenKind GroupAlpha() {
    return {"group_alpha", [](Object& o) { return UiTweens::Alpha(o.GetComponent<UiGroup>(), 0.0f, 0.35f); },
            [](Object& o) { return o.GetComponent<UiGroup>()->Alpha(); }, 1.0f, 0.0f};
}
TweenKind SliderValue() {
    return {"slider_value", [](Object& o) { return UiTweens::Value(o.GetComponent<Slider>(), 0.7f, 0.35f); },
            [](Object& o) { return o.GetComponent<Slider>()->Value(); }, 0.1f, 0.7f};
}
TweenKind AnchorMoveX() {
    return {"anchor_move_x",
            [](Object& o) { return UiTweens::AnchorMoveX(o.GetComponent<RectTransform>(), -22.6f, 0.35f); },
            [](Object& o) { return o.GetComponent<RectTransform>()->anchoredPosition.x; }, 10.0f, -22.6f};
}
TweenKind AnchorMoveY() {
    return {"anchor_move_y",
            [](Object& o) { return UiTweens::AnchorMoveY(o.GetComponent<RectTransform>(), 333.3f, 0.35f); },
            [](Object& o) { return o.GetComponent<RectTransform>()->anchoredPosition.y; }, 20.0f, 333.3f};
}
// Folds x and y into one float so the single-value test covers both: 10 * 1000 + 20 = 10020 at the
// start and 22.5 * 1000 - 7.1 = 22492.9 at the end. Floats of that size are 1/512 apart, so a y
// error well below a thousandth can be rounded away.
TweenKind AnchorMoveBoth() {
    return {"anchor_move",
            [](Object& o) {
                return UiTweens::AnchorMove(o.GetComponent<RectTransform>(), {22.5f, -7.1f}, 0.35f);
            },
            [](Object& o) {
                const glm::vec2 p = o.GetComponent<RectTransform>()->anchoredPosition;
                return p.x * 1000.0f + p.y;  // both axes in one number: each must land
            },
            10.0f * 1000.0f + 20.0f, 22.5f * 1000.0f - 7.1f};
}

TEST(UiWidgetTweenTest, ScreenMoveLandsThePivotOnTheScreenPointThroughTurnedParents) {
    Engine engine;
    Object* canvas = engine.GetScene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* panel = engine.GetScene().CreateObject("Panel", canvas);
    panel->AddComponent<RectTransform>()->sizeDelta = {500, 300};
    // The turn makes the coin's anchored axes differ from the screen's. A move that only scaled or
    // shifted the screen point into the parent's space would land beside the counter.
    panel->SetLocalEulerAngles({0, 0, 25});
    Object* coin = engine.GetScene().CreateObject("Coin", panel);
    auto* rect = coin->AddComponent<RectTransform>();
    rect->anchoredPosition = {-100, 40};
    const glm::vec2 counter{400.25f, 1000.5f};
    UiTweens::ScreenMove(rect, counter, 0.5f).SetEase(Ease::IN_BACK);
    // 10 of the tween's 30 frames; the later 25 bring it to 35, past its end.
    engine.RunFrames(10);
    EXPECT_GT(glm::distance(rect->ScreenPosition(), counter), 5.0f) << "on its way";
    engine.RunFrames(25);
    // A tolerance here, unlike the single-value kinds, because the point goes through the rotated
    // parent's transform and back in float arithmetic.
    EXPECT_NEAR(rect->ScreenPosition().x, counter.x, 1e-2f);
    EXPECT_NEAR(rect->ScreenPosition().y, counter.y, 1e-2f);
}

// Crosses the seven kinds with four eases, 28 cases. The back and elastic eases leave the range
// between start and end on the way, which is where an inexact landing would show.
std::vector<KindAndEase> Cases() {
    std::vector<KindAndEase> cases;
    for (const TweenKind& kind :
         {Fill(), ImageAlpha(), GroupAlpha(), SliderValue(), AnchorMoveX(), AnchorMoveY(), AnchorMoveBoth()})
        for (Ease ease : {Easing::DEFAULT, Ease::LINEAR, Ease::OUT_BACK, Ease::IN_OUT_ELASTIC})
            cases.push_back({kind, ease});
    return cases;
}

// Names must be unique within the suite, so Easing::DEFAULT has to differ from the three eases
// listed beside it in Cases().
INSTANTIATE_TEST_SUITE_P(Cases, UiTweenKinds, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.kind.name) + "_" + Easing::Name(info.param.ease);
});

TEST(UiWidgetTweenTest, FillTweensAreKilledWithTheirImageAndDieWithIt) {
    Engine engine;
    auto* image = engine.GetScene().CreateObject("Reload")->AddComponent<UiImage>();
    image->SetFillAmount(1.0f);
    UiTweens::Fill(image, 0.0f, 1.5f).SetEase(Ease::LINEAR);
    UiTweens::Alpha(image, 0.0f, 1.5f);
    // 45 frames are 0.75 s, half of the 1.5 s linear run, so the fill has gone from 1 to about
    // 0.5. One frame moves it by about 0.011, which the 0.02 tolerance below covers.
    engine.RunFrames(45);
    // Both tweens count because each has the image component as its target.
    EXPECT_EQ(Tween::KillTarget(image), 2);
    const float stopped = image->FillAmount();
    EXPECT_NEAR(stopped, 0.5f, 0.02f);
    engine.RunFrames(10);
    EXPECT_EQ(image->FillAmount(), stopped) << "stopped where it was";

    bool completed = false;
    UiTweens::Fill(image, 1.0f, 0.5f).OnComplete([&] { completed = true; });
    // Destroys the widget before the new tween has run a frame. The image pointer must not be used
    // after this.
    engine.GetScene().Destroy(&image->GetObject());
    engine.RunFrames(60);  // an access to the gone image would be caught by the sanitizer build
    EXPECT_FALSE(completed) << "a tween whose widget is gone ends untouched";
}

TEST(UiWidgetTweenTest, SliderTweenRunsTheChangeListenersAndHoldsAtTheEnds) {
    Engine engine;
    auto* slider = engine.GetScene().CreateObject("Bar")->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // Aims past the slider's upper end of 1. The run takes 15 frames, and the 30 below leave time
    // for it to finish.
    UiTweens::Value(slider, 1.5f, 0.25f).SetEase(Ease::LINEAR);
    engine.RunFrames(30);
    // Must be an assertion that stops the test: back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0f) << "values beyond the end are held there";
    EXPECT_EQ(slider->Value(), 1.0f);
}

TEST(UiWidgetTweenTest, NoWidgetGivesAnInertHandleAndAWarning) {
    Engine engine;
    // Has to exist before the call below, as the warning is logged while the tween is being made.
    LogCapture log;
    Tween tween = UiTweens::Fill(nullptr, 1.0f, 0.3f);
    // Callers chain settings without checking the handle, so these must be harmless on an inert
    // one.
    tween.SetEase(Ease::LINEAR).SetDelay(0.1f);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "no widget"), 1);
    // Delay and duration would add up to 0.4 s, 24 frames; running 30 gives anything wrongly
    // scheduled for the null image time to act.
    engine.RunFrames(30);
}

}  // namespace
}  // namespace engine
