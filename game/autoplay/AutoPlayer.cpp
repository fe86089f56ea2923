#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/core/Engine.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/widgets/Button.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILose.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIWin.h"

namespace game {

namespace {
// The widget's centre in render pixels; none while it is hidden or cannot be pressed.
std::optional<glm::vec2> CentreOf(engine::Component* widget) {
    if (!widget || !widget->GetObject().ActiveInHierarchy()) return std::nullopt;
    // Only a Selectable can be refused here; a widget of another type passes on being active
    // alone.
    if (auto* button = dynamic_cast<engine::Selectable*>(widget); button && !button->IsInteractable())
        return std::nullopt;
    engine::UiResolved resolved;
    if (!engine::UiLayout::Resolve(widget->GetObject(), resolved)) return std::nullopt;
    const engine::UiRect& r = resolved.state.rect;
    return resolved.CanvasToScreen(r.Min() + r.Size() * 0.5f);
}

template <class T>
T* Find(engine::Engine& engine) {
    return engine.GetScene().FindObjectOfType<T>();
}
}  // namespace

// The gunner is constructed from pointer and random, which the class declares before it. Members
// are initialised in declaration order, so moving gunner above them would hand it objects not yet
// constructed.
AutoPlayer::AutoPlayer(const Settings& settings)
    : settings(settings), random(settings.seed), gunner(pointer, random, settings.skill) {
    char text[96];
    std::snprintf(text, sizeof text, "on, skill %.2f, seed %llu", std::clamp(settings.skill, 0.0f, 1.0f),
                  static_cast<unsigned long long>(settings.seed));
    AutoPlayLog::Line(text);
}

void AutoPlayer::Tick() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    // Runs before the early returns below, so frames spent loading are counted too, though their
    // durations are not kept.
    Measure();
    // Managers are looked up, never made: before the scene has them there is nothing to play.
    UIManager* ui = Find<UIManager>(*engine);
    GameManager* game = Find<GameManager>(*engine);
    if (!ui || !game || ui->StartupsDone() == 0) return;
    if (!menuReached) AutoPlayLog::Line("menu reached");
    menuReached = true;
    // Must come before StopWhenDone, which reads the won and lost counts that the log keeps.
    log.Observe(*game, ui->currState);
    if (StopWhenDone(*ui)) return;
    // Unscaled time keeps the waits running while the game's time scale is zero.
    Play(*ui, *game, static_cast<float>(engine->GetTime().unscaledDeltaTime));
}

void AutoPlayer::Measure() {
    const auto now = std::chrono::steady_clock::now();
    // The first tick has no predecessor and records nothing. menuReached is set later in the tick,
    // so the first duration kept is the one that follows the menu's arrival.
    if (lastTick && menuReached) frameMs.push_back(std::chrono::duration<float, std::milli>(now - *lastTick).count());
    lastTick = now;
    ++frames;
}

void AutoPlayer::Play(UIManager& ui, GameManager& game, float dt) {
    sinceTap += dt;
    // Returning here also skips Settled, so stateAge stands still while a tap is in progress.
    if (FinishTap()) return;
    const bool settled = Settled(ui, dt);
    switch (ui.currState) {
        case UISTATE::MENU:
            if (settled) OnMenu(ui, game);
            break;
        case UISTATE::INGAME:
            // Battle does not wait for settled, because the gunner has to run every frame;
            // OnBattle checks stateAge itself for the tutorial.
            OnBattle(ui, game, dt);
            break;
        case UISTATE::WIN:
            gunner.Abandon();
            if (settled && ui.uiWin) TapOnce(ui.uiWin->cont.Get());
            break;
        case UISTATE::LOSE:
            gunner.Abandon();
            if (settled && ui.uiLose) TapOnce(ui.uiLose->retry.Get());
            break;
        default:
            // A dialog the autoplayer never opens on purpose: back out of it.
            if (settled && sinceTap >= RETAP_SECONDS) pointer.Back(), sinceTap = 0.0f;
            break;
    }
}

