/*
 * Turns pointer input into volleys and keeps the vessel's hit points, smokes, health bar and
 * equipment in step. Each frame of play, Update passes the pointer to Press, Aim or Fire, with
 * isHold marking a drag that began while the guns were loaded. Fire fixes the volley's damage,
 * then LaunchVolley solves one arc per muzzle and starts a MovementRoutine for it, which flies the
 * shell with the same index over the following frames. Damage arrives separately as a message and
 * ends in Sink at zero hit points. Awake must run first, since it registers that message and picks
 * the tiers the other methods index.
 */
#include "game/battle/PlayerControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/battle/BattleDisplay.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/Cannon.h"
#include "game/battle/Crosshair.h"
#include "game/battle/DamageRules.h"
#include "game/battle/ParticleManager.h"
#include "game/core/AssetNames.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"

namespace game {

namespace {
constexpr const char* CANNON_FIRE = AssetNames::CANNON_FIRE;
constexpr const char* SHELL_SPLASH = AssetNames::SHELL_SPLASH;
constexpr const char* IMPACT_EXPLOSION = AssetNames::IMPACT_EXPLOSION;
constexpr const char* SHIP_EXPLODE = AssetNames::SHIP_EXPLODE;
// The two tier counts serve only the warnings in WarnAboutTemplate, whose texts spell the numbers
// out, so a change here needs the same change there. SMOKE_COUNT also bounds the smoke loops.
constexpr int WEAPON_TIERS = 6;
constexpr int ARMOUR_TIERS = 6;
constexpr int SMOKE_COUNT = 3;

// Does nothing when no particle manager exists, so callers need no check of their own.
void Effect(const char* name, const glm::vec3& position, float life) {
    if (ParticleManager* effects = ParticleManager::Instance()) effects->StartParticle(name, position, life);
}

void Sound(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}
}  // namespace

// The two upgrade calls overwrite skinUsed, armorUsed, hp and maxHP, so hit points set in the
// template do not survive creation. The template is checked before them so that its warnings come
// ahead of any from TierOfLevel.
void PlayerControl::Awake() {
    RegisterMessage(Messages::DAMAGED, [this] { Damaged(); });
    WarnAboutTemplate();
    if (lineRenderer) lineRenderer->Reserve(Trajectory::MAX_PATH_SAMPLES + 1);  // the aiming arc at its longest
    UpgradeWeapon();
    UpgradeDefense();
    ShowCrosshair(false);
}

void PlayerControl::Update() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsGameplay()) return;
    float dt = engine::Time::DeltaTime();
    // Counts up from the last shot: Fire sets it to zero and Press refuses until it reaches
    // reloadSeconds. It starts at that value, so the first shot needs no wait, and it stands still
    // outside gameplay.
    reloadCD += dt;
    if (startMove) GetObject().Translate(glm::vec3(0.0f, 0.0f, 1.0f) * dt * boatSpeed);
    engine::Engine& engine = *engine::Engine::Current();
    const engine::Input& input = engine.GetInput();
    // A press that starts on a button or a panel is the UI's: it never aims or fires.
    if (input.PointerPressed() && !engine::UiSystem::PointerOverUi(engine))
        Press(input.PointerPosition());
    else if (input.PointerHeld() && isHold)
        Aim(input.PointerPosition());
    else if (input.PointerReleased() && isHold)
        Fire();
}

// Gate for the whole drag: Aim and Fire run only while isHold is set, and it is set only here. A
// press made too early is therefore ignored until the pointer is pressed again, even if the reload
// finishes while it is held.
void PlayerControl::Press(const glm::vec2& pointer) {
    if (reloadCD < Tuning::Current().reloadSeconds) return;
    if (lineRenderer) lineRenderer->SetEnabled(true);
    startPos = glm::vec3(pointer, 0.0f);
    isHold = true;
    BattleDisplay* display = Display();
    if (display && crosshair) display->BarPosition(crosshair->Position());
    if (display) display->EnableBarKnob();
    ShowCrosshair(true);
    if (display) display->ActivateBarTutorial(true);
}

