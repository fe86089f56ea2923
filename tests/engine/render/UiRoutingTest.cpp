// Pointer routing to widgets through the engine's frame: which widget a tap reaches, blockers,
// interactable state, toggles and groups, sliders, and the inline sprites of a label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace engine {
namespace {

// A 1080 x 1920 screen, so canvas units are pixels and taps can be read off the layout.
// The test font, or none with the reason as a failure.
std::shared_ptr<const UiFont> TestFont() {
    // Records the failure itself, but a helper cannot stop the test that called it, so callers
    // still have to ASSERT on the returned pointer before using it.
    auto bytes = FileBytes::Read(SALVO_TEST_DATA "/ui/DejaVuSans.ttf");
    if (!bytes) {
        ADD_FAILURE() << "no test font";
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const UiFont> font = UiFont::FromBytes(*bytes, "DejaVuSans", error);
    if (!font) ADD_FAILURE() << error;
    return font;
}

// The base of the scenes below: an engine with one canvas, helpers that add widgets by their
// bottom-left corner, and pointer helpers that feed one event and run one frame.
class UiScene {
public:
    UiScene() {
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The Device is shared by the whole process, so the screen size set here must not reach the
    // next test.
    ~UiScene() { Device::Instance().Reset(); }

    // A widget with an image, its bottom-left corner at (x, y) of its parent.
    Object* Widget(const std::string& name, UiRect r, Object* parent = nullptr) {
        Object* o = scene.CreateObject(name, parent ? parent : canvas);
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
        rect->anchoredPosition = {r.x, r.y};
        rect->sizeDelta = {r.width, r.height};
        o->AddComponent<UiImage>();
        return o;
    }
    // The listener keeps a pointer to this scene and counts under the button's name, so the scene
    // must stay where it was built, and two buttons of one name would share a count.
    Button* CountedButton(const std::string& name, UiRect r, Object* parent = nullptr) {
        auto* button = Widget(name, r, parent)->AddComponent<Button>();
        button->onClick.AddListener([this, name] { ++clicks[name]; });
        return button;
    }
    // Full-screen, invisible, catching the pointer: what the "Raycast" screen is.
    Object* Blocker(Object* parent = nullptr) {
        Object* o = scene.CreateObject("Blocker", parent ? parent : canvas);
        auto* rect = o->AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta make it exactly as large as its
        // parent, whatever size that is.
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
        o->AddComponent<UiImage>()->alpha = 0.0f;
        return o;
    }

    void Press(glm::vec2 p) {
        engine.GetInput().Feed({InputEventKind::DOWN, p});
        engine.Frame();
    }
    void Move(glm::vec2 p) {
        engine.GetInput().Feed({InputEventKind::MOVE, p});
        engine.Frame();
    }
    void Release(glm::vec2 p) {
        engine.GetInput().Feed({InputEventKind::UP, p});
        engine.Frame();
    }
    // Takes two frames, one for the press and one for the release. Tests that need both in a
    // single frame feed the input themselves.
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    Engine engine;
    // Bound to the engine declared just above; members are initialised in order of declaration, so
    // the engine has to stay first.
    Scene& scene = engine.GetScene();
    Object* canvas = nullptr;
    // Holds only names that were clicked or looked up: reading clicks["Back"] adds it with 0.
    std::map<std::string, int> clicks;
};

// Back (100..500 square) and Front (300..700, drawn later) overlap in 300..500; a blocker is last,
// inactive until a case shows it.
class RoutingScene : public UiScene {
public:
    // The order of creation is the drawing order, so Front covers Back and the blocker, once
    // active, covers both.
    RoutingScene() {
        back = CountedButton("Back", {100, 100, 400, 400});
        front = CountedButton("Front", {300, 300, 400, 400});
        blocker = Blocker();
        blocker->SetActive(false);
    }
    Button* back;
    Button* front;
    Object* blocker;
};

struct RoutingCase {
    const char* name;
    // Changes the scene before its first frame.
    std::function<void(RoutingScene&)> setup;
    glm::vec2 tap;
    std::map<std::string, int> clicks;
};

class UiRoutingTable : public ::testing::TestWithParam<RoutingCase> {};

// Each case builds its own RoutingScene, so what one setup moves, disables or adds cannot affect
// another case.
TEST_P(UiRoutingTable, ATapReachesOnlyTheTopMostTargetsHandler) {
    RoutingScene ui;
    GetParam().setup(ui);
    ui.engine.Frame();
    ui.Tap(GetParam().tap);
    std::map<std::string, int> expected = GetParam().clicks;
    // Maps compare by their entries, so a leftover {"Back", 0} would differ from a map without
    // Back. Dropping the zeros leaves only real clicks to compare.
    std::erase_if(ui.clicks, [](const auto& entry) { return entry.second == 0; });
    EXPECT_EQ(ui.clicks, expected);
}

// For cases that tap the scene as it was built.
void Nothing(RoutingScene&) {}

// Most taps use one of two points: (400, 400) lies in both Back and Front, (200, 200) in Back
// alone. An empty map means that no handler ran. The tap at x = 500 falls on Back's right edge,
// 100 + 400, which no longer belongs to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiRoutingTable,
    ::testing::Values(RoutingCase{"top_most_wins_where_they_overlap", Nothing, {400, 400}, {{"Front", 1}}},
                      RoutingCase{"lower_widget_keeps_its_uncovered_part", Nothing, {200, 200}, {{"Back", 1}}},
                      RoutingCase{"right_edge_is_outside_the_widget", Nothing, {500, 200}, {}},
                      RoutingCase{"nothing_under_the_pointer", Nothing, {900, 1500}, {}},
                      RoutingCase{"raising_the_lower_widget_makes_it_top_most",
                                  [](RoutingScene& s) { s.back->GetObject().SetAsLastSibling(); },
                                  {400, 400},
                                  {{"Back", 1}}},
                      RoutingCase{"active_blocker_swallows_the_top_widget",
                                  [](RoutingScene& s) { s.blocker->SetActive(true); },
                                  {400, 400},
                                  {}},
                      RoutingCase{"active_blocker_swallows_every_widget",
                                  [](RoutingScene& s) { s.blocker->SetActive(true); },
                                  {200, 200},
                                  {}},
                      RoutingCase{"blocker_drawn_below_blocks_nothing",
                                  [](RoutingScene& s) {
                                      // The two moves leave the order blocker, Back, Front, so the
                                      // active blocker lies under both buttons and Front still
                                      // covers Back.
                                      s.blocker->SetActive(true);
                                      s.back->GetObject().SetAsLastSibling();
                                      s.front->GetObject().SetAsLastSibling();
                                  },
                                  {400, 400},
                                  {{"Front", 1}}},
                      RoutingCase{"non_interactable_top_button_is_ignored_and_still_covers",
                                  [](RoutingScene& s) { s.front->SetInteractable(false); },
                                  {400, 400},
                                  {}},
                      RoutingCase{"inactive_top_button_lets_the_tap_through",
                                  [](RoutingScene& s) { s.front->GetObject().SetActive(false); },
                                  {400, 400},
                                  {{"Back", 1}}},
                      RoutingCase{"image_that_is_no_raycast_target_lets_it_through",
                                  [](RoutingScene& s) { s.front->GetComponent<UiImage>()->raycastTarget = false; },
                                  {400, 400},
                                  {{"Back", 1}}},
                      RoutingCase{"disabled_image_lets_it_through",
                                  [](RoutingScene& s) { s.front->GetComponent<UiImage>()->SetEnabled(false); },
                                  {400, 400},
                                  {{"Back", 1}}},
                      RoutingCase{
                          "group_that_does_not_block_lets_it_through",
                          [](RoutingScene& s) { s.front->GetObject().AddComponent<UiGroup>()->blocksRaycasts = false; },
                          {400, 400},
                          {{"Back", 1}}},
                      RoutingCase{"non_interactable_group_above_silences_both",
                                  [](RoutingScene& s) { s.canvas->AddComponent<UiGroup>()->interactable = false; },
                                  {200, 200},
                                  {}},
                      RoutingCase{"a_child_image_clicks_the_button_above_it",
                                  [](RoutingScene& s) {
                                      // The child's corner is relative to Front's: 300 + 150 puts
                                      // it at 450..550 both ways, around the tap. It has no Button
                                      // of its own, so the click goes up to Front.
                                      s.Widget("Label", {150, 150, 100, 100}, &s.front->GetObject());
                                  },
                                  {480, 480},
                                  {{"Front", 1}}},
                      RoutingCase{"a_child_outside_its_parent_still_belongs_to_it",
                                  [](RoutingScene& s) {
                                      // At 800..900 both ways, wholly outside Front's 300..700.
                                      // Ownership follows the hierarchy, not the parent's
                                      // rectangle.
                                      s.Widget("Badge", {500, 500, 100, 100}, &s.front->GetObject());
                                  },
                                  {850, 850},
                                  {{"Front", 1}}},
                      RoutingCase{"a_nested_button_takes_its_own_clicks",
                                  [](RoutingScene& s) {
                                      // Placed like the label above but with a Button of its own,
                                      // which ends the way up: Front must not count this tap as
                                      // well.
                                      s.CountedButton("Inner", {150, 150, 100, 100}, &s.front->GetObject());
                                  },
                                  {480, 480},
                                  {{"Inner", 1}}},
                      RoutingCase{"rotated_widget_is_hit_where_it_is_drawn",
                                  [](RoutingScene& s) {
                                      // 400 x 100 bar about its centre (500, 1050), turned upright.
                                      Object* bar = s.CountedButton("Bar", {300, 1000, 400, 100})->ObjectPtr();
                                      // The pivot moves to the middle, so the position has to
                                      // become the bar's centre, 300 + 200 and 1000 + 50. Turned
                                      // by 90 degrees the bar covers x 450..550 and y 850..1250;
                                      // the tap at y = 1200 is inside, though the unturned bar
                                      // ended at 1100.
                                      bar->GetComponent<RectTransform>()->pivot = glm::vec2(0.5f);
                                      bar->GetComponent<RectTransform>()->anchoredPosition = {500, 1050};
                                      bar->SetLocalEulerAngles({0, 0, 90});
                                  },
                                  {510, 1200},
                                  {{"Bar", 1}}},
                      RoutingCase{"rotated_widget_is_missed_where_it_was_before_turning",
                                  [](RoutingScene& s) {
                                      // The same turned bar. The tap at x = 650 was inside the
                                      // unturned 300..700 but is outside 450..550 now.
                                      Object* bar = s.CountedButton("Bar", {300, 1000, 400, 100})->ObjectPtr();
                                      bar->GetComponent<RectTransform>()->pivot = glm::vec2(0.5f);
                                      bar->GetComponent<RectTransform>()->anchoredPosition = {500, 1050};
                                      bar->SetLocalEulerAngles({0, 0, 90});
                                  },
                                  {650, 1050},
                                  {}},
                      RoutingCase{"higher_sort_order_canvas_is_on_top_though_earlier",
                                  [](RoutingScene& s) {
                                      // Both canvases are moved last in turn, the first one
                                      // finally, so by position alone it would be on top and Front
                                      // would get the tap. Only sortOrder can give it to Over.
                                      Object* overlay = s.scene.CreateObject("Overlay");
                                      overlay->AddComponent<Canvas>()->sortOrder = 1;
                                      overlay->SetAsLastSibling();
                                      s.canvas->SetAsLastSibling();
                                      s.CountedButton("Over", {0, 0, 1080, 1920}, overlay);
                                  },
                                  {400, 400},
                                  {{"Over", 1}}},
                      RoutingCase{"later_canvas_of_equal_order_is_on_top",
                                  [](RoutingScene& s) {
                                      // Neither canvas sets a sortOrder, so they tie and the one
                                      // created later wins.
                                      Object* overlay = s.scene.CreateObject("Overlay");
                                      overlay->AddComponent<Canvas>();
                                      s.CountedButton("Over", {0, 0, 1080, 1920}, overlay);
                                  },
                                  {400, 400},
                                  {{"Over", 1}}},
                      RoutingCase{"disabled_canvas_shows_and_catches_nothing",
                                  [](RoutingScene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); },
                                  {400, 400},
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The press decides which button may click; the release only decides whether it does.
TEST(UiRoutingTest, ClickNeedsTheReleaseOverTheButtonThatWasPressed) {
    RoutingScene ui;
    ui.Press({400, 400});
    // (200, 200) is on Back alone. Back saw no press and Front no release, so neither clicks.
    ui.Release({200, 200});
    EXPECT_TRUE(ui.clicks.empty()) << "released over another button";

    ui.Press({400, 400});
    ui.Move({900, 1500});
    EXPECT_FALSE(ui.front->IsPointerOver());
    // (650, 650) is in Front but beyond Back's edge at 500, so the pointer returns to Front by
    // another spot than it was pressed at.
    ui.Move({650, 650});
    EXPECT_TRUE(ui.front->IsPointerOver());
    ui.Release({650, 650});
    EXPECT_EQ(ui.clicks["Front"], 1) << "slid off and back: still a click";
    EXPECT_EQ(ui.clicks["Back"], 0);
}

TEST(UiRoutingTest, PressAndReleaseInOneFrameIsAClick) {
    RoutingScene ui;
    // Both events wait for the same frame. Looking only at the pointer's state at the end of the
    // frame would miss the press.
    ui.engine.GetInput().Feed({InputEventKind::DOWN, {400, 400}});
    ui.engine.GetInput().Feed({InputEventKind::UP, {400, 400}});
    ui.engine.Frame();
    EXPECT_EQ(ui.clicks["Front"], 1);
}

TEST(UiRoutingTest, WidgetDeactivatedWhileHeldIsLetGoWithoutAClick) {
    RoutingScene ui;
    ui.Press({400, 400});
    ASSERT_TRUE(ui.front->IsPressed());
    ui.front->GetObject().SetActive(false);
    // This frame runs while the button is inactive and still held, which is when the hold has to
    // be dropped. Activating it again before the release must not bring the hold back.
    ui.engine.Frame();
    ui.front->GetObject().SetActive(true);
    ui.Release({400, 400});
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_FALSE(ui.front->IsPressed());
}

TEST(UiRoutingTest, ButtonTurnedNonInteractableWhileHeldDoesNotClick) {
    RoutingScene ui;
    ui.Press({400, 400});
    // No frame runs between this and the release, so the state has to be looked at when the click
    // is due, not only at the press.
    ui.front->SetInteractable(false);
    ui.Release({400, 400});
    EXPECT_TRUE(ui.clicks.empty());
}

TEST(UiRoutingTest, HeldButtonLooksPressedAndShrinksOnlyWhileThePointerIsOverIt) {
    RoutingScene ui;
    auto* image = ui.front->GetComponent<UiImage>();
    ui.Press({400, 400});
    EXPECT_FLOAT_EQ(ui.front->FeedbackScale(), 0.95f);
    EXPECT_EQ(image->Tint(), ui.front->pressedColor);
    UiBatch batch;
    // The batch holds what would be drawn, so it shows the shrinking that the transform does not.
    UiSystem::Of(ui.engine).BuildBatch(batch);
    // Back's quad, then Front's; Front's pivot is its bottom-left corner, so it shrinks toward it.
    ASSERT_GT(batch.Vertices().size(), 4u);
    // Starts inside out, so the first vertex read replaces both corners.
    glm::vec2 low(1e9f), high(-1e9f);
    // A quad has four vertices. The first four are Back's, and the inactive blocker adds none, so
    // the rest from 4 on are Front's.
    for (std::size_t i = 4; i < batch.Vertices().size(); ++i) {
        low = glm::min(low, batch.Vertices()[i].position);
        high = glm::max(high, batch.Vertices()[i].position);
    }
    EXPECT_EQ(low, glm::vec2(300.0f, 300.0f));
    // 400 * 0.95 = 380, so the far corner is drawn at 680 instead of 700 while the near one stays
    // at 300.
    EXPECT_NEAR(high.x, 300.0f + 400.0f * 0.95f, 1e-3f);
    EXPECT_NEAR(high.y, 300.0f + 400.0f * 0.95f, 1e-3f);

    // Still held but no longer over the button: both the scale and the tint go back before the
    // release.
    ui.Move({900, 1500});
    EXPECT_FLOAT_EQ(ui.front->FeedbackScale(), 1.0f);
    EXPECT_EQ(image->Tint(), ui.front->normalColor);
    ui.Release({900, 1500});

    ui.front->SetInteractable(false);
    ui.engine.Frame();
    EXPECT_EQ(image->Tint(), ui.front->disabledColor);
    EXPECT_EQ(ui.front->GetObject().LocalScale(), glm::vec3(1.0f)) << "feedback never touches the transform";
}

// A press on a widget whose own flag is off is refused and shows it: onRefused runs once, the widget
// is drawn shaken sideways (its transform untouched) for refusedTime of real time and then still,
// and it never clicks. A widget held off by a group above it (a screen in a transition), an
// interactable one and one the press misses refuse nothing; with reduced motion it does not shake.
TEST(UiRoutingTest, APressOnADisabledWidgetIsRefusedVisibly) {
    struct Case {
        const char* name;
        // The button's own interactable flag, as opposed to one inherited from a group.
        bool ownFlag;
        // Puts a non-interactable group on the panel above the button.
        bool groupOff;
        bool reducedMotion;
        glm::vec2 at;
        int refusals;
        // Whether the drawn widget moves sideways; with reduced motion a refusal is still reported
        // but not shaken.
        bool shakes;
    };
    const Case cases[] = {
        {"disabled", false, false, false, {400, 400}, 1, true},
        {"disabled, reduced motion", false, false, true, {400, 400}, 1, false},
        {"held off by its group", false, true, false, {400, 400}, 0, false},
        {"interactable", true, false, false, {400, 400}, 0, false},
        {"pressed beside it", false, false, false, {900, 1500}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui;
        Object* panel = ui.Widget("Panel", {0, 0, 1080, 1920});
        // The panel is there to carry the group. As a raycast target it would catch the press
        // beside the button, which has to hit nothing.
        panel->GetComponent<UiImage>()->raycastTarget = false;
        if (c.groupOff) panel->AddComponent<UiGroup>()->interactable = false;
        Button* button = ui.CountedButton("Button", {300, 300, 400, 400}, panel);
        // Set from the case, so the button may be enabled itself and still be held off by its
        // group.
        button->SetInteractable(c.ownFlag);
        Device::Instance().application.SetReducedMotion(c.reducedMotion);
        int refusals = 0;
        button->onRefused.AddListener([&] { ++refusals; });
        ui.Press(c.at);
        // The shift swings to both sides and passes through zero, so the largest distance over ten
        // frames is kept rather than a single sample. The first sample is taken right after the
        // press frame.
        float most = 0.0f;
        for (int frame = 0; frame < 10; ++frame) {
            most = std::max(most, std::abs(button->FeedbackShift()));
            ui.engine.Frame();
        }
        EXPECT_EQ(refusals, c.refusals);
        // Anything over 4 counts as shaken. The test asks for a visible shake, not for an exact
        // strength.
        EXPECT_EQ(most > 4.0f, c.shakes) << "shaken by " << most;
        EXPECT_EQ(button->GetObject().LocalPosition(), glm::vec3(0.0f)) << "feedback never touches the transform";
        ui.Release(c.at);
        // Enough frames for a shake to run out, so the shift must be exactly zero again and not
        // merely small.
        for (int frame = 0; frame < 30; ++frame) ui.engine.Frame();
        EXPECT_EQ(button->FeedbackShift(), 0.0f) << "still again";
        // A click needs the own flag on and no group in the way, which of the five cases only
        // "interactable" has.
        EXPECT_EQ(ui.clicks["Button"], c.ownFlag && !c.groupOff ? 1 : 0);
        // The setting lives on the shared Device, not in the scene, so it is put back before the
        // next case.
        Device::Instance().application.SetReducedMotion(false);
    }
}

// Game code reading the raw pointer sees every press, blocked or not.
class PointerReader : public Behaviour {
    SALVO_COMPONENT(PointerReader)
public:
    int presses = 0;
    // Adds up over frames, so a press reported again while the pointer is held would count more
    // than once.
    void Update() override { presses += GetObject().GetScene().GetEngine().GetInput().PointerPressed(); }
};

TEST(UiRoutingTest, BlockersDoNotHideThePointerFromGameCode) {
    RoutingScene ui;
    ui.blocker->SetActive(true);
    // An object with no part in the UI, as game code would be. The blocker covers the whole
    // screen, so the tap reaches no button while the reader still counts one press.
    auto* reader = ui.scene.CreateObject("Vessel")->AddComponent<PointerReader>();
    ui.Tap({400, 400});
    EXPECT_EQ(reader->presses, 1);
    EXPECT_TRUE(ui.clicks.empty());
}

TEST(UiRoutingTest, PressOverUiIsReportedForBlockersAndWidgets) {
    RoutingScene ui;
    UiEventSystem& events = UiSystem::Of(ui.engine).Events();
    // (900, 1500) is outside both buttons. The same point is pressed again below, so only the
    // blocker can change the answer.
    ui.Press({900, 1500});
    EXPECT_FALSE(events.PressWasOverUi());
    ui.Release({900, 1500});
    ui.blocker->SetActive(true);
    ui.Press({900, 1500});
    EXPECT_TRUE(events.PressWasOverUi());
}

// The world asks one question of a press: did it start on the UI? The answer holds from the press
// through its drag and release, and a press on the open screen is the world's.
TEST(UiRoutingTest, PointerOverUiHoldsForTheWholePress) {
    RoutingScene ui;
    EXPECT_FALSE(UiSystem::PointerOverUi(ui.engine)) << "nothing pressed yet";
    ui.Press({400, 400});
    EXPECT_TRUE(UiSystem::PointerOverUi(ui.engine)) << "on the button";
    // The pointer is over nothing now, so an answer taken from its present position would turn
    // false here and hand the drag to the world.
    ui.Move({900, 1500});
    EXPECT_TRUE(UiSystem::PointerOverUi(ui.engine)) << "dragged off it, still the UI's press";
    ui.Release({900, 1500});
    // The answer outlasts the release frame and is replaced only by the next press, so game code
    // that acts on the release can still ask.
    EXPECT_TRUE(UiSystem::PointerOverUi(ui.engine)) << "the release frame reads the same press";
    ui.Press({900, 1500});
    EXPECT_FALSE(UiSystem::PointerOverUi(ui.engine)) << "a new press on the open screen";
    ui.Release({900, 1500});
    // Activated between presses, so the answer for the press that follows comes from the blocker
    // alone at a point that was free a moment ago.
    ui.blocker->SetActive(true);
    ui.Press({900, 1500});
    EXPECT_TRUE(UiSystem::PointerOverUi(ui.engine)) << "a blocker keeps the pointer too";
}

// With no canvas and no press the question must still have an answer, since game code may ask it
// in a scene that has no UI.
TEST(UiRoutingTest, PointerOverUiIsFalseWithoutUi) {
    Engine engine;
    engine.Frame();
    EXPECT_FALSE(UiSystem::PointerOverUi(engine));
}

// A toggle over the whole screen, with a recorded change list.
class ToggleScene : public UiScene {
public:
    // The check image is a child as large as the toggle, so while shown it is what a tap hits, and
    // the click has to go up to the toggle.
    Toggle* AddToggle(const std::string& name, UiRect r, ToggleGroup* group = nullptr) {
        Object* o = Widget(name, r);
        Object* check = Widget(name + "Check", {0, 0, r.width, r.height}, o);
        auto* toggle = o->AddComponent<Toggle>();
        toggle->graphic.Reset(check->GetComponent<UiImage>());
        if (group) toggle->SetGroup(group);
        // Added after the group is set, so a change made while joining would not be recorded;
        // changes from the first frame on are.
        toggle->onValueChanged.AddListener([this, name](bool on) { changes.push_back(name + (on ? " on" : " off")); });
        return toggle;
    }
    // One entry for each call of a handler, such as "A off", in the order the calls were made.
    // That order is part of what the group tests check.
    std::vector<std::string> changes;
};

TEST(UiRoutingTest, ToggleChangeHandlersRunOnlyOnARealChange) {
    ToggleScene ui;
    Toggle* toggle = ui.AddToggle("Sound", {0, 0, 500, 500});
    ui.engine.Frame();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(toggle->graphic->Enabled()) << "the check mark shows the state";

    toggle->SetIsOn(false);
    EXPECT_TRUE(ui.changes.empty()) << "already off";
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"Sound on"}));
    EXPECT_TRUE(toggle->graphic->Enabled());

    // Turned off silently, which is why the first of the two taps below turns it on again and the
    // second turns it off.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(ui.changes.size(), 1u) << "without notify";

    ui.Tap({250, 250});
    ui.Tap({250, 250});
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"Sound on", "Sound on", "Sound off"}));

    toggle->SetInteractable(false);
    ui.Tap({250, 250});
    EXPECT_EQ(ui.changes.size(), 3u) << "a non-interactable toggle does not flip";
}

