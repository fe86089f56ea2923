// Where widgets end up: nested anchors against the canvas, the object's own offset, rotation and
// scale, screen positions, draw order and what groups and activation do to the frame's batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

constexpr float EPS = 1e-3f;

// Uses EXPECT rather than ASSERT for the four fields, so one failure shows the whole wrong
// rectangle and the test goes on. The label marks which check failed, since the reported location
// is always inside this helper.
void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.width, expected.width, EPS) << what;
    EXPECT_NEAR(actual.height, expected.height, EPS) << what;
}

// A 540 x 960 screen: half the reference, so one canvas unit is half a pixel.
class UiWidgetLayout : public ::testing::Test {
protected:
    // The display size lives in the Device singleton, not in the engine, so it has to be set here
    // for each test. The members are already constructed when this body runs, which is why scene
    // can be used.
    UiWidgetLayout() {
        Device::Instance().screen.SetDisplaySize(540, 960);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Puts the singleton back, or the 540 x 960 display would carry over into later tests of the
    // same process.
    ~UiWidgetLayout() override { Device::Instance().Reset(); }

    // The image has no sprite and draws as one plain quad of 4 vertices. Tests rely on that when
    // they count vertices or read one colour per widget. RectSpec values are given as anchorMin,
    // anchorMax, pivot, anchored position and size delta; the size delta is added to the span
    // between the anchors.
    Object* Widget(const std::string& name, Object* parent, const RectSpec& layout,
                   glm::vec4 colour = glm::vec4(1.0f)) {
        Object* o = scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->SetSpec(layout);
        o->AddComponent<UiImage>()->color = colour;
        return o;
    }
    // The panel the nested cases hang off: stretched to 10..90 % x 20..80 % of the canvas, 20 x 40
    // smaller, moved 10 right: (128, 404) 844 x 1112 in canvas units.
    Object* Panel() { return Widget("Panel", canvas, {{0.1f, 0.2f}, {0.9f, 0.8f}, {0.5f, 0.5f}, {10, 0}, {-20, -40}}); }

    // Starts from a fresh batch on each call, so a test can change the scene and build again
    // without quads left from the call before. No engine frame is run, so changes must show up in
    // the batch at once.
    UiBatch Build() {
        UiBatch batch;
        UiSystem::Of(engine).BuildBatch(batch);
        return batch;
    }
    // Colours of the batch's quads (4 vertices each) in order, as 0..255 red, green, blue, alpha.
    static std::vector<glm::u8vec4> QuadColours(const UiBatch& batch) {
        // Reads the first vertex of each quad only, which is enough because a widget here has one
        // colour. This holds only for batches made purely of quads.
        std::vector<glm::u8vec4> out;
        for (std::size_t i = 0; i < batch.Vertices().size(); i += 4) out.push_back(batch.Vertices()[i].color);
        return out;
    }

    // Declared before scene, which is a reference into it; swapping the two would bind the
    // reference to an engine not yet constructed.
    Engine engine;
    Scene& scene = engine.GetScene();
    Object* canvas = nullptr;
};

TEST_F(UiWidgetLayout, CanvasIsTheReferenceScaledToTheScreen) {
    const UiCanvas geometry = canvas->GetComponent<Canvas>()->Geometry();
    EXPECT_FLOAT_EQ(geometry.Scale(), 0.5f);
    ExpectRect(Panel()->GetComponent<RectTransform>()->Rect(), {128, 404, 844, 1112}, "panel");
}

// The localOffset is the object's own local position, applied on top of the anchored position in
// the layout. Expected values are worked out by hand from the panel's rectangle, (128, 404) 844 x
// 1112.
struct NestedCase {
    const char* name;
    RectSpec layout;
    glm::vec2 localOffset;
    UiRect expected;  // canvas units
};

class UiNestedAnchors : public UiWidgetLayout, public ::testing::WithParamInterface<NestedCase> {};

// Checks the same rectangle twice: as the RectTransform reports it in canvas units, and as the
// corners that reach the batch in pixels.
TEST_P(UiNestedAnchors, ChildResolvesAgainstItsParentsRect) {
    Object* child = Widget("Child", Panel(), GetParam().layout);
    child->SetLocalPosition({GetParam().localOffset, 0.0f});
    auto* rect = child->GetComponent<RectTransform>();
    ExpectRect(rect->Rect(), GetParam().expected, "canvas units");

    const UiBatch batch = Build();
    // Two quads: the panel's vertices 0 to 3 come first as it is the parent, then the child's 4 to
    // 7. Within the child's quad, vertex 4 is the lower left corner and vertex 6 the opposite one.
    ASSERT_EQ(batch.Vertices().size(), 8u);
    const UiRect& e = GetParam().expected;
    EXPECT_NEAR(batch.Vertices()[4].position.x, e.x * 0.5f, EPS) << "drawn in screen pixels";
    EXPECT_NEAR(batch.Vertices()[4].position.y, e.y * 0.5f, EPS);
    EXPECT_NEAR(batch.Vertices()[6].position.x, (e.x + e.width) * 0.5f, EPS);
    EXPECT_NEAR(batch.Vertices()[6].position.y, (e.y + e.height) * 0.5f, EPS);
}

// In the top right case the panel's corner is (972, 1516). Moving by (-10, -10) puts the child's
// pivot, its own top right corner, at (962, 1506), and taking off 200 x 100 gives (762, 1406). In
// the last case the pivot lands on (428, 704); with pivot (1, 0.5) the rectangle starts a full
// width left and half a height below, at (328, 674).
INSTANTIATE_TEST_SUITE_P(Cases, UiNestedAnchors,
                         ::testing::Values(NestedCase{"centred_fixed_size",
                                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
                                                      {0, 0},
                                                      {500, 935, 100, 50}},
                                           NestedCase{"pinned_to_the_top_right_corner",
                                                      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}},
                                                      {0, 0},
                                                      {762, 1406, 200, 100}},
                                           NestedCase{"stretched_with_padding",
                                                      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
                                                      {0, 0},
                                                      {148, 424, 804, 1072}},
                                           NestedCase{"stretched_along_the_bottom",
                                                      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 80}},
                                                      {0, 0},
                                                      {128, 424, 844, 80}},
                                           NestedCase{"stretched_share_of_the_parent",
                                                      {{0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                                      {0, 0},
                                                      {339, 960, 422, 556}},
                                           NestedCase{"local_position_moves_it_further",
                                                      {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 100}},
                                                      {10, 20},
                                                      {143, 429, 100, 100}},
                                           NestedCase{"pivot_picks_the_anchored_point",
                                                      {{0, 0}, {0, 0}, {1, 0.5f}, {300, 300}, {100, 60}},
                                                      {0, 0},
                                                      {328, 674, 100, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Half covers the left 100 x 100 of the corner widget. The plain object passes that rectangle on
// unchanged, so Inner, 50 smaller both ways about the centre, starts 25 further in at (787, 1431).
TEST_F(UiWidgetLayout, GrandchildResolvesThroughEveryLevel) {
    Object* corner = Widget("Corner", Panel(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
    Object* half = Widget("Half", corner, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}});
    ExpectRect(half->GetComponent<RectTransform>()->Rect(), {762, 1406, 100, 100}, "left half of the corner");
    Object* plain = scene.CreateObject("NoRectTransform", half);
    Object* inner = Widget("Inner", plain, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-50, -50}});
    ExpectRect(inner->GetComponent<RectTransform>()->Rect(), {787, 1431, 50, 50},
               "an object without a RectTransform fills its parent");
}

TEST_F(UiWidgetLayout, RotationAndScaleTurnChildrenAboutTheParentsPivot) {
    // A 400 x 200 panel centred on (540, 960), turned a quarter to the left, a child on its right end.
    Object* panel = Widget("Panel", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    // The tip's pivot sits 200 units right of the panel's pivot. A quarter turn makes that 200
    // units up, so it is seen at canvas (540, 1160), which is pixel (270, 580).
    panel->SetLocalEulerAngles({0, 0, 90});
    Object* tip = Widget("Tip", panel, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {20, 20}});
    auto* tipRect = tip->GetComponent<RectTransform>();
    EXPECT_NEAR(tipRect->ScreenPosition().x, 540 * 0.5f, EPS);
    EXPECT_NEAR(tipRect->ScreenPosition().y, (960 + 200) * 0.5f, EPS) << "the right end now points up";

    panel->SetLocalEulerAngles({0, 0, 0});
    // With the rotation cleared, the 200 units to the tip shrink to 100 by the x scale. The y
    // scale changes nothing, because the tip is level with the pivot.
    panel->SetLocalScale({0.5f, 2.0f, 1.0f});
    EXPECT_NEAR(tipRect->ScreenPosition().x, (540 + 100) * 0.5f, EPS);
    EXPECT_NEAR(tipRect->ScreenPosition().y, 960 * 0.5f, EPS);

    // A zero x scale cannot be inverted to bring a pointer position back into the panel. Pixel
    // (270, 480) is the panel's own pivot, so the ray is aimed straight at the flattened panel and
    // must still find nothing.
    panel->SetLocalScale({0.0f, 1.0f, 1.0f});
    EXPECT_EQ(UiSystem::Of(engine).Raycast({270, 480}).graphic, nullptr) << "scaled to nothing: never hit";
}

TEST_F(UiWidgetLayout, SetScreenPositionPutsThePivotThereUnderTurnedAndScaledParents) {
    Object* panel = Panel();
    // A turn combined with unequal scales mixes x and y, so the setter has to undo the full parent
    // transform; dividing by the canvas scale alone would miss the target.
    panel->SetLocalEulerAngles({0, 0, 30});
    panel->SetLocalScale({1.5f, 0.8f, 1.0f});
    Object* marker = Widget("Marker", panel, {{0.2f, 0.7f}, {0.2f, 0.7f}, {0.5f, 0}, {0, 0}, {50, 50}});
    // A non-zero local offset forces the setter to allow for it when it solves for the anchored
    // position.
    marker->SetLocalPosition({7, -3, 0});
    auto* rect = marker->GetComponent<RectTransform>();
    // The same marker is moved three times, so each target is also reached from the place the
    // previous one left it. The last one, the screen's corner, lies outside the panel, which must
    // not limit the result.
    for (glm::vec2 target : {glm::vec2(100, 200), glm::vec2(400.5f, 812.25f), glm::vec2(0, 0)}) {
        rect->SetScreenPosition(target);
        EXPECT_NEAR(rect->ScreenPosition().x, target.x, 1e-2f);
        EXPECT_NEAR(rect->ScreenPosition().y, target.y, 1e-2f);
    }
    EXPECT_EQ(marker->LocalPosition(), glm::vec3(7, -3, 0)) << "only the anchored position moves";
}

TEST_F(UiWidgetLayout, DrawOrderIsHierarchyOrderAndGroupsFadeWholeBranches) {
    const RectSpec square{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}};
    Object* red = Widget("Red", canvas, square, {1, 0, 0, 1});
    Object* green = Widget("Green", canvas, square, {0, 1, 0, 1});
    Widget("Blue", green, square, {0, 0, 1, 1});
    using C = std::vector<glm::u8vec4>;
    EXPECT_EQ(QuadColours(Build()), (C{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}));

    // The group sits on Green and also reaches its child Blue: 0.5 of 255 rounds to 128. Red is
    // outside the group and fades by its own image alpha, 0.2 of 255 being 51.
    auto* group = green->AddComponent<UiGroup>();
    group->alpha = 0.5f;
    red->GetComponent<UiImage>()->alpha = 0.2f;
    EXPECT_EQ(QuadColours(Build()), (C{{255, 0, 0, 51}, {0, 255, 0, 128}, {0, 0, 255, 128}}));

    // Disabling the group component restores full alpha but keeps the branch drawn, unlike
    // deactivating the object below, which removes Green and Blue together.
    group->SetEnabled(false);
    red->SetAsLastSibling();
    EXPECT_EQ(QuadColours(Build()), (C{{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 51}}));

    green->SetActive(false);
    EXPECT_EQ(QuadColours(Build()), (C{{255, 0, 0, 51}}));
    // Build follows with no frame in between, so the object must drop out as soon as its
    // destruction is requested.
    scene.Destroy(red);
    EXPECT_TRUE(Build().Vertices().empty()) << "an object being destroyed is no longer drawn";
}

