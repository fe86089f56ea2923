// The world pop-up ("+75" over a sunk ship): its show over time, where it is drawn for the camera,
// what a template sets on it and how it ends; and the additive anchored move the flying coins use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/device/Device.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/WorldPopup.h"
#include "engine/ui/text/Text.h"

namespace engine {
namespace {

// Steps an engine frame by frame on a 540 x 960 screen and compares what a WorldPopup shows with
// figures worked out beside it. Pose tests ask PoseAt for a moment directly; the others publish a
// pop-up, run frames and read its label's position, scale and alpha, often against an unrestrained
// twin at the same point. Template tests build the pop-up from JSON instead. The last fixture
// needs no camera and checks that anchored moves add to a widget's position rather than set it.
// The screen settings are shared through Device, so the first fixture resets them after each test.
constexpr float EPS = 1e-3f;

// 540 x 960: half the reference, so one canvas unit is half a pixel. 60 frames a second.
class WorldPopups : public ::testing::Test {
protected:
    // The body runs after the member initialisers below, so scene is already bound and camera's
    // null is replaced here.
    WorldPopups() {
        Device::Instance().screen.SetDisplaySize(540, 960);
        Object* cameraObject = scene.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<Camera>();
    }
    // Device is one instance for the whole process: without the reset, the screen size or reduced
    // motion would carry over into later tests.
    ~WorldPopups() override { Device::Instance().Reset(); }

    // Following alone unless `keepInside`: the tests of the edges turn it on.
    WorldPopup* Popup(const glm::vec3& at, bool keepInside = false, float edgeMargin = 0.0f) {
        // Built detached so that the fields below are in place before Publish brings the object
        // into the scene. Callers that change a field afterwards do so before running a frame.
        Object* o = scene.CreateDetached("Reward");
        o->SetPosition(at);
        auto* popup = o->AddComponent<WorldPopup>();
        popup->duration = 1.0f;
        popup->rise = 200.0f;
        popup->worldOffset = {0, 2, 0};
        popup->keepInside = keepInside;
        popup->edgeMargin = edgeMargin;
        scene.Publish(o);
        return popup;
    }

    Engine engine;
    // Must stay below engine: members are initialised in order of declaration, and this reference
    // comes from it.
    Scene& scene = engine.GetScene();
    Camera* camera = nullptr;
};

TEST_F(WorldPopups, PopsRisesSettlesAndFadesOverItsDuration) {
    // Never attached to an object: PoseAt needs only the fields and the time passed in, so no
    // frame has to run.
    WorldPopup popup;
    popup.duration = 1.0f;
    popup.rise = 100.0f;
    popup.startScale = 0.5f;
    popup.peakScale = 1.5f;
    popup.endScale = 1.0f;
    popup.peakTime = 0.2f;
    popup.settleTime = 0.2f;
    popup.fadeIn = 0.1f;
    popup.fadeOut = 0.4f;
    struct Sample {
        float t;
        float scale;
        float alpha;
    };
    // The times follow from the fields. Fading in takes 0.1 s, so alpha is 0.5 at 0.05; the scale
    // peaks at 0.2 and settles at 0.2 + 0.2 = 0.4; fading out starts at 1.0 - 0.4 = 0.6, so 0.8 is
    // half way through it.
    const std::vector<Sample> samples = {
        {0.0f, 0.5f, 0.0f},  // starts small and clear
        {0.05f, -1, 0.5f},   // fading in
        {0.2f, 1.5f, 1.0f},  // at its peak
        {0.4f, 1.0f, 1.0f},  // settled
        {0.5f, 1.0f, 1.0f},  // fully seen until the fade-out begins
        {0.8f, 1.0f, 0.5f},  // half faded
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.t);
        WorldPopupPose pose = popup.PoseAt(s.t);
        // A negative scale marks a sample whose scale is not checked, as at 0.05, where it is
        // still growing towards the peak.
        if (s.scale >= 0) {
            EXPECT_NEAR(pose.scale, s.scale, EPS);
        }
        EXPECT_NEAR(pose.alpha, s.alpha, EPS);
    }
    // Starts below zero so that a rise of 0 at the first step passes the strict comparison.
    float before = -1.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.05f) {
        float rise = popup.PoseAt(t).rise;
        EXPECT_GT(rise, before) << "keeps rising at " << t;
        before = rise;
    }
    // An even rise would have reached only 25 of the 100 units by a quarter of the time.
    EXPECT_GT(popup.PoseAt(0.25f).rise, 50.0f) << "fast first";
    // Sampled just short of the end, since at exactly 1.0 the show is already over.
    EXPECT_NEAR(popup.PoseAt(0.999f).rise, 100.0f, 0.5f);
    EXPECT_EQ(popup.PoseAt(-0.01f).alpha, 0.0f) << "hidden during its delay";
    EXPECT_EQ(popup.PoseAt(1.0f).alpha, 0.0f) << "hidden once done";
}