// The group keeps its rule for taps and for SetIsOn from code alike, until allowSwitchOff lifts
// it.
TEST(UiRoutingTest, ToggleGroupKeepsExactlyOneOn) {
    ToggleScene ui;
    auto* group = ui.canvas->AddComponent<ToggleGroup>();
    Toggle* a = ui.AddToggle("A", {0, 0, 300, 300}, group);
    Toggle* b = ui.AddToggle("B", {300, 0, 300, 300}, group);
    Toggle* c = ui.AddToggle("C", {600, 0, 300, 300}, group);
    ui.engine.Frame();
    // The toggles were added off and the group picks one when the scene first runs, with the
    // handlers told as for any other change.
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"A on"})) << "none was on: the first is turned on at start";

    ui.changes.clear();
    // x = 450 is in B, which covers 300..600; C covers 600..900.
    ui.Tap({450, 150});
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    EXPECT_FALSE(c->IsOn());
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"A off", "B on"})) << "the old one goes off first";

    std::vector<bool> clicks;
    // onClick passes whether the click changed the toggle, so a refused click can be told from one
    // that had an effect.
    b->onClick.AddListener([&clicks](bool changed) { clicks.push_back(changed); });
    ui.changes.clear();
    // Tries to switch off the only active toggle twice, by a tap and from code. Only the tap may
    // report a click, hence the single false below.
    ui.Tap({450, 150});
    b->SetIsOn(false);
    EXPECT_TRUE(b->IsOn()) << "the only one on cannot be switched off";
    EXPECT_TRUE(ui.changes.empty());
    EXPECT_EQ(clicks, std::vector<bool>{false}) << "the click that changed nothing is still reported, once";

    // Set from code, yet the group reacts as to a tap: B goes off before C's handler runs.
    c->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggle(), c);
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"B off", "C on"}));

    // Read when a toggle is switched, so changing it while the scene runs takes effect with the
    // next tap.
    group->allowSwitchOff = true;
    ui.changes.clear();
    ui.Tap({750, 150});
    EXPECT_FALSE(group->AnyTogglesOn()) << "allowed to switch off";
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"C off"}));
}