// The first canvas and Overlay share sort order 0, so creation order decides between them: red
// before green. Under, at -1, goes ahead of both although it was created last of the three roots.
TEST_F(UiWidgetLayout, CanvasesDrawBySortOrderThenHierarchy) {
    const RectSpec square{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}};
    Widget("Main", canvas, square, {1, 0, 0, 1});
    Object* overlay = scene.CreateObject("Overlay");
    overlay->AddComponent<Canvas>();
    Widget("OverlayImage", overlay, square, {0, 1, 0, 1});
    Object* under = scene.CreateObject("Under");
    under->AddComponent<Canvas>()->sortOrder = -1;
    Widget("UnderImage", under, square, {0, 0, 1, 1});
    // A canvas below another canvas draws on its own, not as part of the outer one.
    Object* nested = Widget("Nested", overlay, square, {1, 1, 1, 1});
    // The exact list of four colours also proves that the white image is drawn once, by its own
    // canvas, and not again by Overlay.
    nested->AddComponent<Canvas>()->sortOrder = 5;
    using C = std::vector<glm::u8vec4>;
    EXPECT_EQ(QuadColours(Build()), (C{{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}}));
}

TEST_F(UiWidgetLayout, SystemGoesAwayWithItsLastCanvas) {
    ASSERT_NE(UiSystem::Find(engine), nullptr);
    // This is the only canvas in the scene. The system is looked up after a full frame, since
    // destruction is completed by the frame and not promised by this call.
    scene.Destroy(canvas);
    engine.Frame();
    EXPECT_EQ(UiSystem::Find(engine), nullptr);
    UiDrawList list;
    EXPECT_FALSE(UiSystem::BuildFrame(engine, list));
    engine.Frame();  // no hook left behind that points at the gone system
}

