// Where the fortress of a fortress stage stands on screen, against what the in-battle display, the
// floating bars and the reward pop-ups draw over it, on the game's own main scene, battle camera,
// stages and screen templates, at four phone shapes. Each stage is fought on the headless loop up to
// its fortress node (every vessel of the earlier nodes sunk with the "Damaged" message, as the
// vessel's shells would); the fortress and its escorts sail in to their stations, and the
// rectangles are taken there. The escorts are then sunk one by one and every frame of their reward
// pop-ups is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "FortressSilhouette.h"
#include "NodeSinking.h"
#include "engine/data/Prefab.h"
#include "engine/device/Device.h"
#include "engine/render/Mesh.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/WorldPopup.h"
#include "engine/ui/text/Text.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"

using namespace game;

using coretest::Box;
using coretest::CoreTestWorld;
using coretest::DECK_HEIGHT;
using coretest::Silhouette;
using coretest::SinkCurrentNode;
using coretest::TempFolder;

namespace {

// Nothing that matters within this many canvas units of a screen edge (the art direction's rule at
// the 1080 x 1920 reference; in the browser the canvas itself already stands inside the phone's
// safe area).
constexpr float SAFE_MARGIN = 60.0f;
// Silhouettes are sampled on a grid of this many canvas units.
constexpr float CELL = 8.0f;

struct Widget {
    std::string name;
    Box box;
};

struct Case {
    const char* name;
    int level;
    int width, height;
    // The settings' left-handed option: corner buttons and the reload indicator mirrored.
    bool leftHanded = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class FortressOnScreen : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        world = std::make_unique<CoreTestWorld>(SALVO_SOURCE_ASSETS, data.Path().string());
        engine::Device::Instance().screen.SetDisplaySize(GetParam().width, GetParam().height);
        world->Preferences().SetString(
            "_data", R"({"sound":false,"vibrate":false,"BGM":false,"tutorial":false,"skinUsed":0,"weaponUsed":0,)"
                     R"("totalSkin":0,"totalWeapon":0,"level":)" +
                         std::to_string(GetParam().level) +
                         R"(,"money":0,"upgradeIncome":12,"upgradeHP":12,"upgradeReload":1,"leftHanded":)" +
                         (GetParam().leftHanded ? "true" : "false") + "}");
        ASSERT_TRUE(world->Preferences().Flush());
        ASSERT_NE(engine::Prefab::Instantiate(world->Resources(), "Scenes/Main"), nullptr);
        game = GameManager::Instance();
        ui = UIManager::Instance();
        ASSERT_TRUE(game && ui);
        // The menu shown, not only the screen manager's first state: Play before it would race the start-up.
        ASSERT_GE(world->RunUntil([&] { return game->LevelController() && ui->mainMenu && ui->mainMenu->ActiveSelf(); },
                                  1200),
                  0);
        ui->mainMenu->GetComponentInChildren<UIMenu>(true)->Play();
        ASSERT_GE(world->RunUntil([&] { return game->IsGameplay() && ui->currState == UISTATE::INGAME; }, 600), 0);
        LevelController* level = game->LevelController();
        while (!level->boss && level->currNode + 1 < level->NodeCount()) SinkNode();
        ASSERT_TRUE(level->boss) << "stage " << GetParam().level << " has no fortress node";
        boss = level->boss.Get();
        ASSERT_GE(world->RunUntil([&] { return boss->startMove; }, 60 * 20), 0) << "the fortress never arrived";
        world->Frames(2);
        scale = engine::UiCanvas({float(GetParam().width), float(GetParam().height)}).Scale();
        const glm::vec2 canvas = glm::vec2(GetParam().width, GetParam().height) / scale;
        safe = {SAFE_MARGIN, SAFE_MARGIN, canvas.x - SAFE_MARGIN, canvas.y - SAFE_MARGIN};
    }
    void TearDown() override { engine::Device::Instance().Reset(); }

    void SinkNode() {
        SinkCurrentNode(*world, *game->LevelController());
        world->Frames(2);
    }

    glm::vec2 OnCanvas(const glm::vec3& world) const {
        const engine::ScreenPoint p = engine::Camera::Main()->WorldToScreenPoint(world);
        return glm::vec2(p.x, p.y) / scale;
    }

    // The part of `model` above `minHeight` a player can see, on the canvas grid.
    Silhouette Project(const engine::Object& model, float minHeight) const {
        return coretest::Project(model, minHeight, CELL, [this](const glm::vec3& p) { return OnCanvas(p); });
    }
    static Box Bounds(const Silhouette& s) { return s.Bounds(); }