void PlayerControl::Aim(const glm::vec2& pointer) {
    if (!crosshair) return;
    // The texture repeat is the inverse of the line width, so a width of 0.25 gives a scale of 4.
    // The width test keeps the division away from zero.
    if (lineRenderer && lineRenderer->GetMaterial() && lineRenderer->startWidth > 0.0f)
        lineRenderer->GetMaterial()->mainTextureScale = glm::vec2(1.0f / lineRenderer->startWidth, 1.0f);
    // The arc is solved from where the crosshair stood before this frame's drag is applied below.
    // It starts at baseLine, while the real shells start at their own muzzles, so it is a preview
    // and not any one shell's path.
    if (baseLine) {
        BallisticSolution shot = Trajectory::Solve(baseLine->Position(), crosshair->Position(), AngleMultiplier());
        DrawPath(shot.direction, shot.v0, shot.angle, shot.time, _step);
    }
    // Only the movement since the previous call counts, which is why startPos is moved up to the
    // pointer each time. A drag of 25 pixels to the right shifts the crosshair by 2.5 units along
    // its own right axis.
    glm::vec2 delta = pointer - glm::vec2(startPos);
    startPos = glm::vec3(pointer, 0.0f);
    crosshair->Translate(crosshair->Right() * (delta.x / DRAG_PIXELS_PER_UNIT) +
                         crosshair->Up() * (delta.y / DRAG_PIXELS_PER_UNIT));
    TurnGuns();
}

// Expects a live crosshair, which Aim has already checked. The target takes the crosshair's x and
// z but the first gun's height, so that gun turns without tilting up or down. At most the first
// two models are turned.
void PlayerControl::TurnGuns() {
    CannonDetails* tier = CurrentTier();
    if (!tier || tier->weapons.empty() || !tier->weapons[0]) return;
    glm::vec3 marker = crosshair->Position();
    glm::vec3 p(marker.x, tier->weapons[0]->Position().y, marker.z);
    if (BattleDisplay* display = Display()) display->BarPosition(p);
    for (std::size_t i = 0; i < std::min<std::size_t>(2, tier->weapons.size()); ++i)
        if (tier->weapons[i]) tier->weapons[i]->LookAt(p);
}

void PlayerControl::Fire() {
    BattleDisplay* display = Display();
    if (display) display->ActivateBarTutorial(false);
    reloadCD = 0.0f;
    if (display) display->Reload();
    ShowCrosshair(false);
    isHold = false;
    if (lineRenderer) lineRenderer->SetEnabled(false);
    startPos = glm::vec3(0.0f);
    CameraMovement::Shake();
    // Must be set before LaunchVolley, because each flight reads this member when it hands its
    // shell a share.
    damage = ShotDamage(display);
    Sound(SFX::SHOOT);
    // One line a volley, so a run's log tells what the player fired (and a test what it did not).
    // Written into a buffer of its own: a volley's frame allocates nothing.
    char line[96];
    // snprintf returns the length the full text would have, or a negative number on failure. The
    // clamp turns a result of 120 into 95, the most characters the buffer holds before its
    // terminator, and a failure into an empty line.
    const int length = std::snprintf(line, sizeof line, "volley fired, damage %f", static_cast<double>(damage));
    DevLog::Log(std::string_view(line, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof line} - 1))));
    LaunchVolley();
    // Reset only after the launch, since LaunchVolley aims at the crosshair's current position.
    if (crosshair) crosshair->SetLocalPosition(CROSSHAIR_REST);
}

// Gives the damage of the whole volley, not of one shell. The one-hit-kill switch wins over the
// display's value. MovementRoutine divides the result by the tier's shell count, so 1000 over four
// shells is 250 each.
float PlayerControl::ShotDamage(BattleDisplay* display) const {
    GameManager* game = GameManager::Instance();
    if (game && game->isOneHitKill) return ONE_HIT_KILL_DAMAGE;
    if (display) return display->GetDamage();
    // Without the display there is no knob to read: the weapon level's plain damage.
    return DamageRules::BaseDamageForLevel(game ? game->UpgradeWeapon() : 1);
}

void PlayerControl::LaunchVolley() {
    CannonDetails* tier = CurrentTier();
    if (!tier || !crosshair) return;
    const Tuning& tuning = Tuning::Current();
    for (std::size_t i = 0; i < tier->muzzle.size(); ++i) {
        engine::Object* muzzle = tier->muzzle[i].Get();
        // An empty muzzle slot is skipped without shifting the others, so the index still pairs
        // each muzzle with its own shell.
        if (!muzzle) continue;
        Effect(CANNON_FIRE, muzzle->Position(), tuning.shortEffectLife);
        // Drawn anew for each muzzle, so the shells spread. The sideways offset is continuous,
        // while the one along z is a whole number of units.
        float r = engine::Random::Range(-tuning.shotScatterX, tuning.shotScatterX);
        int k = engine::Random::Range(tuning.shotScatterZMin, tuning.shotScatterZEnd);
        glm::vec3 aim = crosshair->Position() + glm::vec3(r, 0.0f, static_cast<float>(k));
        BallisticSolution shot = Trajectory::Solve(muzzle->Position(), aim, AngleMultiplier());
        Movement = StartRoutine(MovementRoutine(shot.direction, shot.v0, shot.angle, shot.time, static_cast<int>(i)));
    }
}