TEST_F(WorldPopups, WithReducedMotionItDriftsShortAndDoesNotPop) {
    WorldPopup popup;
    popup.duration = 1.0f;
    popup.rise = 100.0f;
    popup.startScale = 0.5f;
    popup.peakScale = 1.5f;
    popup.endScale = 1.0f;
    // Taken before the setting changes, as PoseAt heeds reduced motion at the moment it is called.
    const float full = popup.PoseAt(0.999f).rise;
    Device::Instance().application.SetReducedMotion(true);
    // The scale stands at endScale from the first moment; with full motion it would be startScale,
    // 0.5, at time 0.
    for (float t : {0.0f, 0.1f, 0.2f, 0.5f}) EXPECT_FLOAT_EQ(popup.PoseAt(t).scale, 1.0f) << t;
    EXPECT_NEAR(popup.PoseAt(0.999f).rise, full * WorldPopup::REDUCED_RISE_SHARE, 0.5f);
    EXPECT_GT(popup.PoseAt(0.5f).alpha, 0.0f) << "still shown";
    Device::Instance().application.SetReducedMotion(false);
}

TEST_F(WorldPopups, FollowsItsWorldPointOnScreenAndRisesFromIt) {
    WorldPopup* popup = Popup({3, 0, 20});
    ASSERT_NE(popup->label.Get(), nullptr) << "made its own label";
    // The helper adds no canvas, so one found here was made by the pop-up itself.
    auto* canvas = popup->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->mode, CanvasMode::WORLD_FOLLOW);
    engine.RunFrames(30);  // 0.5 s
    auto* rect = popup->label->GetComponent<RectTransform>();
    // The point followed is the object's position plus worldOffset: (3, 0, 20) + (0, 2, 0).
    ScreenPoint seen = camera->WorldToScreenPoint(glm::vec3(3, 2, 20));
    // The rise is in canvas units and the screen position in pixels, hence the half. It is added
    // to y because screen y grows upwards.
    float risenPixels = popup->Pose().rise * 0.5f;
    EXPECT_GT(risenPixels, 0.0f);
    EXPECT_NEAR(rect->ScreenPosition().x, seen.x, EPS);
    EXPECT_NEAR(rect->ScreenPosition().y, seen.y + risenPixels, EPS);
    EXPECT_NEAR(popup->label->GetObject().LocalScale().x, popup->Pose().scale, EPS);
    EXPECT_NEAR(popup->label->alpha, popup->Pose().alpha, EPS);

    popup->GetObject().SetPosition({-4, 0, 30});  // the ship drifts: the label goes with it
    seen = camera->WorldToScreenPoint(glm::vec3(-4, 2, 30));
    // No frame has run since the object moved, so the label's screen position has to be worked out
    // from the object's present place when asked for.
    EXPECT_NEAR(rect->ScreenPosition().x, seen.x, EPS);
}