    static Box Rect(const engine::Object& o) {
        engine::UiResolved r;
        engine::UiLayout::Resolve(o, r);
        const engine::UiRect& rect = r.state.rect;
        return {rect.Min().x, rect.Min().y, rect.Min().x + rect.Size().x, rect.Min().y + rect.Size().y};
    }
    // Every graphic of the object and below it that shows, by path.
    static void Graphics(const engine::Object& o, const std::string& path, std::vector<Widget>& out) {
        if (!o.ActiveInHierarchy()) return;
        const std::string here = path.empty() ? o.name : path + "/" + o.name;
        if (o.GetComponent<engine::UiGraphic>()) out.push_back({here, Rect(o)});
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Graphics(*o.Child(i), here, out);
    }
    // The floating bar of a vessel, where it shows when a hit brings it up.
    Widget FloatingBar(const engine::Object& vessel) const {
        const engine::Object* holder = vessel.Find("HealthBar");
        EXPECT_NE(holder, nullptr) << vessel.name << " has no floating bar";
        if (!holder) return {vessel.name, {}};
        const engine::Object* bar = holder->ChildCount() ? holder->Child(0) : holder;
        engine::Object* shown = const_cast<engine::Object*>(bar);
        const bool was = shown->ActiveSelf();
        shown->SetActive(true);
        Widget w{vessel.name + " floating bar", Rect(*bar)};
        shown->SetActive(was);
        return w;
    }
    std::vector<Widget> Markers() const {
        std::vector<Widget> out;
        for (auto& marker : ui->uiGameplay->nodes)
            if (marker && marker->Parent()->ActiveInHierarchy())
                out.push_back({marker->Parent()->name, Rect(*marker->Parent())});
        return out;
    }
    std::vector<Widget> BossWidgets() const {
        std::vector<Widget> out;
        Graphics(*ui->uiGameplay->bossBanner, "", out);
        Graphics(*ui->uiGameplay->bossHpFill->GetObject().Parent(), "", out);
        return out;
    }
    std::vector<engine::Object*> Escorts() const {
        std::vector<engine::Object*> out;
        for (auto& leg : boss->legs)
            if (leg) out.push_back(leg.Get());
        return out;
    }

    // A reward pop-up's label in one frame of its show, and how many cells of the fortress, as it
    // stands in that frame, it covers.
    struct PopupFrame {
        Widget label;
        int onFortress = 0;
        Box fortress;
    };
    // Every frame of the reward pop-ups shown as `sink` is sunk.
    std::vector<PopupFrame> PopupsOf(engine::Object& sink) {
        std::vector<PopupFrame> seen;
        const std::string name = sink.name;  // the sunk vessel is gone before its reward shows
        // A sunk fortress goes at the end of its sinking: what is left of it is looked at while it lasts.
        const engine::Ref<engine::Object> model(boss->GetObject().Find("Model"));
        sink.SendMessage(Messages::DAMAGED, 1.0e6f);
        for (int frame = 0; frame < 60 * 3; ++frame) {
            world->Frames(1);
            const Silhouette whole = model ? Project(*model, -1e9f) : Silhouette{};
            for (engine::WorldPopup* popup : world->Scene().FindObjectsOfType<engine::WorldPopup>())
                if (popup->IsPlaying() && popup->label && popup->Pose().alpha > 0.0f) {
                    const Widget label{popup->GetObject().name + " of " + name, Rect(popup->label->GetObject())};
                    seen.push_back({label, whole.Under(label.box), whole.Bounds()});
                }
        }
        return seen;
    }

    TempFolder data;
    std::unique_ptr<CoreTestWorld> world;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    Boss* boss = nullptr;
    float scale = 1.0f;
    Box safe;
};