// The arguments are taken by value because the routine outlives the call that starts it. Shells
// are reused: one is switched on here and off again at the end of its flight, never destroyed.
engine::Routine PlayerControl::MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
    engine::Ref<Cannon> shell = ShellOf(muzzleID);
    if (!shell) co_return;
    shell->GetObject().SetActive(true);
    // ShellOf has just found a shell, so the tier exists and its shell count is at least 1.
    shell->GetObject().SendMessage(Messages::SET_DAMAGE, damage / static_cast<float>(CurrentTier()->cannon.size()));
    float t = 0.0f;
    glm::vec3 previous(0.0f);
    bool moved = false;
    while (t < time) {
        // Looked up again each frame, since the muzzle or the shell may disappear while the
        // routine waits. The arc is measured from the muzzle's present position, so it moves along
        // with the vessel.
        engine::Object* muzzle = MuzzleOf(muzzleID);
        if (!muzzle || !shell) co_return;
        glm::vec3 p = Trajectory::PointAt(muzzle->Position(), direction, v0, angle, t);
        Trajectory::FlyTo(shell->GetObject(), p);
        // The first pass only places the shell at the muzzle. Without the flag it would sweep from
        // the world origin and cover everything in between.
        if (moved) shell->SweepTo(previous, p);
        previous = p;
        moved = true;
        // shootSpeed scales the clock, not the arc: at 2, a path solved for 3 seconds is flown in
        // 1.5.
        t += engine::Time::DeltaTime() * shootSpeed;
        co_await engine::WaitFrame{};
    }
    // A shell already switched off by something else during its flight ends without a splash.
    if (!shell || !shell->GetObject().ActiveSelf()) co_return;
    Effect(SHELL_SPLASH, shell->GetObject().Position(), Tuning::Current().shortEffectLife);
    shell->GetObject().SetActive(false);
}

engine::Ref<Cannon> PlayerControl::ShellOf(int muzzleID) {
    CannonDetails* tier = CurrentTier();
    if (!tier || muzzleID < 0 || muzzleID >= static_cast<int>(tier->cannon.size())) return nullptr;
    return tier->cannon[static_cast<std::size_t>(muzzleID)];
}

engine::Object* PlayerControl::MuzzleOf(int muzzleID) {
    CannonDetails* tier = CurrentTier();
    if (!tier || muzzleID < 0 || muzzleID >= static_cast<int>(tier->muzzle.size())) return nullptr;
    return tier->muzzle[static_cast<std::size_t>(muzzleID)].Get();
}

// Immortality spares only the hit points; the explosion, smokes and bar still react. Sink comes
// last because it asks the scene to destroy this object.
void PlayerControl::Damaged() {
    GameManager* game = GameManager::Instance();
    if (!(game && game->isImmortal)) hp -= Tuning::Current().hitDamage;
    Effect(IMPACT_EXPLOSION, GetObject().Position() + DECK_OFFSET, Tuning::Current().shipEffectLife);
    ShowSmokes(hp);
    AnimateBar(hpFill.Get(), hpFillWhite.Get(), hp / maxHP);
    if (hp <= 0.0f) Sink();
}

void PlayerControl::Sink() {
    Effect(SHIP_EXPLODE, GetObject().Position() + DECK_OFFSET, Tuning::Current().shipEffectLife);
    hp = 0.0f;
    if (GameManager* game = GameManager::Instance()) game->FinishGame(false);
    GetObject().GetScene().Destroy(&GetObject());
}

void PlayerControl::AddHP() {
    hp = std::min(maxHP, hp + Tuning::Current().healAmount);
    HideHealedSmokes(hp);
    // On a heal the trailing fill leads and the main fill follows.
    AnimateBar(hpFillWhite.Get(), hpFill.Get(), hp / maxHP);
}

// Works together with HideHealedSmokes, and both comparisons are strict. With a threshold of 50, a
// value of 49 shows the smoke, 51 hides it, and exactly 50 leaves it as it was.
void PlayerControl::ShowSmokes(float value) {
    for (int i = 0; i < SMOKE_COUNT && i < static_cast<int>(smokes.size()) &&
                    i < static_cast<int>(Tuning::Current().smokeBelowHP.size());
         ++i)
        if (value < Tuning::Current().smokeBelowHP[i] && smokes[i]) smokes[i]->SetActive(true);
}

