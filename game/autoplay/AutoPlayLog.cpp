/*
 * Turns the game's state, polled once a frame, into log lines by comparing it with what the
 * previous frame left behind. Observe runs three independent comparisons: the saved record, the
 * battle with its opponents and purse, and the screen shown. Each keeps its own baseline and moves
 * it forward after reporting, so a change is logged once. The battle step goes before the result
 * step, which prints the stage number remembered when the battle began.
 */
#include "game/autoplay/AutoPlayLog.h"

#include <algorithm>
#include <cstdio>

#include "game/battle/LevelController.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

void AutoPlayLog::Line(const std::string& text) { DevLog::Log("autoplay: " + text); }

AutoPlayLog::Record AutoPlayLog::Read(const GameManager& game) {
    // The order must match Record's fields: all five are ints, so a swapped pair would still
    // compile.
    return {game.Level(), game.Money(), game.UpgradeWeapon(), game.UpgradeDefense(), game.PendingMoney()};
}

void AutoPlayLog::Observe(GameManager& game, UISTATE state) {
    ObserveRecord(game, state);
    ObserveBattle(game);
    ObserveResult(game, state);
}

void AutoPlayLog::ObserveRecord(GameManager& game, UISTATE state) {
    const Record now = Read(game);
    if (haveRecord && now == saved) return;
    const bool paying = state == UISTATE::WIN || state == UISTATE::LOSE;
    // A rise counts as a payout only on a result screen and against an earlier record: 120 saved
    // and 170 now logs +50. The first record read gives just the "saved" line.
    if (haveRecord && paying && now.money > saved.money)
        Line("coins paid +" + std::to_string(now.money - saved.money) + ", money " + std::to_string(now.money));
    saved = now;
    haveRecord = true;
    Line("saved: level " + std::to_string(now.level) + ", money " + std::to_string(now.money) + ", weapon " +
         std::to_string(now.weapon) + ", defense " + std::to_string(now.defense) + ", pending " +
         std::to_string(now.pending));
}

void AutoPlayLog::ObserveBattle(GameManager& game) {
    if (game.IsGameplay() && !inBattle) {
        stage = game.Level();
        purse = game.TempMoney();
        // Without this, vessels left from the last stage would be logged as kills in the new one.
        tracked.clear();
        Line("stage " + std::to_string(stage) + " started");
    }
    // Must be worked out before inBattle is overwritten, or the end of a battle would never show.
    const bool ended = inBattle && !game.IsGameplay();
    inBattle = game.IsGameplay();
    // The kill that wins a battle ends it in the same frame: it is still reported. The purse then
    // holds the win bonus too, which the result line reports.
    if (ended) ObserveOpponents(game);
    if (!inBattle) return;
    ObserveOpponents(game);
    if (game.TempMoney() > purse)
        Line("reward +" + std::to_string(game.TempMoney() - purse) + ", purse " + std::to_string(game.TempMoney()));
    purse = game.TempMoney();
}

void AutoPlayLog::ObserveOpponents(GameManager& game) {
    // Goes first, while the list still holds last frame's vessels.
    ReportGone();
    if (game::LevelController* controller = game.LevelController()) {
        NodeOpponents::Of(*controller, 1.0f, opponents);
        for (const auto& o : opponents) ObserveOpponent(o);
    }
}

// A sunk vessel is destroyed in the frame its last shell lands: it is seen as gone.
void AutoPlayLog::ReportGone() {
    for (const Tracked& t : tracked) {
        // One already logged as dead is skipped, so its removal isn't a second kill.
        if (t.object || t.dead) continue;
        Line(t.kind == NodeOpponents::Kind::CARGO ? t.name + " gone" : "kill " + t.name);
    }
    std::erase_if(tracked, [](const Tracked& t) { return !t.object; });
}

void AutoPlayLog::ObserveOpponent(const NodeOpponents::Opponent& o) {
    auto it =
        std::find_if(tracked.begin(), tracked.end(), [&](const Tracked& t) { return t.object.Get() == o.object; });
    if (it == tracked.end()) {
        // First sight only sets the baseline and logs nothing.
        tracked.push_back({engine::Ref<engine::Object>(o.object), NodeOpponents::Describe(o), o.kind, o.hp, o.dead});
        return;
    }
    if (o.hp < it->hp - 1e-3f) {
        char text[64];
        // Hit points are floored at zero: from 5 to -3 reads "-5.0, hp 0.0".
        std::snprintf(text, sizeof text, ": -%.1f, hp %.1f", it->hp - std::max(o.hp, 0.0f), std::max(o.hp, 0.0f));
        Line("hit " + it->name + text);
    }
    if (o.dead && !it->dead) Line((o.kind == NodeOpponents::Kind::CARGO ? "sank " : "kill ") + it->name);
    it->hp = o.hp;
    it->dead = o.dead;
}

void AutoPlayLog::ObserveResult(GameManager& game, UISTATE state) {
    // Acts only on a change of screen, so a result screen that stays up counts one battle.
    if (state == lastState) return;
    lastState = state;
    if (state != UISTATE::WIN && state != UISTATE::LOSE) return;
    const bool win = state == UISTATE::WIN;
    (win ? won : lost)++;
    Line("stage " + std::to_string(stage) + (win ? " won" : " lost") + ": kills " + std::to_string(game.KillCount()) +
         ", purse " + std::to_string(game.TempMoney()));
    // What the player now sees, for checks that a run killed from here on keeps it.
    Line(std::string(win ? "win" : "lose") + " screen shows level " + std::to_string(game.Level()) + ", money " +
         std::to_string(game.Money()) + ", reward +" + std::to_string(game.TempMoney()) + ", weapon " +
         std::to_string(game.UpgradeWeapon()) + ", defense " + std::to_string(game.UpgradeDefense()));
}

}  // namespace game