// A screen counts as settled once it has been shown, unchanged and unblocked, for a while.
bool AutoPlayer::Settled(UIManager& ui, float dt) {
    const bool covered = ui.IsChangePending() || (ui.transition && ui.transition->ActiveInHierarchy());
    if (ui.currState != shownState || covered) {
        // A new screen gets a fresh round of upgrades and may be tapped as soon as it settles,
        // whatever was tapped on the one before. Being covered without a change of state restarts
        // only the age.
        if (ui.currState != shownState) upgradesDone = false, sinceTap = RETAP_SECONDS;
        shownState = ui.currState;
        stateAge = 0.0f;
        return false;
    }
    stateAge += dt;
    return stateAge >= SETTLE_SECONDS;
}

void AutoPlayer::OnMenu(UIManager& ui, GameManager& game) {
    if (!ui.uiMenu) return;
    // The last purchase is judged first; while it is pending, neither another upgrade nor Play is
    // tapped. A confirmed one leaves upgradesDone false, so buying goes on until BuyUpgrade
    // returns false. Play goes through TapOnce and so waits out RETAP_SECONDS after the last
    // purchase.
    CheckUpgrade(game);
    if (pendingUpgrade) return;
    if (!upgradesDone && BuyUpgrade(ui, game)) return;
    upgradesDone = true;
    TapOnce(ui.uiMenu->play.Get());
}

// The cheaper of the two upgrades the money covers (the weapon when they cost the same).
bool AutoPlayer::BuyUpgrade(UIManager& ui, GameManager& game) {
    const int weapon = game.UpgradeWeapon();
    const int defense = game.UpgradeDefense();
    const bool weaponOpen = weapon < UIMenu::MAX_UPGRADE && game.Money() >= UIMenu::UpgradePrice(weapon);
    const bool defenseOpen = defense < UIMenu::MAX_UPGRADE && game.Money() >= UIMenu::UpgradePrice(defense);
    if (!weaponOpen && !defenseOpen) return false;
    // Levels are compared, not prices: with both affordable, weapon 3 against defense 2 buys
    // defense, and 3 against 3 buys the weapon.
    const bool buyWeapon = weaponOpen && (!defenseOpen || weapon <= defense);
    UIMenu& menu = *ui.uiMenu;
    if (!Tap(buyWeapon ? menu.upWeapon.Get() : menu.upDefense.Get())) return false;
    // The level and money from before the purchase are the baseline CheckUpgrade compares with;
    // level 2 turning into 3 confirms it, and the drop in money is logged as the price.
    pendingUpgrade = PendingUpgrade{buyWeapon, buyWeapon ? weapon : defense, game.Money()};
    return true;
}

void AutoPlayer::CheckUpgrade(GameManager& game) {
    if (!pendingUpgrade) return;
    const PendingUpgrade p = *pendingUpgrade;
    const int level = p.weapon ? game.UpgradeWeapon() : game.UpgradeDefense();
    if (level > p.level) {
        AutoPlayLog::Line(std::string("upgrade ") + (p.weapon ? "weapon" : "defense") + " bought: level " +
                          std::to_string(level) + " for " + std::to_string(p.money - game.Money()) + " coins");
        pendingUpgrade.reset();
    } else if (sinceTap >= RETAP_SECONDS) {
        // Giving up sets upgradesDone, so the menu moves on to Play instead of pressing the same
        // button forever.
        AutoPlayLog::Line(std::string("upgrade ") + (p.weapon ? "weapon" : "defense") + " tap bought nothing");
        pendingUpgrade.reset();
        upgradesDone = true;
    }
}

