#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/FieldRecord.h"

namespace game {

// The numbers a designer tunes, kept in one record: the GameTuning template (Prefabs/Tuning), which
// the main scene places first so it is read once, before anything sails. Where no record has been
// read (a scene without one) or the record lacks a key, these defaults hold: they are the game's own
// values, and this is their one home in the code. The stage generator (tools/salvo-make-stages)
// reads the same record; the asset checker (salvo-check-assets) reports a missing key or a value out
// of its range, which the game replaces by its default with a warning.
struct Tuning {
    // Sailing speed of the player's vessel, units per second; battle positions are placed by it.
    float cruiseSpeed = 15.0f;
    // While a rammer closes in, the vessel and the other enemies sail at this speed.
    float rammerSpeed = 5.0f;
    // Seconds a change between the two speeds takes.
    float speedTweenTime = 1.0f;

    // The player's vessel: seconds between shots (the display's reload indicator empties over the
    // same), hit points lost to a hostile hit and won from a heal, hit points at defense level L:
    // L x hpPerDefenseLevel + hpBase.
    float reloadSeconds = 1.5f;
    float hitDamage = 20.0f;
    float healAmount = 50.0f;
    float hpPerDefenseLevel = 10.0f;
    float hpBase = 90.0f;

    // The timing knob: it swings from knobStartAngle to knobEndAngle (degrees) and back, each way in
    // knobSwingSeconds of real time; the perfect label shows perfectSeconds; the boss bar's fills
    // take bossFillSeconds, the trailing one after bossTrailDelay.
    float knobStartAngle = -50.0f;
    float knobEndAngle = 50.0f;
    float knobSwingSeconds = 1.0f;
    float perfectSeconds = 2.0f;
    float bossFillSeconds = 0.3f;
    float bossTrailDelay = 0.3f;

    // Money of a battle: an enemy kill pays one of enemyMoneyRewards at random, the boss and a money
    // cargo their own; a win adds winBonus + winBonusPerTenLevels x floor(level / 10); a loss pays
    // loseConsolation instead of the battle's sum.
    std::vector<int> enemyMoneyRewards{75, 100, 125};
    int bossMoneyReward = 75;
    int cargoMoneyReward = 75;
    int winBonus = 200;
    int winBonusPerTenLevels = 50;
    int loseConsolation = 50;

    // The end of a battle: seconds of game time to the win screen and from it to the level's rise,
    // and to the lose screen.
    float winScreenDelay = 3.0f;
    float levelUpDelay = 1.0f;
    float loseScreenDelay = 1.0f;

    // Opponents: the cargo vessels' speed; the random hit points of an enemy of a random-health row
    // (whole numbers from enemyRandomHPMin to enemyRandomHPMax); a rammer's miss chance in percent.
    float cargoSpeed = 12.0f;
    int enemyRandomHPMin = 150;
    int enemyRandomHPMax = 249;
    float rammerMissChance = 80.0f;

    // Floating health bars (the vessel's and the opponents'): on a hit the trailing fill follows
    // after healthBarTrailDelay in healthBarFillSeconds, the main fill holds healthBarHoldSeconds
    // more before the bar hides. A vessel's smokes show, one by one, below these hit points.
    float healthBarTrailDelay = 0.3f;
    float healthBarFillSeconds = 0.3f;
    float healthBarHoldSeconds = 0.5f;
    std::vector<float> smokeBelowHP{70.0f, 50.0f, 30.0f};

    // Vessels' moves: a turn to the battle position, a submarine's patrol leg, how far a submerged
    // vessel starts below the sea; a diving submarine waits diveWaitSeconds, dives to submarineDiveY
    // in diveSeconds, and surfaces again, waiting surfacedWaitSeconds up.
    float vesselTurnSeconds = 0.4f;
    float patrolLegSeconds = 4.0f;
    float submergedDepth = 10.0f;
    float submarineDiveY = -10.0f;
    float diveWaitSeconds = 2.0f;
    float diveSeconds = 1.0f;
    float surfacedWaitSeconds = 1.0f;
    // The boss: its hit points from level bossHighLevel on, and the time its turn to the vessel takes.
    float bossHighLevelHP = 1200.0f;
    int bossHighLevel = 31;
    float bossTurnSeconds = 0.75f;