void PlayerControl::HideHealedSmokes(float value) {
    for (int i = 0; i < SMOKE_COUNT && i < static_cast<int>(smokes.size()) &&
                    i < static_cast<int>(Tuning::Current().smokeBelowHP.size());
         ++i)
        if (value > Tuning::Current().smokeBelowHP[i] && smokes[i]) smokes[i]->SetActive(false);
}

// The lead fill moves at once and the trail follows after a delay. Running tweens on both are
// killed first, so two never write the same fill when hits come quickly.
void PlayerControl::AnimateBar(engine::UiImage* lead, engine::UiImage* trail, float ratio) {
    if (!lead || !trail) return;
    engine::Tween::KillTarget(lead);
    engine::Tween::KillTarget(trail);
    // The bar shown is the parent of hpFill, but the one hidden later is the parent of the lead,
    // which is hpFillWhite on a heal. Both fills must therefore share one parent.
    engine::Ref<engine::Object> bar = hpFill ? hpFill->GetObject().Parent() : nullptr;
    if (bar) bar->SetActive(true);
    engine::UiTweens::Fill(trail, ratio, Tuning::Current().healthBarFillSeconds)
        .SetDelay(Tuning::Current().healthBarTrailDelay);
    // A tween dies with its target, so the fill is alive when this runs; a pointer and the ratio are
    // small enough for the action to be kept without allocating.
    engine::UiTweens::Fill(lead, ratio, Tuning::Current().healthBarFillSeconds).OnComplete([lead, ratio] {
        // The hold: the same value again, so the bar (the fills' parent) stays up a moment before it hides.
        engine::Ref<engine::Object> holder(lead->GetObject().Parent());
        engine::UiTweens::Fill(lead, ratio, Tuning::Current().healthBarHoldSeconds).OnComplete(HideBar(*lead, holder));
    });
}

// The action that hides the bar once the hold ends. A tween dies with its target, and the target
// with the bar above it, so when the bar holds the fill a plain pointer is safe and small enough
// for the action to keep without allocating (the hold starts in a frame where nothing else does).
std::function<void()> PlayerControl::HideBar(const engine::UiImage& fill, const engine::Ref<engine::Object>& bar) {
    if (!bar) return {};
    engine::Object* holder = bar.Get();
    for (const engine::Object* o = fill.GetObject().Parent(); o; o = o->Parent())
        if (o == holder) return [holder] { holder->SetActive(false); };
    // Reached when the bar is not above the fill and may go before it, so the action keeps a
    // reference and tests it when it runs.
    return [bar] {
        if (bar) bar->SetActive(false);
    };
}

void PlayerControl::UpgradeWeapon() {
    for (const CannonDetails& tier : cannonDetails) ShowAll(tier.weapons, false);
    GameManager* game = GameManager::Instance();
    skinUsed = TierOfLevel(game ? game->UpgradeWeapon() : 1, static_cast<int>(cannonDetails.size()));
    if (CannonDetails* tier = CurrentTier()) ShowAll(tier->weapons, true);
}

void PlayerControl::UpgradeDefense() {
    GameManager* game = GameManager::Instance();
    int level = game ? game->UpgradeDefense() : 1;
    // Full hit points grow linearly with the level: at 10 per level and a base of 50, level 3
    // gives 80.
    hp = maxHP = static_cast<float>(level) * Tuning::Current().hpPerDefenseLevel + Tuning::Current().hpBase;
    ShowAll(armors, false);
    armorUsed = TierOfLevel(level, static_cast<int>(armors.size()));
    if (armorUsed < static_cast<int>(armors.size()) && armors[armorUsed]) armors[armorUsed]->SetActive(true);
}

// Levels 1 and 2 give tier 0, 3 and 4 give tier 1, and with six tiers level 12 gives the last, 5.
// Level 13 would be tier 6, so it is held at 5 with a warning. An empty list also yields 0, so
// callers must still check the index against their list.
int PlayerControl::TierOfLevel(int level, int tierCount) {
    int tier = static_cast<int>(std::floor(static_cast<float>(level - 1) * 0.5f));
    if (tierCount > 0 && tier >= 0 && tier < tierCount) return tier;
    int held = std::clamp(tier, 0, std::max(0, tierCount - 1));
    DevLog::LogWarning("upgrade level " + std::to_string(level) + " has no tier among " + std::to_string(tierCount) +
                       "; using tier " + std::to_string(held));
    return held;
}

