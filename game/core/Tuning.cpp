/*
 * Holds the allowed range of the tuning values and the record the running engine plays with. Two
 * tables pair each listed field with its limits, and CheckRanges walks them for both public
 * checks: Problems only reports, while Checked returns a copy with unfit values set back to their
 * defaults. Rules that span two fields or a whole list do not fit a table row, so both functions
 * test them separately after the tables. Use stores a record in the current engine context without
 * checking it, and Current reads it back or falls back to the defaults.
 */
#include "game/core/Tuning.h"

#include <cstddef>
#include <memory>
#include <sstream>

#include "engine/core/EngineContext.h"
#include "game/core/AssetNames.h"
#include "game/core/DevLog.h"

namespace game {

namespace {

// The range each value must lie in (both ends included): beyond it the battle cannot be played as
// designed (a speed of 0 never reaches a node, a negative delay, a miss chance over 100 percent).
struct FloatRange {
    // Text for the messages only; the field itself is reached through the member pointer, so a
    // renamed field needs both changed.
    const char* name;
    // A pointer to member names the field without naming a record, which lets CheckRanges apply
    // one row to the checked record and to the defaults alike.
    float Tuning::*member;
    float min;
    float max;
};
// Same member names as FloatRange, so the CheckRanges template takes either table; only the value
// type differs.
struct IntRange {
    const char* name;
    int Tuning::*member;
    int min;
    int max;
};

// Upper limit for the durations and delays, which are in seconds.
constexpr float MINUTE = 60.0f;
constexpr float MOST_SPEED = 1000.0f;
constexpr float MOST_HP = 100000.0f;
// Also the limit for each entry of enemyMoneyRewards, which RewardsFit checks because a list has
// no table row.
constexpr int MOST_MONEY = 1000000;

// A field without a row here or in INTS gets no range check, so a new number needs one. Some lower
// limits protect arithmetic elsewhere: fpsTarget starts at 1 because ScreenOptimizer divides by
// it, and fpsSmoothing stays above 0 because at 0 the smoothed frame time would never move. The
// knob angles share only the value 0, so the start cannot lie beyond the end.
const FloatRange FLOATS[] = {
    {"cruiseSpeed", &Tuning::cruiseSpeed, 0.1f, MOST_SPEED},
    {"rammerSpeed", &Tuning::rammerSpeed, 0.1f, MOST_SPEED},
    {"speedTweenTime", &Tuning::speedTweenTime, 0.0f, MINUTE},
    {"reloadSeconds", &Tuning::reloadSeconds, 0.05f, MINUTE},
    {"hitDamage", &Tuning::hitDamage, 0.0f, MOST_HP},
    {"healAmount", &Tuning::healAmount, 0.0f, MOST_HP},
    {"hpPerDefenseLevel", &Tuning::hpPerDefenseLevel, 0.0f, MOST_HP},
    {"hpBase", &Tuning::hpBase, 1.0f, MOST_HP},
    {"knobStartAngle", &Tuning::knobStartAngle, -89.0f, 0.0f},
    {"knobEndAngle", &Tuning::knobEndAngle, 0.0f, 89.0f},
    {"knobSwingSeconds", &Tuning::knobSwingSeconds, 0.05f, MINUTE},
    {"perfectSeconds", &Tuning::perfectSeconds, 0.0f, MINUTE},
    {"bossFillSeconds", &Tuning::bossFillSeconds, 0.0f, MINUTE},
    {"bossTrailDelay", &Tuning::bossTrailDelay, 0.0f, MINUTE},
    {"winScreenDelay", &Tuning::winScreenDelay, 0.0f, MINUTE},
    {"levelUpDelay", &Tuning::levelUpDelay, 0.0f, MINUTE},
    {"loseScreenDelay", &Tuning::loseScreenDelay, 0.0f, MINUTE},
    {"cargoSpeed", &Tuning::cargoSpeed, 0.1f, MOST_SPEED},
    {"rammerMissChance", &Tuning::rammerMissChance, 0.0f, 100.0f},
    {"healthBarTrailDelay", &Tuning::healthBarTrailDelay, 0.0f, MINUTE},
    {"healthBarFillSeconds", &Tuning::healthBarFillSeconds, 0.0f, MINUTE},
    {"healthBarHoldSeconds", &Tuning::healthBarHoldSeconds, 0.0f, MINUTE},
    {"vesselTurnSeconds", &Tuning::vesselTurnSeconds, 0.0f, MINUTE},
    {"patrolLegSeconds", &Tuning::patrolLegSeconds, 0.05f, MINUTE},
    {"submergedDepth", &Tuning::submergedDepth, 0.0f, 100.0f},
    {"submarineDiveY", &Tuning::submarineDiveY, -100.0f, 0.0f},
    {"diveWaitSeconds", &Tuning::diveWaitSeconds, 0.0f, MINUTE},
    {"diveSeconds", &Tuning::diveSeconds, 0.05f, MINUTE},
    {"surfacedWaitSeconds", &Tuning::surfacedWaitSeconds, 0.0f, MINUTE},
    {"bossHighLevelHP", &Tuning::bossHighLevelHP, 1.0f, MOST_HP},
    {"bossTurnSeconds", &Tuning::bossTurnSeconds, 0.0f, MINUTE},
    {"shortEffectLife", &Tuning::shortEffectLife, 0.0f, MINUTE},
    {"shipEffectLife", &Tuning::shipEffectLife, 0.0f, MINUTE},
    {"rewardEffectLife", &Tuning::rewardEffectLife, 0.0f, MINUTE},
    {"rewardEffectDelay", &Tuning::rewardEffectDelay, 0.0f, MINUTE},
    {"crateShrinkDelay", &Tuning::crateShrinkDelay, 0.0f, MINUTE},
    {"crateShrinkSeconds", &Tuning::crateShrinkSeconds, 0.0f, MINUTE},
    {"battleViewSwingSeconds", &Tuning::battleViewSwingSeconds, 0.0f, MINUTE},
    {"upgradeEffectLife", &Tuning::upgradeEffectLife, 0.0f, MINUTE},
    {"loadingBarSeconds", &Tuning::loadingBarSeconds, 0.0f, MINUTE},
    {"loadingPercentRefreshSeconds", &Tuning::loadingPercentRefreshSeconds, 0.02f, MINUTE},
    {"loadingDotSeconds", &Tuning::loadingDotSeconds, 0.02f, MINUTE},
    {"transitionOpenScale", &Tuning::transitionOpenScale, 1.0f, 100.0f},
    {"transitionCoverScale", &Tuning::transitionCoverScale, 0.0f, 1.0f},
    {"transitionScaleSeconds", &Tuning::transitionScaleSeconds, 0.0f, MINUTE},
    {"logoInSeconds", &Tuning::logoInSeconds, 0.0f, MINUTE},
    {"logoOutSeconds", &Tuning::logoOutSeconds, 0.0f, MINUTE},
    {"logoPunch", &Tuning::logoPunch, 0.0f, 10.0f},
    {"coinScatterSeconds", &Tuning::coinScatterSeconds, 0.0f, MINUTE},
    {"coinFlyDelay", &Tuning::coinFlyDelay, 0.0f, MINUTE},
    {"coinFlySeconds", &Tuning::coinFlySeconds, 0.0f, MINUTE},
    {"coinFlySecondsPerCoin", &Tuning::coinFlySecondsPerCoin, 0.0f, MINUTE},
    {"payoutReturnDelay", &Tuning::payoutReturnDelay, 0.0f, MINUTE},
    {"drawPunch", &Tuning::drawPunch, 0.0f, 10.0f},
    {"drawPunchSeconds", &Tuning::drawPunchSeconds, 0.0f, MINUTE},
    {"shopHomeDelay", &Tuning::shopHomeDelay, 0.0f, MINUTE},
    {"shakeSeconds", &Tuning::shakeSeconds, 0.0f, MINUTE},
    {"shakeStrength", &Tuning::shakeStrength, 0.0f, 10.0f},
    {"shakeRandomness", &Tuning::shakeRandomness, 0.0f, 180.0f},
    {"cargoFullHP", &Tuning::cargoFullHP, 1.0f, MOST_HP},
    {"startSettleSeconds", &Tuning::startSettleSeconds, 0.0f, MINUTE},
    {"menuDelay", &Tuning::menuDelay, 0.0f, MINUTE},
    {"switchSeconds", &Tuning::switchSeconds, 0.0f, MINUTE},
    {"settingsCloseSeconds", &Tuning::settingsCloseSeconds, 0.0f, MINUTE},
    {"pauseCountdownStartSeconds", &Tuning::pauseCountdownStartSeconds, 0.0f, MINUTE},
    {"pauseDigitSeconds", &Tuning::pauseDigitSeconds, 0.0f, MINUTE},
    {"pauseDigitPunch", &Tuning::pauseDigitPunch, 0.0f, 10.0f},
    {"pauseDigitPunchSeconds", &Tuning::pauseDigitPunchSeconds, 0.0f, MINUTE},
    {"knobBarDropShare", &Tuning::knobBarDropShare, 0.0f, 1.0f},
    {"knobBarEdgeMargin", &Tuning::knobBarEdgeMargin, 0.0f, 1000.0f},
    {"fpsSmoothing", &Tuning::fpsSmoothing, 0.001f, 1.0f},
    {"fpsCheckSeconds", &Tuning::fpsCheckSeconds, 0.05f, MINUTE},
    {"fpsTarget", &Tuning::fpsTarget, 1.0f, 240.0f},
    {"leastResolutionFactor", &Tuning::leastResolutionFactor, 0.05f, 1.0f},
    {"leaveCloseSeconds", &Tuning::leaveCloseSeconds, 0.0f, MINUTE},
    {"loadingCloseSeconds", &Tuning::loadingCloseSeconds, 0.0f, MINUTE},
    {"importCloseSeconds", &Tuning::importCloseSeconds, 0.0f, MINUTE},
    {"skinPreviewRotationSpeed", &Tuning::skinPreviewRotationSpeed, -3600.0f, 3600.0f},
    {"firstSlowMoveDelay", &Tuning::firstSlowMoveDelay, 0.0f, MINUTE},
    {"unavailableChoiceAlpha", &Tuning::unavailableChoiceAlpha, 0.0f, 1.0f},
    {"transitionSettleSeconds", &Tuning::transitionSettleSeconds, 0.0f, MINUTE},
    {"vesselSwayX", &Tuning::vesselSwayX, -100.0f, 100.0f},
    {"vesselSwayLegSeconds", &Tuning::vesselSwayLegSeconds, 0.05f, MINUTE},
    {"shotScatterX", &Tuning::shotScatterX, 0.0f, 100.0f},
};

// A row sees one field at a time. For enemyRandomHPMin and enemyRandomHPMax, and for drawMinHops
// and drawMaxHops, both ends can pass here and still be the wrong way round; Problems and Checked
// compare them afterwards.
const IntRange INTS[] = {
    {"bossMoneyReward", &Tuning::bossMoneyReward, 0, MOST_MONEY},
    {"cargoMoneyReward", &Tuning::cargoMoneyReward, 0, MOST_MONEY},
    {"winBonus", &Tuning::winBonus, 0, MOST_MONEY},
    {"winBonusPerTenLevels", &Tuning::winBonusPerTenLevels, 0, MOST_MONEY},
    {"loseConsolation", &Tuning::loseConsolation, 0, MOST_MONEY},
    {"enemyRandomHPMin", &Tuning::enemyRandomHPMin, 1, static_cast<int>(MOST_HP)},
    {"enemyRandomHPMax", &Tuning::enemyRandomHPMax, 1, static_cast<int>(MOST_HP)},
    {"hullPrice", &Tuning::hullPrice, 0, MOST_MONEY},
    {"weaponPrice", &Tuning::weaponPrice, 0, MOST_MONEY},
    {"priceStep", &Tuning::priceStep, 0, MOST_MONEY},
    {"bossHighLevel", &Tuning::bossHighLevel, 1, 100000},
    {"drawMinHops", &Tuning::drawMinHops, 1, 1000},
    {"drawMaxHops", &Tuning::drawMaxHops, 1, 1000},
    {"shakeVibrato", &Tuning::shakeVibrato, 1, 1000},
    // The forward scatter's ends stay on their sides of 0, so the draw's range is never empty.
    {"shotScatterZMin", &Tuning::shotScatterZMin, -100, 0},
    {"shotScatterZEnd", &Tuning::shotScatterZEnd, 1, 100},
};

// The stream drops trailing zeros, which std::to_string would keep for floats: a cruiseSpeed of 0
// reads "cruiseSpeed 0 is outside 0.1 to 1000".
template <class T>
std::string OutOf(const char* name, T value, T min, T max) {
    std::ostringstream text;
    text << name << " " << value << " is outside " << min << " to " << max;
    return text.str();
}

// Each value of `ranges` outside its range in `tuning`: said in `problems`, and, with `restore`,
// set back to its default there with a warning.
template <class Range, std::size_t N>
void CheckRanges(const Range (&ranges)[N], Tuning& tuning, std::vector<std::string>& problems, bool restore) {
    // Built once for each table type, on the first call. Restored values are copied from here
    // without a check of their own, so a default must lie inside its row's range; when a range is
    // narrowed, compare the default with it.
    static const Tuning defaults;
    for (const Range& r : ranges) {
        const auto value = tuning.*r.member;
        // Written as a test for being inside, so a NaN, which fails both comparisons, counts as
        // out of range.
        if (value >= r.min && value <= r.max) continue;
        // Added before the restore test because the warning below reuses this text through
        // problems.back().
        problems.push_back(OutOf(r.name, value, r.min, r.max));
        if (!restore) continue;
        std::ostringstream used;
        used << defaults.*r.member;
        DevLog::LogWarning("tuning: " + problems.back() + "; the game's " + used.str() + " is used");
        // Only the offending field is reset; the rest of the record keeps its given values.
        tuning.*r.member = defaults.*r.member;
    }
}

// The money rewards: one a money effect tier, each a sum a battle can pay.
bool RewardsFit(const std::vector<int>& rewards) {
    // The count comes from the money effect tiers, so adding a tier makes lists of the old length
    // unfit, the default list included until it grows too. An empty list fails here unless there
    // are no tiers.
    if (rewards.size() != AssetNames::ADD_MONEY_TIERS.size()) return false;
    for (int reward : rewards)
        if (reward < 0 || reward > MOST_MONEY) return false;
    return true;
}

// The smokes: one a smoke object of a vessel, each at hit points a vessel has.
bool SmokesFit(const std::vector<float>& below) {
    // The count is fixed here and repeated in the messages of Problems and Checked, so the three
    // change together.
    if (below.size() != 3) return false;
    // The test in the loop is a negated inside check, so a NaN is refused; asking for below 0 or
    // above the limit would let it through. Both 0 and MOST_HP are accepted, and the order of the
    // three values is not checked.
    for (float hp : below)
        if (!(hp >= 0.0f && hp <= MOST_HP)) return false;
    return true;
}

}  // namespace

// Returns one line for each finding, and an empty list when the record fits. Nothing is logged or
// changed, so it can be asked about a record that is not in use.
std::vector<std::string> Tuning::Problems(const Tuning& tuning) {
    std::vector<std::string> problems;
    // CheckRanges takes a record it may write to, so it gets a copy; with restore off the copy
    // stays equal to the original.
    Tuning copy = tuning;
    CheckRanges(FLOATS, copy, problems, false);
    CheckRanges(INTS, copy, problems, false);
    // Independent of the range check, so one value can give two lines: a minimum of 200000 with a
    // maximum of 100 is out of range and also above its maximum.
    if (tuning.enemyRandomHPMin > tuning.enemyRandomHPMax)
        problems.push_back("enemyRandomHPMin " + std::to_string(tuning.enemyRandomHPMin) +
                           " is above enemyRandomHPMax " + std::to_string(tuning.enemyRandomHPMax));
    if (!RewardsFit(tuning.enemyMoneyRewards))
        problems.push_back("enemyMoneyRewards needs " + std::to_string(AssetNames::ADD_MONEY_TIERS.size()) +
                           " sums (one a money effect) from 0 to " + std::to_string(MOST_MONEY));
    if (!SmokesFit(tuning.smokeBelowHP)) problems.push_back("smokeBelowHP needs 3 hit points (one a smoke)");
    if (tuning.drawMinHops > tuning.drawMaxHops)
        problems.push_back("drawMinHops " + std::to_string(tuning.drawMinHops) + " is above drawMaxHops " +
                           std::to_string(tuning.drawMaxHops));
    return problems;
}

// Repairs value by value instead of refusing the whole record, with a warning for each repair. The
// result passes Problems as long as the defaults do.
Tuning Tuning::Checked(const Tuning& tuning) {
    const Tuning defaults;
    Tuning checked = tuning;
    // Needed only as the place CheckRanges builds its warning texts; the list is dropped on
    // return.
    std::vector<std::string> problems;
    // The tables run before the pair checks, because resetting one end of a pair can itself put
    // the pair out of order. If a minimum of 0 is reset to its default and the given maximum is
    // lower than that, the comparison below catches it.
    CheckRanges(FLOATS, checked, problems, true);
    CheckRanges(INTS, checked, problems, true);
    if (checked.enemyRandomHPMin > checked.enemyRandomHPMax) {
        DevLog::LogWarning("tuning: enemyRandomHPMin is above enemyRandomHPMax; the game's range is used");
        // Both ends are replaced together: the default of one beside the given value of the other
        // could still be the wrong way round.
        checked.enemyRandomHPMin = defaults.enemyRandomHPMin;
        checked.enemyRandomHPMax = defaults.enemyRandomHPMax;
    }
    if (!RewardsFit(checked.enemyMoneyRewards)) {
        DevLog::LogWarning("tuning: enemyMoneyRewards needs one sum a money effect tier; the game's are used");
        // One bad entry replaces the whole list, since the entries belong to the tiers by
        // position.
        checked.enemyMoneyRewards = defaults.enemyMoneyRewards;
    }
    if (!SmokesFit(checked.smokeBelowHP)) {
        DevLog::LogWarning("tuning: smokeBelowHP needs 3 hit points (one a smoke); the game's are used");
        checked.smokeBelowHP = defaults.smokeBelowHP;
    }
    // Equal ends pass, which fixes the number of hops to a single value.
    if (checked.drawMinHops > checked.drawMaxHops) {
        DevLog::LogWarning("tuning: drawMinHops is above drawMaxHops; the game's range is used");
        checked.drawMinHops = defaults.drawMinHops;
        checked.drawMaxHops = defaults.drawMaxHops;
    }
    return checked;
}

// Read at each use, as ScreenOptimizer does, so a record set during the run takes effect without
// telling its readers.
const Tuning& Tuning::Current() {
    // Static because a reference to it is returned; it has to outlive the call.
    static const Tuning defaults;
    const Tuning* read = engine::EngineContext::Current().Find<Tuning>();
    return read ? *read : defaults;
}

// Stores a private copy, so later changes to the caller's record have no effect until Use is
// called again. Values go in as given: a record that may hold unfit numbers has to pass through
// Checked first. It is not inherited, like the Singleton record, so another engine starts from the
// defaults.
void Tuning::Use(const Tuning& tuning) {
    engine::EngineContext::Current().Set(std::make_shared<Tuning>(tuning),
                                         engine::EngineContext::Inherit::INHERIT_NONE);
}

}  // namespace game