    // Effects' lifetimes in seconds: short ones (muzzle fire, splashes, small explosions), a vessel's
    // explosion, a reward's label (shown after rewardEffectDelay); a sunk vessel's crate shrinks
    // away in crateShrinkSeconds after crateShrinkDelay.
    float shortEffectLife = 2.0f;
    float shipEffectLife = 9.0f;
    float rewardEffectLife = 1.5f;
    float rewardEffectDelay = 0.5f;
    float crateShrinkDelay = 1.5f;
    float crateShrinkSeconds = 0.35f;

    // Screens: the camera's swing to the battle view; the upgrade effect's lifetime on the menu; the
    // loading bar's step, the percent's refresh and each of the loading dots; the stage-reload cover
    // (from transitionOpenScale to transitionCoverScale in transitionScaleSeconds, the logo fading
    // in with a punch of logoPunch and out again); the payout's six coins (scattered, then each
    // flying a little longer than the one before) and the return to the menu after them.
    float battleViewSwingSeconds = 1.0f;
    float upgradeEffectLife = 2.0f;
    float loadingBarSeconds = 0.3f;
    float loadingPercentRefreshSeconds = 0.1f;
    float loadingDotSeconds = 0.75f;
    float transitionOpenScale = 6.0f;
    float transitionCoverScale = 0.7f;
    float transitionScaleSeconds = 0.3f;
    float logoInSeconds = 0.2f;
    float logoOutSeconds = 0.3f;
    float logoPunch = 0.4f;
    float coinScatterSeconds = 0.2f;
    float coinFlyDelay = 0.3f;
    float coinFlySeconds = 0.3f;
    float coinFlySecondsPerCoin = 0.1f;
    float payoutReturnDelay = 1.0f;

    // The shop's draw: the highlight hops drawMinHops to drawMaxHops times among the locked looks, the
    // drawn one punches by drawPunch in drawPunchSeconds; Home returns to the menu after shopHomeDelay.
    int drawMinHops = 13;
    int drawMaxHops = 19;
    float drawPunch = 0.2f;
    float drawPunchSeconds = 0.2f;
    float shopHomeDelay = 0.35f;

    // The shop: the n-th look costs priceStep x n + the base price of its kind.
    int hullPrice = 3000;
    int weaponPrice = 1000;
    int priceStep = 500;

    // The game camera: its offset from the vessel on the menu and in battle, and its battle-view
    // angles (degrees); a shot or a hit shakes its rig for shakeSeconds, by up to shakeStrength
    // units, shakeVibrato times, turning by up to shakeRandomness degrees between moves.
    glm::vec3 menuCameraOffset{8.58f, 3.87f, 8.86f};
    glm::vec3 battleCameraOffset{3.72f, 6.98f, -12.61f};
    glm::vec3 battleCameraEuler{15.0f, -12.0f, 0.0f};
    float shakeSeconds = 0.3f;
    float shakeStrength = 0.4f;
    int shakeVibrato = 10;
    float shakeRandomness = 90.0f;

    // A cargo vessel's hit points as it sails in.
    float cargoFullHP = 50.0f;

    // Start-up: game seconds the full loading bar holds, then the swing to the menu.
    float startSettleSeconds = 1.0f;
    float menuDelay = 0.4f;

    // The dialogs (real seconds): a switch's slide; the settings dialog's close; the pause dialog's
    // resume waits pauseCountdownStartSeconds, then shows each digit for pauseDigitSeconds, punched
    // by pauseDigitPunch in pauseDigitPunchSeconds.
    float switchSeconds = 0.3f;
    float settingsCloseSeconds = 0.5f;
    float pauseCountdownStartSeconds = 0.5f;
    float pauseDigitSeconds = 1.0f;
    float pauseDigitPunch = 0.4f;
    float pauseDigitPunchSeconds = 0.2f;

    // The timing knob's bar sits knobBarDropShare of the screen height below the aim point and keeps
    // knobBarEdgeMargin canvas units from the screen's edges.
    float knobBarDropShare = 1.0f / 13.0f;
    float knobBarEdgeMargin = 24.0f;