// The superstructure shows whole: no graphic of the in-battle display stands on it, and the boss's
// banner and bar stand on no part of the fortress at all; at its station, and once it has turned
// its bow to the vessel (two escorts left, it opens fire).
TEST_P(FortressOnScreen, TheDisplayLeavesTheFortressInSight) {
    ASSERT_TRUE(ui->uiGameplay->bossBanner->ActiveInHierarchy() &&
                ui->uiGameplay->bossHpFill->GetObject().Parent()->ActiveInHierarchy())
        << "the fortress node shows the boss's banner and bar";
    for (const char* moment : {"at its station", "turned to the vessel"}) {
        SCOPED_TRACE(moment);
        if (moment != std::string("at its station")) {
            std::vector<engine::Object*> escorts = Escorts();
            for (std::size_t i = 0; i + Boss::LEGS_TO_OPEN_FIRE < escorts.size(); ++i)
                escorts[i]->SendMessage(Messages::DAMAGED, 1.0e6f);
            world->Frames(60 * 2);
            ASSERT_TRUE(boss->canShoot) << "the fortress opened fire";
        }
        const engine::Object& model = *boss->GetObject().Find("Model");
        const Silhouette whole = Project(model, -1e9f);
        const Silhouette superstructure = Project(model, DECK_HEIGHT);
        ASSERT_GT(superstructure.cells.size(), 100u) << "the superstructure shows on screen";
        SCOPED_TRACE(::testing::Message()
                     << "fortress " << Bounds(whole) << ", superstructure " << Bounds(superstructure));
        std::vector<Widget> shown;
        Graphics(ui->uiGameplay->GetObject(), "", shown);
        for (const Widget& w : shown) {
            EXPECT_EQ(superstructure.Under(w.box), 0) << w.name << " " << w.box << " stands on the superstructure";
            EXPECT_TRUE(w.box.Inside(safe)) << w.name << " " << w.box << " is outside the safe area " << safe;
        }
        for (const Widget& w : BossWidgets())
            EXPECT_EQ(whole.Under(w.box), 0) << w.name << " " << w.box << " stands on the fortress";
    }
}

// The display's pieces stand apart and inside the safe area in either hand's layout: the home and
// pause buttons, the level caption, the wave markers, the boss banner and bar, and the reload
// indicator (shown as while the guns reload), which also keeps off the superstructure. The hand is
// the one asked for: the corner buttons stand on its side, the caption across from them.
TEST_P(FortressOnScreen, TheDisplaysPiecesStandApartInEitherHand) {
    UIGameplay& display = *ui->uiGameplay;
    engine::Object& reload = *display.reloadFill->GetObject().Parent();
    reload.SetActive(true);
    world->Frames(1);
    const auto group = [&](const engine::Object& o) {
        std::vector<Widget> parts;
        Graphics(o, "", parts);
        EXPECT_FALSE(parts.empty()) << o.name << " shows";
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Widget& w : parts)
            b = {std::min(b.x0, w.box.x0), std::min(b.y0, w.box.y0), std::max(b.x1, w.box.x1),
                 std::max(b.y1, w.box.y1)};
        return Widget{o.name, b};
    };
    const Widget buttons = group(*display.home->GetObject().Parent());
    const Widget caption = group(display.level->GetObject());
    const std::vector<Widget> pieces{buttons,
                                     caption,
                                     group(*display.nodes[0]->Parent()->Parent()),
                                     group(*display.bossBanner),
                                     group(*display.bossHpFill->GetObject().Parent()),
                                     group(reload)};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].box.Inside(safe)) << pieces[i].name << " " << pieces[i].box << " outside " << safe;
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(pieces[i].box.Overlaps(pieces[j].box))
                << pieces[i].name << " " << pieces[i].box << " on " << pieces[j].name << " " << pieces[j].box;
    }
    const Silhouette superstructure = Project(*boss->GetObject().Find("Model"), DECK_HEIGHT);
    EXPECT_EQ(superstructure.Under(pieces.back().box), 0)
        << "the reload indicator " << pieces.back().box << " stands on the superstructure " << Bounds(superstructure);
    const float middle = (safe.x0 + safe.x1) / 2.0f;
    const bool buttonsRight = buttons.box.x0 > middle, captionRight = caption.box.x0 > middle;
    EXPECT_EQ(buttonsRight, GetParam().leftHanded) << "the corner buttons " << buttons.box << " on the hand's side";
    EXPECT_NE(captionRight, GetParam().leftHanded) << "the caption " << caption.box << " across from them";
}