void AutoPlayer::OnBattle(UIManager& ui, GameManager& game, float dt) {
    UIGameplay* display = ui.uiGameplay.Get();
    if (!game.IsGameplay()) {
        gunner.Abandon();
        // The first battle waits for its tutorial to be tapped away.
        if (display && display->closeTutor && stateAge >= SETTLE_SECONDS) TapOnce(display->closeTutor.Get());
        return;
    }
    const std::string report = gunner.TakeShotReport();
    if (!report.empty()) AutoPlayLog::Line(report);
    game::LevelController* controller = game.LevelController();
    PlayerControl* player = controller ? controller->playerControl.Get() : nullptr;
    if (!player || engine::Engine::Current()->GetTime().timeScale <= 0.0f) return gunner.Abandon();
    gunner.Tick(*player, dt);
}

// A Tap that fails leaves sinceTap alone, so a button still hidden is tried again on the next
// tick, not after the full wait.
void AutoPlayer::TapOnce(engine::Component* button) {
    if (sinceTap >= RETAP_SECONDS) Tap(button);
}

bool AutoPlayer::Tap(engine::Component* button) {
    const std::optional<glm::vec2> at = CentreOf(button);
    if (!at || pointer.IsDown()) return false;
    AutoPlayLog::Line("tap '" + button->GetObject().name + "'");
    pointer.Down(*at);
    tapFrames = TAP_FRAMES;
    sinceTap = 0.0f;
    return true;
}

// A tap in progress: the finger comes up after its frames; nothing else happens meanwhile.
bool AutoPlayer::FinishTap() {
    if (tapFrames <= 0) return false;
    // With TAP_FRAMES at 2, the tick after the press counts down to 1, the next one reaches 0 and
    // lifts the finger, and the one after that may act again.
    if (--tapFrames == 0) pointer.Up();
    return true;
}

// Back in the menu, so the last battle's payout has been saved and the next stage loaded.
bool AutoPlayer::StopWhenDone(UIManager& ui) {
    if (settings.stages <= 0 || log.Won() + log.Lost() < settings.stages) return false;
    // Half the settling time: before the menu would be tapped again.
    if (ui.currState != UISTATE::MENU || stateAge < SETTLE_SECONDS * 0.5f) return false;
    // Ticks can continue after the request, so this guard keeps the line from being logged twice;
    // returning true still holds back play.
    if (engine::Engine* engine = engine::Engine::Current(); engine && !engine->QuitRequested()) {
        AutoPlayLog::Line("played " + std::to_string(settings.stages) + " stages; stopping");
        engine->RequestQuit();
    }
    return true;
}

void AutoPlayer::LogSummary() const {
    std::vector<float> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const float mean = sorted.empty() ? 0.0f : std::accumulate(sorted.begin(), sorted.end(), 0.0f) / sorted.size();
    const float p99 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const float worst = sorted.empty() ? 0.0f : sorted.back();
    // Where the worst frame fell (counted from the menu's first frame), and how many frames a phone
    // would feel: over 25 ms (a missed 40 Hz frame) and over 33 ms (a missed 30 Hz frame).
    const auto worstAt = std::max_element(frameMs.begin(), frameMs.end()) - frameMs.begin();
    const auto over = [&](float ms) {
        return std::count_if(frameMs.begin(), frameMs.end(), [ms](float f) { return f > ms; });
    };
    const AutoPlayLog::Record& r = log.Saved();
    char text[256];
    std::snprintf(text, sizeof text,
                  "summary: won %d, lost %d, level %d, money %d, weapon %d, defense %d, frames %lld, frame ms mean "
                  "%.3f p99 %.3f worst %.3f (frame %lld after the menu), over 25 ms %lld, over 33 ms %lld",
                  log.Won(), log.Lost(), r.level, r.money, r.weapon, r.defense, frames, mean, p99, worst,
                  static_cast<long long>(worstAt), static_cast<long long>(over(25.0f)),
                  static_cast<long long>(over(33.0f)));
    AutoPlayLog::Line(text);
}

}  // namespace game