// Over a ship near an edge the whole show (largest scale, highest rise) stays edgeMargin inside the
// screen: the label is moved in, never cut; in the middle it stands where it would anyway.
TEST_F(WorldPopups, NearAnEdgeItIsMovedInsideTheScreenWhole) {
    struct Case {
        const char* where;
        glm::vec3 at;
        bool moved;
    };
    const glm::vec2 canvas(1080.0f, 1920.0f);
    const float margin = 60.0f;
    for (const Case& c : {Case{"middle", {0, 0, 20}, false}, Case{"left edge", {-7, 0, 20}, true},
                          Case{"right edge", {7, 0, 20}, true}, Case{"top edge", {0, 10, 20}, true},
                          Case{"bottom edge", {0, -16, 20}, true}, Case{"off the corner", {40, 40, 20}, true}}) {
        SCOPED_TRACE(c.where);
        WorldPopup* kept = Popup(c.at, true, margin);
        // The twin at the same point, without keepInside, shows where the label would stand if
        // nothing moved it.
        WorldPopup* free = Popup(c.at);
        bool differs = false;
        // Sixty frames cover the whole 1 s show, so the largest scale and the highest rise are
        // both met.
        for (int frame = 0; frame < 60; ++frame) {
            engine.RunFrames(1);
            const RectTransform* label = kept->label->GetComponent<RectTransform>();
            const RectTransform* loose = free->label->GetComponent<RectTransform>();
            // Pixel 270 becomes unit 540, the middle of the 1080-unit canvas.
            const glm::vec2 centre = label->ScreenPosition() / 0.5f;  // canvas units
            // Half the label at its current scale, so the allowed band, 60 to 1020 across and 60
            // to 1860 up, applies to its edges and not just its centre.
            const glm::vec2 half = kept->size * kept->label->GetObject().LocalScale().x * 0.5f;
            EXPECT_GE(centre.x - half.x, margin - EPS) << "frame " << frame;
            EXPECT_LE(centre.x + half.x, canvas.x - margin + EPS) << "frame " << frame;
            EXPECT_GE(centre.y - half.y, margin - EPS) << "frame " << frame;
            EXPECT_LE(centre.y + half.y, canvas.y - margin + EPS) << "frame " << frame;
            // Once set it stays set: a moved case needs one frame more than half a pixel apart,
            // while the middle case must stay together on all sixty.
            differs = differs || glm::length(label->ScreenPosition() - loose->ScreenPosition()) > 0.5f;
        }
        EXPECT_EQ(differs, c.moved);
        scene.Destroy(&kept->GetObject());
        scene.Destroy(&free->GetObject());
        // Lets a frame pass after the destruction, before the next case puts up its own pair.
        engine.RunFrames(1);
    }
}

// A pop-up with keepClear never covers a KeepClear area: every frame of its show stands off the
// rectangle the marked mesh takes on screen, and inside the screen's margin, whichever way it had to
// go; one far from the area, or over an area switched off, stays where it would be.
TEST_F(WorldPopups, WithKeepClearItIsMovedOffAMarkedMesh) {
    auto box = std::make_shared<Mesh>(Primitives::Box(), "box");
    Object* marked = scene.CreateObject("Fortress");
    marked->SetLocalScale({6, 4, 2});
    marked->AddComponent<MeshRenderer>()->mesh = box;
    KeepClear* area = marked->AddComponent<KeepClear>();
    area->margin = 10.0f;
    struct Case {
        const char* where;
        glm::vec3 mark, at;
        bool on;
        bool moved;
    };
    const float margin = 60.0f;
    for (const Case& c : {Case{"over the middle", {0, 1, 20}, {0, 0, 20}, true, true},
                          Case{"at its left end", {0, 1, 20}, {-2.5f, 0, 20}, true, true},
                          Case{"under the top edge", {0, 9, 20}, {0, 8, 20}, true, true},
                          Case{"far from it", {0, 1, 20}, {0, -12, 20}, true, false},
                          Case{"over it switched off", {0, 1, 20}, {0, 0, 20}, false, false}}) {
        SCOPED_TRACE(c.where);
        marked->SetPosition(c.mark);
        area->SetEnabled(c.on);
        WorldPopup* kept = Popup(c.at, true, margin);
        kept->keepClear = true;
        // This twin has keepInside and the same margin, so a difference can come only from
        // keepClear, even under the top edge where both may be pushed in.
        WorldPopup* free = Popup(c.at, true, margin);
        // keepClear was set after publishing, so the show is started afresh with it on.
        kept->Play();
        bool differs = false;
        for (int frame = 0; frame < 60; ++frame) {
            engine.RunFrames(1);
            UiRect clear;
            // Asked for again each frame, in the canvas units the label is measured in. It must
            // succeed for the switched-off case too: there the area still has a rectangle, but the
            // pop-up pays it no heed.
            ASSERT_TRUE(area->AreaOn(*camera, kept->GetComponent<Canvas>()->Geometry(), clear));
            const RectTransform* label = kept->label->GetComponent<RectTransform>();
            const glm::vec2 centre = label->ScreenPosition() / 0.5f;  // canvas units
            const glm::vec2 half = kept->size * kept->label->GetObject().LocalScale().x * 0.5f;
            // Two rectangles are apart as soon as they are separated along one axis, so clearing
            // any one of the four sides is enough.
            const bool off = centre.x + half.x <= clear.x + EPS || centre.x - half.x >= clear.XMax() - EPS ||
                             centre.y + half.y <= clear.y + EPS || centre.y - half.y >= clear.YMax() - EPS;
            // The far case is held to this too, although its label never moves; only the
            // switched-off area may be covered.
            if (c.on) {
                EXPECT_TRUE(off) << "frame " << frame << ": the label at " << centre.x << ", " << centre.y;
            }
            EXPECT_GE(centre.x - half.x, margin - EPS) << "frame " << frame;
            EXPECT_LE(centre.x + half.x, 1080.0f - margin + EPS) << "frame " << frame;
            EXPECT_GE(centre.y - half.y, margin - EPS) << "frame " << frame;
            EXPECT_LE(centre.y + half.y, 1920.0f - margin + EPS) << "frame " << frame;
            differs = differs || glm::length(label->ScreenPosition() -
                                             free->label->GetComponent<RectTransform>()->ScreenPosition()) > 0.5f;
        }
        EXPECT_EQ(differs, c.moved);
        scene.Destroy(&kept->GetObject());
        scene.Destroy(&free->GetObject());
        engine.RunFrames(1);
    }
}