// The floating bars stand inside the safe area, off the wave markers and the boss's banner and bar.
// The fortress's own stands off every part of it; an escort's off its superstructure (an escort
// before the fortress's hull hides that part of the hull itself, and its bar may stand there).
TEST_P(FortressOnScreen, FloatingBarsKeepOffTheFortressAndTheMarkers) {
    const engine::Object& model = *boss->GetObject().Find("Model");
    const Silhouette whole = Project(model, -1e9f);
    const Silhouette superstructure = Project(model, DECK_HEIGHT);
    const Widget own = FloatingBar(boss->GetObject());
    EXPECT_EQ(whole.Under(own.box), 0) << own.name << " " << own.box << " stands on the fortress " << Bounds(whole);
    std::vector<Widget> bars{own};
    for (engine::Object* leg : Escorts()) {
        bars.push_back(FloatingBar(*leg));
        EXPECT_EQ(superstructure.Under(bars.back().box), 0)
            << bars.back().name << " " << bars.back().box << " stands on the superstructure " << Bounds(superstructure);
    }
    ASSERT_GE(bars.size(), 4u) << "the fortress and its escorts";
    std::vector<Widget> fixed = Markers();
    ASSERT_FALSE(fixed.empty());
    for (const Widget& w : BossWidgets()) fixed.push_back(w);
    for (const Widget& bar : bars) {
        EXPECT_TRUE(bar.box.Inside(safe)) << bar.name << " " << bar.box << " is outside the safe area " << safe;
        for (const Widget& w : fixed)
            EXPECT_FALSE(bar.box.Overlaps(w.box)) << bar.name << " " << bar.box << " on " << w.name << " " << w.box;
    }
}

// Every frame of the reward pop-ups of the escorts, sunk one after another, stays inside the safe
// area (a "+100" is never cut at an edge) and off the wave markers and the boss's banner and bar. A
// pop-up rises from where its escort sank, and escorts stand round the fortress: the pop-up is moved
// off the fortress's rectangle on screen, so no frame of it covers any part of the fortress as it
// stands in that frame (it turns to the vessel while its escorts go down).
TEST_P(FortressOnScreen, RewardPopupsStayWholeAndOffTheFortress) {
    std::vector<Widget> fixed = Markers();
    for (const Widget& w : BossWidgets()) fixed.push_back(w);
    std::vector<PopupFrame> popups;
    const std::vector<engine::Object*> escorts = Escorts();
    for (engine::Object* leg : escorts)
        for (const PopupFrame& f : PopupsOf(*leg)) popups.push_back(f);
    ASSERT_GE(popups.size(), escorts.size()) << "every sunk escort shows a reward";
    // Then the fortress itself, its escorts gone: its reward rises from where it goes down.
    const std::size_t before = popups.size();
    for (const PopupFrame& f : PopupsOf(boss->GetObject())) popups.push_back(f);
    ASSERT_GT(popups.size(), before) << "the sunk fortress shows a reward";
    for (const PopupFrame& f : popups) {
        const Widget& p = f.label;
        EXPECT_TRUE(p.box.Inside(safe)) << p.name << " " << p.box << " is outside the safe area " << safe;
        EXPECT_EQ(f.onFortress, 0) << p.name << " " << p.box << " covers the fortress " << f.fortress;
        for (const Widget& w : fixed) EXPECT_FALSE(p.box.Overlaps(w.box)) << p.name << " " << p.box << " on " << w.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, FortressOnScreen,
    testing::Values(
        Case{"Stage10At9x16", 10, 540, 960}, Case{"Stage10At9x19_5", 10, 540, 1170},
        Case{"Stage10At9x21", 10, 540, 1260}, Case{"Stage10At3x4", 10, 720, 960}, Case{"Stage20At9x16", 20, 540, 960},
        Case{"Stage20At9x19_5", 20, 540, 1170}, Case{"Stage20At9x21", 20, 540, 1260},
        Case{"Stage20At3x4", 20, 720, 960}, Case{"Stage30At9x16", 30, 540, 960}, Case{"Stage30At9x19_5", 30, 540, 1170},
        Case{"Stage30At9x21", 30, 540, 1260}, Case{"Stage30At3x4", 30, 720, 960},
        Case{"Stage10At9x16LeftHanded", 10, 540, 960, true}, Case{"Stage10At9x19_5LeftHanded", 10, 540, 1170, true},
        Case{"Stage10At9x21LeftHanded", 10, 540, 1260, true}, Case{"Stage10At3x4LeftHanded", 10, 720, 960, true},
        Case{"Stage20At9x16LeftHanded", 20, 540, 960, true}, Case{"Stage20At9x19_5LeftHanded", 20, 540, 1170, true},
        Case{"Stage20At9x21LeftHanded", 20, 540, 1260, true}, Case{"Stage20At3x4LeftHanded", 20, 720, 960, true},
        Case{"Stage30At9x16LeftHanded", 30, 540, 960, true}, Case{"Stage30At9x19_5LeftHanded", 30, 540, 1170, true},
        Case{"Stage30At9x21LeftHanded", 30, 540, 1260, true}, Case{"Stage30At3x4LeftHanded", 30, 720, 960, true}),
    CaseName);

}  // namespace
