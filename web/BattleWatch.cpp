/*
 * Watches the running battle for the page. Observe, run once a frame, updates the set of flying
 * shells, the nearest target and that target's measured relative velocity. Where then reads this
 * state, together with the live screens, and returns it as one JSON text. Widgets and drag ends
 * pass through ToPage, so every point leaves in the page's CSS pixels. The aim depends on earlier
 * Observe calls: a velocity needs two frames on the same target before it is measured.
 */
#include "web/BattleWatch.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/autoplay/AutoGunner.h"
#include "game/autoplay/NodeOpponents.h"
#include "game/battle/Cannon.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/Trajectory.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/replay/ReplayOverlay.h"
#include "game/replay/ReplayTheater.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILose.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UISettings.h"
#include "game/screens/UIShop.h"
#include "game/screens/UIWin.h"

using game::AutoGunner;
using game::Cannon;
using game::GameManager;
using game::LevelController;
using game::NodeOpponents;
using game::PlayerControl;
using game::Trajectory;
using game::UIManager;
using game::UISettings;

namespace {

// Where the drag starts, as a share of the screen from the bottom-left: low in the middle, clear of
// the buttons, as a thumb would.
constexpr glm::vec2 PRESS_SHARE{0.5f, 0.28f};

// The first T in the current engine's scene, or null when no engine is running, so callers check
// one pointer for both cases.
template <class T>
T* Find() {
    engine::Engine* running = engine::Engine::Current();
    return running ? running->GetScene().FindObjectOfType<T>() : nullptr;
}

// Render pixels (origin bottom-left) to the page's CSS pixels (origin top-left).
nlohmann::json ToPage(glm::vec2 render) {
    const engine::Screen& screen = engine::Device::Instance().screen;
    // One scale, taken from the widths, serves both axes. With 540 render pixels shown on 1080
    // display pixels it is 2, and at a pixel ratio of 3 a render x of 270 becomes 540, then 180
    // CSS pixels from the canvas's left edge. A screen with no width yet uses 1 instead of
    // dividing by zero.
    const float toDisplay = screen.Width() > 0 ? static_cast<float>(screen.DisplayWidth()) / screen.Width() : 1.0f;
    const auto pixelRatio = static_cast<float>(emscripten_get_device_pixel_ratio());
    const glm::vec2 display = render * toDisplay;
    // The canvas's place on the page (centred in a landscape or desktop window).
    const double left = EM_ASM_DOUBLE({ return document.getElementById("canvas").getBoundingClientRect().left; });
    const double top = EM_ASM_DOUBLE({ return document.getElementById("canvas").getBoundingClientRect().top; });
    return nlohmann::json::array({display.x / pixelRatio + static_cast<float>(left),
                                  (screen.DisplayHeight() - display.y) / pixelRatio + static_cast<float>(top)});
}

// The widget's centre on the page, or JSON null when a press there would do nothing: it is
// missing, hidden, has no resolved layout, or is a Selectable that is not interactable. A widget
// that is not a Selectable skips the last test.
nlohmann::json CentreOf(engine::Component* widget) {
    if (!widget || !widget->GetObject().ActiveInHierarchy()) return nullptr;
    if (auto* button = dynamic_cast<engine::Selectable*>(widget); button && !button->IsInteractable()) return nullptr;
    engine::UiResolved resolved;
    if (!engine::UiLayout::Resolve(widget->GetObject(), resolved)) return nullptr;
    const engine::UiRect& r = resolved.state.rect;
    return ToPage(resolved.CanvasToScreen(r.Min() + r.Size() * 0.5f));
}

// The page rectangle [left, top, right, bottom] of every graphic the in-battle display shows, by name.
void ShownGraphics(const engine::Object& o, nlohmann::json& out) {
    // An inactive object ends the walk for its whole subtree. An active one without a graphic adds
    // no entry, but its children are still visited.
    if (!o.ActiveInHierarchy()) return;
    engine::UiResolved resolved;
    if (o.GetComponent<engine::UiGraphic>() && engine::UiLayout::Resolve(o, resolved)) {
        const engine::UiRect& r = resolved.state.rect;
        // Render y grows upwards and page y downwards, so the rectangle's minimum corner gives the
        // page's left and bottom, and its maximum corner the right and top.
        const nlohmann::json low = ToPage(resolved.CanvasToScreen(r.Min()));
        const nlohmann::json high = ToPage(resolved.CanvasToScreen(r.Max()));
        out.push_back({{"name", o.name}, {"rect", {low[0], high[1], high[0], low[1]}}});
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) ShownGraphics(*o.Child(i), out);
}

// The player's vessel, or null while the game manager, its level controller or the player is
// missing, as outside a battle.
PlayerControl* Vessel() {
    GameManager* game = Find<GameManager>();
    LevelController* controller = game ? game->LevelController() : nullptr;
    return controller ? controller->playerControl.Get() : nullptr;
}

}  // namespace