    // The screen optimiser's check: the frame time is smoothed by fpsSmoothing a step; after
    // fpsCheckSeconds of checking the resolution is scaled by the rate's share of fpsTarget, down to
    // leastResolutionFactor of the starting size.
    float fpsSmoothing = 0.1f;
    float fpsCheckSeconds = 3.0f;
    float fpsTarget = 30.0f;
    float leastResolutionFactor = 0.4f;

    // The screens' closes (seconds): the leave screen's swing back to the menu, the loading screen's
    // cover before the menu, the progress code's cover after an import.
    float leaveCloseSeconds = 0.33f;
    float loadingCloseSeconds = 0.67f;
    float importCloseSeconds = 0.3f;

    // The shop's turntable: degrees per second of game time.
    float skinPreviewRotationSpeed = 50.0f;

    // The first node's vessel keeps still this many seconds so the player sees the enemies come in.
    float firstSlowMoveDelay = 1.0f;

    // A settings row the device cannot use is greyed to this opacity.
    float unavailableChoiceAlpha = 0.45f;

    // The menu view's camera: where the camera stands and its angles (degrees), set whenever the
    // menu is shown again.
    glm::vec3 menuCameraPosition{8.58f, 3.27f, 8.86f};
    glm::vec3 menuCameraEuler{15.0f, -131.0f, 0.0f};

    // The cover to the battle: real seconds it settles before and after the camera is placed, and
    // where the camera is placed behind it and its angles (degrees).
    float transitionSettleSeconds = 0.1f;
    glm::vec3 transitionCameraPosition{0.0f, 4.65f, -15.0f};
    glm::vec3 transitionCameraEuler{11.0f, 0.0f, 0.0f};

    // The vessel's sway once it moves: vesselSwayX units sideways, each leg vesselSwayLegSeconds.
    // Each shell's aim scatter: sideways a real in +-shotScatterX, forward a whole number drawn
    // from [shotScatterZMin, shotScatterZEnd): more behind the marker than ahead of it.
    float vesselSwayX = 1.0f;
    float vesselSwayLegSeconds = 3.0f;
    float shotScatterX = 1.2f;
    int shotScatterZMin = -2;
    int shotScatterZEnd = 2;