TEST_F(UiWidgetLayout, FollowingCanvasSitsWhereItsObjectIsSeen) {
    Object* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>();
    Object* ship = scene.CreateObject("Ship");
    // The camera stays at its default place and looks along +z, so this puts the ship straight
    // ahead and its canvas on the middle of the screen.
    ship->SetPosition({0, 0, 10});
    auto* bar = ship->AddComponent<Canvas>();
    bar->mode = CanvasMode::WORLD_FOLLOW;
    bar->followSize = {200, 40};
    Widget("Fill", ship, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}});
    // Leaves the ship's canvas as the only enabled one, so the batch can hold nothing but Fill's
    // single quad.
    canvas->GetComponent<Canvas>()->SetEnabled(false);

    UiBatch batch = Build();
    ASSERT_EQ(batch.Vertices().size(), 4u);
    // Centred on the screen's middle (270, 480): the left half of a 100 x 20 pixel bar.
    EXPECT_NEAR(batch.Vertices()[0].position.x, 220.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[0].position.y, 470.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[2].position.x, 270.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[2].position.y, 490.0f, EPS);

    // The mirrored point lies on the same line through the camera and could project to the same
    // pixel, so the canvas must be dropped by depth. The ray is aimed at that pixel to check that
    // input ignores it too.
    ship->SetPosition({0, 0, -10});
    EXPECT_TRUE(Build().Vertices().empty()) << "behind the camera: not drawn";
    EXPECT_EQ(UiSystem::Of(engine).Raycast({270, 480}).graphic, nullptr);
}

}  // namespace
}  // namespace engine