void BattleWatch::Observe() {
    CountShots();
    GameManager* game = Find<GameManager>();
    UIManager* ui = Find<UIManager>();
    if (game && ui) log.Observe(*game, ui->currState);
    // Vessel finds a player only through a current engine, so Current() needs no null check here.
    if (PlayerControl* player = Vessel()) FollowTarget(*player, engine::Engine::Current()->GetTime().deltaTime);
}

// A shell is shown only while it flies: one that is live now and was not before took off.
void BattleWatch::CountShots() {
    engine::Engine* running = engine::Engine::Current();
    if (!running) return;
    std::vector<engine::Ref<Cannon>> now;
    for (Cannon* shell : running->GetScene().FindObjectsOfType<Cannon>()) {
        engine::Ref<Cannon> ref(shell);
        // Compared with the previous frame's shells: after {A, B}, a frame with {B, C} logs one
        // shot, for C. A drops out of the list, so the same object counts again when it reappears.
        if (std::find(flying.begin(), flying.end(), ref) == flying.end())
            engine::Log::Info("shot fired (" + std::to_string(++shots) + ")");
        now.push_back(ref);
    }
    flying = std::move(now);
}

// The nearest opponent in its battle place, and its speed relative to the vessel (which sails on
// while a shell flies).
void BattleWatch::FollowTarget(PlayerControl& player, float dt) {
    GameManager* game = Find<GameManager>();
    LevelController* controller = game ? game->LevelController() : nullptr;
    engine::Object* nearest = nullptr;
    std::string name;
    float best = std::numeric_limits<float>::max();
    if (controller) {
        // The share of health left, passed on to the opponent query; a player without a maximum
        // counts as full.
        const float hpShare = player.maxHP > 0.0f ? player.hp / player.maxHP : 1.0f;
        for (const auto& o : NodeOpponents::Of(*controller, hpShare)) {
            // Only opponents that can be hit and are engaged qualify, and cargo is passed over.
            if (!o.hittable || !o.engaged || o.kind == NodeOpponents::Kind::CARGO) continue;
            const float distance = glm::distance(player.GetObject().Position(), o.object->Position());
            if (distance < best) {
                best = distance;
                nearest = o.object;
                name = NodeOpponents::Describe(o);
            }
        }
    }
    // The velocity is a difference between frames, so a new target starts afresh; otherwise the
    // gap between the old and the new opponent would be read as speed. Losing the target clears
    // the state the same way.
    if (nearest != target.Get()) {
        target = nearest;
        targetName = name;
        lastRelative.reset();
        relativeVelocity = glm::vec3(0.0f);
    }
    if (!nearest) return;
    const glm::vec3 relative = nearest->Position() - player.GetObject().Position();
    // A relative x going from 10 to 10.5 in 0.02 s gives 25 units a second. A frame with no
    // elapsed time keeps the last velocity and avoids a division by zero.
    if (lastRelative && dt > 0.0f) relativeVelocity = (relative - *lastRelative) / dt;
    lastRelative = relative;
}

// The drag that brings the crosshair onto the target's expected place, or none without a target or
// a crosshair.
std::optional<glm::vec2> BattleWatch::AimDrag(PlayerControl& player) const {
    if (!target || !player.crosshair) return std::nullopt;
    const glm::vec3 now = target->Position();
    const glm::vec3 launch = player.baseLine ? player.baseLine->Position() : player.GetObject().Position();
    const float angle = player.angleMultiplier > 0.0f ? player.angleMultiplier : 1.0f;
    // The solved time is shortened by the shell's speed factor: a time of 2 at shootSpeed 4 is a
    // flight of 0.5 s, so a target drifting 3 units a second is led by 1.5. The floor of 1e-3
    // keeps the divisor above zero.
    const float flight = Trajectory::Solve(launch, now, angle).time / std::max(player.shootSpeed, 1e-3f);
    // The lead is held to five seconds of drift, so a very long solved flight cannot throw the aim
    // far away.
    glm::vec3 aim = now + relativeVelocity * std::clamp(flight, 0.0f, 5.0f);
    glm::vec3 error = aim - player.crosshair->Position();
    // Only the offset along the ground matters to the drag; a height difference is dropped.
    error.y = 0.0f;
    return AutoGunner::DragFor(error);
}