TEST_F(WorldPopups, EndsHiddenOrDestroyedAndReplaysFromTheStart) {
    WorldPopup* kept = Popup({0, 0, 10});
    WorldPopup* gone = Popup({0, 0, 12});
    gone->destroyWhenDone = true;
    // Set after publishing and without a new Play, yet it counts, as the hidden label below shows.
    // The show now ends at 0.25 + 1.0 = 1.25 s, or 75 frames.
    kept->delay = 0.25f;
    engine.RunFrames(10);
    EXPECT_EQ(kept->label->alpha, 0.0f) << "still in its delay";
    engine.RunFrames(60);  // 1.17 s: the destroyed one's 1 s is over, the delayed one's is not
    EXPECT_TRUE(kept->IsPlaying());
    // Counts the one kept: it outlives its show and is merely hidden, which is what lets it be
    // replayed below.
    EXPECT_EQ(scene.CountObjectsOfType<WorldPopup>(), 1) << "the other destroyed itself";
    engine.RunFrames(6);  // 1.27 s
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_EQ(kept->label->alpha, 0.0f);
    kept->SetText("+125");
    kept->Play();
    // A third of a second, longer than the 0.25 s delay, so the label is visible even if the delay
    // runs again.
    engine.RunFrames(20);
    EXPECT_TRUE(kept->IsPlaying());
    EXPECT_EQ(kept->label->text, "+125");
    EXPECT_GT(kept->label->alpha, 0.0f);
}

TEST_F(WorldPopups, ATemplateSetsTheTextAndItsLook) {
    ComponentRegistry registry;
    registry.Register<WorldPopup>();
    registry.Register<Canvas>();
    registry.Register<Text>();
    registry.Register<RectTransform>();
    TemplateSource source;
    source.path = "Prefabs/VFX/AddMoney";
    source.registry = &registry;
    TemplateError error;
    auto effect = TemplateParser::Parse(R"({"components": [{"type": "WorldPopup", "fields": {
        "text": "+75", "colour": "#FFD040", "outlineColour": "#5A3000", "fontSize": 90, "rise": 240,
        "duration": 1.5, "worldOffset": [0, 3, 0], "sortOrder": 4}}]})",
                                        source, error);
    ASSERT_NE(effect, nullptr) << error.Message();
    // No frame is run after this, so the label, its look and the canvas must all be ready when the
    // instance is returned.
    Object* root = Prefab::Instantiate(scene, *effect);
    auto* popup = root->GetComponent<WorldPopup>();
    ASSERT_NE(popup, nullptr);
    const Text* label = popup->label.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+75");
    EXPECT_NEAR(label->color.x, 1.0f, EPS);
    EXPECT_NEAR(label->color.y, 0xD0 / 255.0f, EPS);
    // The template names no effect: giving an outline colour is enough to get the outline.
    EXPECT_EQ(label->effect, TextEffect::OUTLINE);
    EXPECT_NEAR(label->effectColor.x, 0x5A / 255.0f, EPS);
    EXPECT_EQ(label->fontSize, 90.0f);
    EXPECT_EQ(label->alignH, TextAlignH::CENTER);
    auto* canvas = root->GetComponent<Canvas>();
    // The template lists no Canvas, so these values were handed on from the pop-up's own fields.
    EXPECT_EQ(canvas->worldOffset, glm::vec3(0, 3, 0));
    EXPECT_EQ(canvas->sortOrder, 4);
    EXPECT_TRUE(popup->IsPlaying()) << "plays on awake";
}