TEST(UiRoutingTest, ToggleLeavesItsGroupWhileDisabled) {
    ToggleScene ui;
    auto* group = ui.canvas->AddComponent<ToggleGroup>();
    Toggle* a = ui.AddToggle("A", {0, 0, 300, 300}, group);
    Toggle* b = ui.AddToggle("B", {300, 0, 300, 300}, group);
    ui.engine.Frame();
    // A is on from the first frame. Deactivating B takes it out of the group's list at once,
    // without a frame in between.
    b->GetObject().SetActive(false);
    EXPECT_EQ(group->Toggles().size(), 1u);
    // For now both toggles are on. That is allowed because B does not belong to the group while
    // inactive.
    b->SetIsOn(true);
    EXPECT_TRUE(a->IsOn()) << "an inactive toggle does not turn the group's others off";
    // The rule of one active toggle is restored on joining, and the one that joins wins over the
    // one that was on.
    b->GetObject().SetActive(true);
    EXPECT_FALSE(a->IsOn()) << "rejoining while on: the others go off";
    EXPECT_TRUE(b->IsOn());
}

// Builds the parts as a game would: the slider writes only the anchors of the fill and the handle,
// and their sizes follow from the track.
class SliderScene : public UiScene {
public:
    // Track 100..900 wide at y 100..200, fill and handle inside it.
    SliderScene() {
        Object* track = Widget("Track", {100, 100, 800, 100});
        Object* fill = Widget("Fill", {0, 0, 0, 0}, track);
        auto* fillRect = fill->GetComponent<RectTransform>();
        // Stretched over the track's height with no width yet. With a zero sizeDelta the fill is
        // exactly as wide as its anchors are apart.
        fillRect->anchorMax = {0, 1};
        Object* handle = Widget("Handle", {0, 0, 40, 100}, track);
        // Centred sideways on its anchor, so the handle's middle stands at the value.
        handle->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
        slider = track->AddComponent<Slider>();
        slider->fillRect.Reset(fillRect);
        slider->handleRect.Reset(handle->GetComponent<RectTransform>());
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    Slider* slider;
    std::vector<float> values;
};

// The cases run in order on one slider, since whether a value counts as a change depends on the
// one held before it.
TEST(UiRoutingTest, SliderHoldsValuesAtItsEndsAndItsFillFollows) {
    SliderScene ui;
    struct {
        float set;
        float held;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {-3.0f, 0.0f}, {0.75f, 0.75f}};
    for (const auto& c : cases) {
        ui.slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(ui.slider->Value(), c.held) << c.set;
        EXPECT_FLOAT_EQ(ui.slider->fillRect->anchorMax.x, c.held) << c.set;
        EXPECT_FLOAT_EQ(ui.slider->handleRect->anchorMin.x, c.held) << c.set;
    }
    // Five calls but four reports: handlers get the held value, and a call that leaves it the same
    // is silent.
    EXPECT_EQ(ui.values, (std::vector<float>{0.25f, 1.0f, 0.0f, 0.75f})) << "1.0 after 1.5 is no change";
    // The last value, 0.75, of the track's width of 800.
    EXPECT_FLOAT_EQ(ui.slider->fillRect->Rect().width, 600.0f);
}

TEST(UiRoutingTest, SliderFollowsADragAndHoldsBeyondItsTrack) {
    SliderScene ui;
    ui.slider->minValue = 0.0f;
    ui.slider->maxValue = 10.0f;
    // The track runs from x = 100 to 900, so 300 is a quarter of the way: 0.25 * 10 = 2.5.
    ui.Press({300, 150});
    EXPECT_NEAR(ui.slider->Value(), 2.5f, 1e-4f) << "a press jumps to the pointer";
    // (700 - 100) / 800 = 0.75 of the range. y = 900 is far above the track, which ends at 200,
    // and the drag goes on regardless.
    ui.Move({700, 900});
    EXPECT_NEAR(ui.slider->Value(), 7.5f, 1e-4f) << "only the track's axis counts";
    // 150 beyond the right end and then 300 beyond the left one: the drag stays with the slider
    // and the value stops at the limits.
    ui.Move({1050, 150});
    EXPECT_FLOAT_EQ(ui.slider->Value(), 10.0f);
    ui.Move({-200, 150});
    EXPECT_FLOAT_EQ(ui.slider->Value(), 0.0f);
    ui.Release({-200, 150});
    ui.Move({600, 150});
    EXPECT_FLOAT_EQ(ui.slider->Value(), 0.0f) << "released: no more drags";

    // The same press at a quarter from the left is now three quarters from the right, so the value
    // is 7.5. The fill is attached to the right end and starts at 1 - 0.75 = 0.25.
    ui.slider->direction = SliderDirection::RIGHT_TO_LEFT;
    ui.Press({300, 150});
    EXPECT_NEAR(ui.slider->Value(), 7.5f, 1e-4f);
    EXPECT_NEAR(ui.slider->fillRect->anchorMin.x, 0.25f, 1e-4f);
}

// Measures the same text with and without the sprite, so the difference between the two widths is
// the sprite's own share.
TEST(UiRoutingTest, InlineSpriteWidensItsLineByTheSpritesAdvance) {
    UiScene ui;
    std::shared_ptr<const UiFont> font = TestFont();
    ASSERT_TRUE(font);
    auto sheet = std::make_shared<const SpriteAtlas>(SpriteAtlas::Load(SALVO_TEST_DATA, "ui/TestAtlas"));
    ASSERT_EQ(sheet->Count(), 4);

    Object* label = ui.Widget("Label", {0, 0, 1000, 100});
    auto* text = label->AddComponent<Text>();
    text->SetFont(font);
    text->SetSpriteSheet(sheet);
    text->fontSize = 40.0f;
    text->wrap = false;
    text->SetText("Coins 25");
    // Copied out as a number before the text changes, because Refresh hands back a reference to a
    // layout.
    const float plain = text->Refresh().lines.at(0).width;
    text->SetText("Coins <sprite=3>25");
    const TextLayoutResult& withSprite = text->Refresh();
    EXPECT_EQ(withSprite.badTags, 0);

    // The style repeats the label's font and size, so the expected advance is worked out for the
    // same conditions as the layout.
    TextStyle style;
    style.font = &font->At(40.0f);
    style.size = 40.0f;
    const float advance = TextLayout::SpriteAdvance(*sheet->Get(3), style);
    // Makes sure the sprite is wide enough for the comparison to mean something: a narrow one
    // could hide behind the tolerance of 0.5.
    ASSERT_GT(advance, 40.0f) << "the wide sprite is twice as wide as it is tall";
    EXPECT_NEAR(withSprite.lines.at(0).width - plain, advance, 0.5f);
}

// Three sizes to bake (two labels share one, one label is hidden): a budget of one new size a call
// takes three calls, each baking one, and a call with no budget left finds nothing more to bake.
TEST(UiRoutingTest, PreparingLabelsBakesNoMoreNewFontSizesThanAsked) {
    UiScene ui;
    std::shared_ptr<const UiFont> font = TestFont();
    ASSERT_TRUE(font);
    Object* hidden = ui.Widget("Hidden", {0, 0, 1000, 400});
    hidden->SetActive(false);
    // The sizes are 40, 100 and 64. The second 40 costs nothing more, and the label under the
    // hidden parent has to be prepared like the others.
    const std::pair<Object*, float> labels[] = {
        {ui.canvas, 40.0f}, {ui.canvas, 40.0f}, {ui.canvas, 100.0f}, {hidden, 64.0f}};
    for (auto [parent, size] : labels) {
        auto* text = ui.Widget("Label", {0, 0, 1000, 100}, parent)->AddComponent<Text>();
        text->SetFont(font);
        text->fontSize = size;
        text->SetText("Level 5");
    }
    // Only the growth is compared, so sizes the font may have baked earlier do not matter.
    const std::size_t before = font->BakedCount();
    for (std::size_t call = 1; call <= 3; ++call) {
        // Passed by reference: it goes in as the number of sizes the call may bake and comes back
        // as what is left of it.
        int newSizes = 1;
        // True means that nothing is left to bake. The third call bakes the last size and can
        // already say so.
        EXPECT_EQ(Text::PrepareUnder(*ui.canvas, newSizes), call == 3) << "call " << call;
        EXPECT_EQ(newSizes, 0) << "call " << call;
        EXPECT_EQ(font->BakedCount(), before + call) << "call " << call;
    }
    // A budget of 0 is enough once everything is baked, and it must not bake anything.
    int none = 0;
    EXPECT_TRUE(Text::PrepareUnder(*ui.canvas, none));
    EXPECT_EQ(font->BakedCount(), before + 3);
}

TEST(UiRoutingTest, LabelLaysOutAgainOnlyWhenSomethingChanged) {
    UiScene ui;
    std::shared_ptr<const UiFont> font = TestFont();
    ASSERT_TRUE(font);
    Object* label = ui.Widget("Label", {0, 0, 600, 100});
    auto* text = label->AddComponent<Text>();
    text->SetFont(font);
    text->SetText("Level 5");
    UiSystem& system = UiSystem::Of(ui.engine);
    UiBatch batch;
    // The first build has to lay the label out, which sets the count that the rest of the test
    // compares with.
    system.BuildBatch(batch);
    ASSERT_EQ(text->LayoutCount(), 1);

    // All three change where or how the finished glyphs are drawn, not which glyphs stand where,
    // so the stored layout is used again.
    label->GetComponent<RectTransform>()->anchoredPosition = {200, 300};
    text->alpha = 0.5f;
    label->SetLocalScale({1.2f, 1.2f, 1.0f});
    system.BuildBatch(batch);
    EXPECT_EQ(text->LayoutCount(), 1) << "moving, fading and scaling need no layout";

    text->SetText("Level 6");
    // Built twice: the first build lays out the new text, the second finds nothing changed, so the
    // count rises by one only.
    system.BuildBatch(batch);
    system.BuildBatch(batch);
    EXPECT_EQ(text->LayoutCount(), 2);
    // Unlike alpha, a new colour does cost a layout.
    text->color = {1, 0, 0, 1};
    system.BuildBatch(batch);
    EXPECT_EQ(text->LayoutCount(), 3);
}

TEST(UiRoutingTest, LabelWithoutAFontWarnsOnceAndDrawsNothing) {
    UiScene ui;
    // SetFont is not called, so the label has a text but nothing to draw it with.
    ui.Widget("Label", {0, 0, 600, 100})->AddComponent<Text>()->SetText("Level 5");
    LogCapture log;
    UiBatch batch;
    // Two builds stand for two frames: a warning given on each would fill the log while the label
    // stays on screen.
    UiSystem::Of(ui.engine).BuildBatch(batch);
    UiSystem::Of(ui.engine).BuildBatch(batch);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "no font"), 1);
    // Widget gives the label an image, and that is the one quad; the text adds none.
    EXPECT_EQ(batch.QuadCount(), 1u) << "only the label's image";
}

}  // namespace
}  // namespace engine