std::string BattleWatch::Where() const {
    // Every key but "hud" is present from the start, so the page can read a null instead of
    // testing for a missing key.
    nlohmann::json where{{"state", nullptr},       {"play", nullptr},     {"closeTutor", nullptr},
                         {"aim", nullptr},         {"settings", nullptr}, {"accept", nullptr},
                         {"soundSwitch", nullptr}, {"soundOn", nullptr},  {"timeScale", nullptr},
                         {"replay", nullptr},      {"replaying", false},  {"replayBack", nullptr},
                         {"shop", nullptr},        {"shopHome", nullptr}};
    // While a replay shows, the running engine is the replay's: its overlay's Back.
    where["replaying"] = game::ReplayTheater::Showing();
    if (game::ReplayOverlay* overlay = Find<game::ReplayOverlay>())
        where["replayBack"] = CentreOf(overlay->backButton.Get());
    UIManager* ui = Find<UIManager>();
    // Without the screens' manager the answer still carries the replay fields filled in above; the
    // rest stay null.
    if (!ui) return where.dump();
    if (ui->uiWin && ui->currState == game::UISTATE::WIN) where["replay"] = CentreOf(ui->uiWin->replay.Get());
    if (ui->uiLose && ui->currState == game::UISTATE::LOSE) where["replay"] = CentreOf(ui->uiLose->replay.Get());
    where["state"] = static_cast<int>(ui->currState);
    where["timeScale"] = engine::Engine::Current()->GetTime().timeScale;
    if (ui->uiMenu) where["play"] = CentreOf(ui->uiMenu->play.Get());
    if (ui->uiGameplay) where["closeTutor"] = CentreOf(ui->uiGameplay->closeTutor.Get());
    if (ui->uiGameplay && ui->currState == game::UISTATE::INGAME) {
        nlohmann::json hud = nlohmann::json::array();
        ShownGraphics(ui->uiGameplay->GetObject(), hud);
        where["hud"] = hud;
    }
    if (ui->uiMenu) where["settings"] = CentreOf(ui->uiMenu->settings.Get());
    if (ui->uiMenu) where["shop"] = CentreOf(ui->uiMenu->shop.Get());
    if (ui->uiShop) where["shopHome"] = CentreOf(ui->uiShop->backHome.Get());
    if (UISettings* settings = ui->uiSettings.Get()) {
        where["accept"] = CentreOf(settings->accept.Get());
        if (!settings->toggleData.empty() && settings->toggleData[UISettings::SOUND].toggle) {
            engine::Toggle* sound = settings->toggleData[UISettings::SOUND].toggle.Get();
            where["soundSwitch"] = CentreOf(sound);
            where["soundOn"] = sound->IsOn();
        }
    }
    GameManager* game = Find<GameManager>();
    PlayerControl* player = Vessel();
    // An aim is offered only in gameplay and once the reload counter has reached the full reload
    // time.
    if (game && game->IsGameplay() && player && player->reloadCD >= game::Tuning::Current().reloadSeconds) {
        if (auto drag = AimDrag(*player)) {
            const engine::Screen& screen = engine::Device::Instance().screen;
            const glm::vec2 size{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
            // Starting half the drag back centres the stroke on the press point. On a 1000 by 2000
            // screen that point is (500, 560), and a drag of (200, 100) runs from (400, 510) to
            // (600, 610).
            glm::vec2 from = size * PRESS_SHARE - *drag * 0.5f;
            // A downward drag would start above the press height, so its start is lowered: for (0,
            // -200) it goes from 660 to 560, and the stroke ends at 360.
            from.y = std::min(from.y, size.y * PRESS_SHARE.y);
            from = glm::clamp(from, glm::vec2(1.0f), size - 1.0f);
            // Measured from the adjusted start, so the drag keeps its length and direction unless
            // the screen's edge cuts it short.
            const glm::vec2 to = glm::clamp(from + *drag, glm::vec2(1.0f), size - 1.0f);
            where["aim"] = {{"from", ToPage(from)}, {"to", ToPage(to)}, {"target", targetName}};
        }
    }
    return where.dump();
}