CannonDetails* PlayerControl::CurrentTier() {
    if (skinUsed < 0 || skinUsed >= static_cast<int>(cannonDetails.size())) return nullptr;
    return &cannonDetails[static_cast<std::size_t>(skinUsed)];
}

void PlayerControl::StartSlowMove() {
    startMove = true;
    const Tuning& tuning = Tuning::Current();
    // The tween handles only the sideways sway; the forward motion comes from Update, which
    // startMove switches on.
    engine::Tween::LocalMoveX(&GetObject(), tuning.vesselSwayX, tuning.vesselSwayLegSeconds)
        .SetLoops(-1, engine::LoopType::YOYO)
        .SetEase(engine::Ease::LINEAR);
}

// Duration is distance over speed: from z 10 to 70 at speed 20 takes 3 seconds. The caller gets
// the raw value in delay, negative when posZ lies behind the vessel, while the tween gets at least
// zero.
void PlayerControl::StartMove(float posZ, float& delay) {
    float duration = (posZ - GetObject().Position().z) / Tuning::Current().cruiseSpeed;
    delay = duration;
    engine::Tween::MoveZ(&GetObject(), posZ, std::max(0.0f, duration)).SetEase(engine::Ease::LINEAR);
}

void PlayerControl::StopMovement() {
    if (Movement.IsRunning()) Movement.Stop();
}

void PlayerControl::DrawPath(const glm::vec3& direction, float v0, float angle, float time, float step) {
    if (!lineRenderer || !baseLine) return;
    Trajectory::DrawPath(*lineRenderer, baseLine->Position(), direction, v0, angle, time, step);
}

float PlayerControl::QuadraticEquation(float a, float b, float c, float sign) {
    return Trajectory::QuadraticEquation(a, b, c, sign);
}

void PlayerControl::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time) {
    Trajectory::CalculatePathWithHeight(targetPos, h, v0, angle, time);
}

void PlayerControl::CalculatePath(const glm::vec3& targetPos, float angle, float& v0, float& time) {
    Trajectory::CalculatePath(targetPos, angle, v0, time);
}

// Searches again whenever the reference is empty, so a display that appears later is still picked
// up. The result can be null, and callers check it.
BattleDisplay* PlayerControl::Display() {
    if (!display) display.Reset(BattleDisplay::Find());
    return display.Get();
}

// Zero, negative and NaN values all fail the comparison and fall back to 1; WarnAboutTemplate
// reports by the same test.
float PlayerControl::AngleMultiplier() const { return angleMultiplier > 0.0f ? angleMultiplier : 1.0f; }

void PlayerControl::ShowCrosshair(bool on) {
    if (!crosshair) return;
    crosshair->SetActive(on);
    // Flat from the first frame it shows, before its own late update has run once.
    if (Crosshair* flat = on ? crosshair->GetComponent<Crosshair>() : nullptr) flat->Flatten();
}

void PlayerControl::ShowAll(const std::vector<engine::Ref<engine::Object>>& objects, bool on) {
    for (const auto& object : objects)
        if (object) object->SetActive(on);
}

// Only logs. Play goes on with short lists, because the methods that index them check their
// bounds.
void PlayerControl::WarnAboutTemplate() const {
    std::string where = "PlayerControl on '" + GetObject().name + "': ";
    if (!(angleMultiplier > 0.0f)) DevLog::LogWarning(where + "angleMultiplier must be positive; 1 is used");
    if (static_cast<int>(cannonDetails.size()) < WEAPON_TIERS)
        DevLog::LogWarning(where + "has " + std::to_string(cannonDetails.size()) + " weapon tiers, needs 6");
    if (static_cast<int>(armors.size()) < ARMOUR_TIERS)
        DevLog::LogWarning(where + "has " + std::to_string(armors.size()) + " armour models, needs 6");
    if (static_cast<int>(smokes.size()) < SMOKE_COUNT)
        DevLog::LogWarning(where + "has " + std::to_string(smokes.size()) + " smokes, needs 3");
    // Shells and muzzles pair by index, and damage is split by the number of shells. With four
    // shells but three muzzles, a volley would carry only three quarters of its damage. Two gun
    // models are asked for because TurnGuns turns two.
    for (std::size_t i = 0; i < cannonDetails.size(); ++i)
        if (cannonDetails[i].cannon.size() != cannonDetails[i].muzzle.size() || cannonDetails[i].weapons.size() < 2)
            DevLog::LogWarning(where + "weapon tier " + std::to_string(i) +
                               " needs at least two gun models and one shell per muzzle");
}

}  // namespace game