    SALVO_RECORD(
        Tuning, SALVO_FIELD(cruiseSpeed), SALVO_FIELD(rammerSpeed), SALVO_FIELD(speedTweenTime),
        SALVO_FIELD(reloadSeconds), SALVO_FIELD(hitDamage), SALVO_FIELD(healAmount), SALVO_FIELD(hpPerDefenseLevel),
        SALVO_FIELD(hpBase), SALVO_FIELD(knobStartAngle), SALVO_FIELD(knobEndAngle), SALVO_FIELD(knobSwingSeconds),
        SALVO_FIELD(perfectSeconds), SALVO_FIELD(bossFillSeconds), SALVO_FIELD(bossTrailDelay),
        SALVO_FIELD(enemyMoneyRewards), SALVO_FIELD(bossMoneyReward), SALVO_FIELD(cargoMoneyReward),
        SALVO_FIELD(winBonus), SALVO_FIELD(winBonusPerTenLevels), SALVO_FIELD(loseConsolation),
        SALVO_FIELD(winScreenDelay), SALVO_FIELD(levelUpDelay), SALVO_FIELD(loseScreenDelay), SALVO_FIELD(cargoSpeed),
        SALVO_FIELD(enemyRandomHPMin), SALVO_FIELD(enemyRandomHPMax), SALVO_FIELD(rammerMissChance),
        SALVO_FIELD(healthBarTrailDelay), SALVO_FIELD(healthBarFillSeconds), SALVO_FIELD(healthBarHoldSeconds),
        SALVO_FIELD(smokeBelowHP), SALVO_FIELD(vesselTurnSeconds), SALVO_FIELD(patrolLegSeconds),
        SALVO_FIELD(submergedDepth), SALVO_FIELD(submarineDiveY), SALVO_FIELD(diveWaitSeconds),
        SALVO_FIELD(diveSeconds), SALVO_FIELD(surfacedWaitSeconds), SALVO_FIELD(bossHighLevelHP),
        SALVO_FIELD(bossHighLevel), SALVO_FIELD(bossTurnSeconds), SALVO_FIELD(shortEffectLife),
        SALVO_FIELD(shipEffectLife), SALVO_FIELD(rewardEffectLife), SALVO_FIELD(rewardEffectDelay),
        SALVO_FIELD(crateShrinkDelay), SALVO_FIELD(crateShrinkSeconds), SALVO_FIELD(battleViewSwingSeconds),
        SALVO_FIELD(upgradeEffectLife), SALVO_FIELD(loadingBarSeconds), SALVO_FIELD(loadingPercentRefreshSeconds),
        SALVO_FIELD(loadingDotSeconds), SALVO_FIELD(transitionOpenScale), SALVO_FIELD(transitionCoverScale),
        SALVO_FIELD(transitionScaleSeconds), SALVO_FIELD(logoInSeconds), SALVO_FIELD(logoOutSeconds),
        SALVO_FIELD(logoPunch), SALVO_FIELD(coinScatterSeconds), SALVO_FIELD(coinFlyDelay), SALVO_FIELD(coinFlySeconds),
        SALVO_FIELD(coinFlySecondsPerCoin), SALVO_FIELD(payoutReturnDelay), SALVO_FIELD(drawMinHops),
        SALVO_FIELD(drawMaxHops), SALVO_FIELD(drawPunch), SALVO_FIELD(drawPunchSeconds), SALVO_FIELD(shopHomeDelay),
        SALVO_FIELD(hullPrice), SALVO_FIELD(weaponPrice), SALVO_FIELD(priceStep), SALVO_FIELD(menuCameraOffset),
        SALVO_FIELD(battleCameraOffset), SALVO_FIELD(battleCameraEuler), SALVO_FIELD(shakeSeconds),
        SALVO_FIELD(shakeStrength), SALVO_FIELD(shakeVibrato), SALVO_FIELD(shakeRandomness), SALVO_FIELD(cargoFullHP),
        SALVO_FIELD(startSettleSeconds), SALVO_FIELD(menuDelay), SALVO_FIELD(switchSeconds),
        SALVO_FIELD(settingsCloseSeconds), SALVO_FIELD(pauseCountdownStartSeconds), SALVO_FIELD(pauseDigitSeconds),
        SALVO_FIELD(pauseDigitPunch), SALVO_FIELD(pauseDigitPunchSeconds), SALVO_FIELD(knobBarDropShare),
        SALVO_FIELD(knobBarEdgeMargin), SALVO_FIELD(fpsSmoothing), SALVO_FIELD(fpsCheckSeconds), SALVO_FIELD(fpsTarget),
        SALVO_FIELD(leastResolutionFactor), SALVO_FIELD(leaveCloseSeconds), SALVO_FIELD(loadingCloseSeconds),
        SALVO_FIELD(importCloseSeconds), SALVO_FIELD(skinPreviewRotationSpeed), SALVO_FIELD(firstSlowMoveDelay),
        SALVO_FIELD(unavailableChoiceAlpha), SALVO_FIELD(menuCameraPosition), SALVO_FIELD(menuCameraEuler),
        SALVO_FIELD(transitionSettleSeconds), SALVO_FIELD(transitionCameraPosition), SALVO_FIELD(transitionCameraEuler),
        SALVO_FIELD(vesselSwayX), SALVO_FIELD(vesselSwayLegSeconds), SALVO_FIELD(shotScatterX),
        SALVO_FIELD(shotScatterZMin), SALVO_FIELD(shotScatterZEnd))

    // What is out of its range in `tuning`, one text a value ("reloadSeconds 0 is not above 0").
    static std::vector<std::string> Problems(const Tuning& tuning);
    // `tuning` with every value out of its range set back to its default, each one said in a warning.
    static Tuning Checked(const Tuning& tuning);

    // The running engine's tuning (each engine reads its own record).
    static const Tuning& Current();
    static void Use(const Tuning& tuning);
};

}  // namespace game