TEST_F(WorldPopups, ALabelOfTheTemplatesOwnKeepsItsLookAndTakesTheText) {
    ComponentRegistry registry;
    registry.Register<WorldPopup>();
    registry.Register<Text>();
    registry.Register<RectTransform>();
    TemplateSource source;
    source.registry = &registry;
    TemplateError error;
    // "Label:Text" points the field at the Text on the child called Label. The pop-up's red and
    // the label's green differ on purpose, to tell whose colour wins.
    auto effect = TemplateParser::Parse(R"({"components": [
        {"type": "WorldPopup", "fields": {"text": "+HP", "colour": "#FF0000", "label": "Label:Text"}}],
        "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"color": "#00FF00", "fontSize": 50}}]}]})",
                                        source, error);
    ASSERT_NE(effect, nullptr) << error.Message();
    Object* root = Prefab::Instantiate(scene, *effect);
    ASSERT_EQ(root->Children().size(), 1u) << "no second label made";
    const Text* label = root->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(root->GetComponent<WorldPopup>()->label.Get(), label);
    EXPECT_EQ(label->text, "+HP");
    EXPECT_EQ(label->color, glm::vec4(0, 1, 0, 1)) << "its own colour, not the pop-up's";
    EXPECT_EQ(label->fontSize, 50.0f);
    engine.RunFrames(20);
    EXPECT_GT(label->alpha, 0.0f) << "it is the one that shows";
    EXPECT_GT(label->GetObject().LocalPosition().y, 0.0f) << "and rises";
}

// The win screen's coins: each payout moves a coin by an offset from wherever it stands.
class AnchorMoveBy : public ::testing::Test {
protected:
    RectTransform* Coin(glm::vec2 at) {
        Object* o = engine.GetScene().CreateObject("Coin");
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchoredPosition = at;
        return rect;
    }
    Engine engine;
};

TEST_F(AnchorMoveBy, LandsOnWhereItWasPlusTheOffsetAndAgainFromThere) {
    RectTransform* coin = Coin({10, 20});
    // OUT_BACK overshoots its goal before settling, so the check on the way asks only that the
    // coin has moved, not that it lies between start and end.
    UiTweens::AnchorMoveBy(coin, {100, -50}, 0.25f).SetEase(Ease::OUT_BACK);
    engine.RunFrames(8);
    EXPECT_NE(coin->anchoredPosition, glm::vec2(10, 20));
    engine.RunFrames(10);
    // The move takes 15 frames and 18 have run. The comparison is exact: 10 + 100 and 20 - 50,
    // with no overshoot left behind.
    EXPECT_EQ(coin->anchoredPosition, glm::vec2(110, -30));
    UiTweens::AnchorMoveBy(coin, {100, -50}, 0.25f);
    engine.RunFrames(20);
    EXPECT_EQ(coin->anchoredPosition, glm::vec2(210, -80)) << "the second payout starts where the first ended";
}

TEST_F(AnchorMoveBy, CombinesWithOtherMovesAndWithCode) {
    RectTransform* coin = Coin({0, 0});
    UiTweens::AnchorMoveBy(coin, {100, 0}, 0.25f);
    UiTweens::AnchorMoveBy(coin, {0, 40}, 0.5f);
    engine.RunFrames(6);
    // Six frames are 0.1 s, so both moves are still under way. A move that wrote absolute
    // positions would wipe out this shift, or the other move's share; adding only its own progress
    // gives 100 + 1000 = 1100.
    coin->anchoredPosition.x += 1000;  // the layout moved it meanwhile
    engine.RunFrames(40);
    EXPECT_NEAR(coin->anchoredPosition.x, 1100.0f, EPS);
    EXPECT_NEAR(coin->anchoredPosition.y, 40.0f, EPS);
}

TEST_F(AnchorMoveBy, AKilledMoveStopsWhereItIsAndANullWidgetMovesNothing) {
    RectTransform* coin = Coin({0, 0});
    Tween move = UiTweens::AnchorMoveBy(coin, {0, 100}, 1.0f).SetEase(Ease::LINEAR);
    engine.RunFrames(30);
    move.Kill();
    // About half of a linear 1 s move, so near 50; the bounds leave room for a few frames either
    // way.
    float stopped = coin->anchoredPosition.y;
    EXPECT_GT(stopped, 20.0f);
    EXPECT_LT(stopped, 80.0f);
    // Long enough for the move to have finished had it still been running.
    engine.RunFrames(60);
    EXPECT_EQ(coin->anchoredPosition.y, stopped);
    // A null widget still gives back a Tween that can be asked about, one that is not playing.
    EXPECT_FALSE(UiTweens::AnchorMoveBy(nullptr, {1, 1}, 0.1f).IsPlaying());
}

}  // namespace
}  // namespace engine
