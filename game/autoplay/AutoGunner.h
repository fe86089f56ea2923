#pragma once
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/autoplay/NodeOpponents.h"
#include "game/autoplay/PlayerModel.h"

namespace game {

class AutoPointer;
class PlayerControl;
class UIGameplay;

// The autoplayer in battle: once the guns have reloaded, and after the player's reaction time, it puts
// a finger down, drags the crosshair onto the nearest opponent worth a shell (a cargo vessel when it
// pays), and lifts the finger when the swinging knob is where it wants it. How far off the aim and
// the lift are, and how slow the reaction, is a person's at its skill (PlayerModel).
class AutoGunner {
public:
    // The drag a quick thumb makes, in render pixels per second.
    static constexpr float DRAG_SPEED = 2400.0f;
    // Close enough: the crosshair within this many world units of the aim point.
    static constexpr float AIM_TOLERANCE = 0.6f;
    // The knob swings ±50°; a release within this many degrees of the wanted angle.
    static constexpr float KNOB_TOLERANCE = 4.0f;
    // Shots in a row that leave a target's hit points unchanged before it is left for another; each
    // such shot moves the aim NUDGE units nearer the vessel (a shell can meet a bigger hull first).
    static constexpr int GIVE_UP_AFTER = 6;
    static constexpr float NUDGE = 1.5f;
    // A finger held this long lifts whatever the knob shows.
    static constexpr float LONGEST_HOLD = 5.0f;

    AutoGunner(AutoPointer& pointer, std::mt19937_64& random, float skill);

    // One frame of a battle in play, `dt` the frame's real step.
    void Tick(PlayerControl& player, float dt);
    // The battle ended or paused: lift the finger without caring where it lands.
    void Abandon();

    // What the game made of the last shell released, once it is known ("" otherwise); read once.
    std::string TakeShotReport();

    // The knob angle as the game reports it ([0, 360)) made signed, in (-180, 180].
    static float SignedAngle(float reported);
    // Whether a knob reading `angle` releases for a wanted angle `wanted`.
    static bool KnobReady(float angle, float wanted) { return std::abs(angle - wanted) <= KNOB_TOLERANCE; }
    // The drag, in render pixels, that moves the crosshair by `worldError` (x and z of the sea).
    static glm::vec2 DragFor(const glm::vec3& worldError);

private:
    // The node's opponents as last read, kept so that a frame's look-ups allocate nothing.
    mutable std::vector<NodeOpponents::Opponent> opponents;
    std::optional<NodeOpponents::Opponent> ChooseTarget(PlayerControl& player) const;
    void Press(PlayerControl& player, const NodeOpponents::Opponent& target);
    void Hold(PlayerControl& player, float dt);
    glm::vec3 AimError(PlayerControl& player) const;
    // Where the shell must land to meet the target: it sails on, relative to the vessel, while the
    // shell flies.
    glm::vec3 AimPoint(PlayerControl& player) const;
    void FollowTarget(PlayerControl& player);
    void SetTarget(const NodeOpponents::Opponent& chosen);
    bool TargetGone(PlayerControl& player) const;
    void Release(PlayerControl& player);
    void PlanShot();
    static float KnobAngle(PlayerControl& player);

    AutoPointer& pointer;
    std::mt19937_64& random;
    PlayerModel model;
    // The next shot as the player means it, drawn once the guns have reloaded; its reaction counts
    // down from then.
    std::optional<PlayerModel::Shot> plan;
    float waited = 0.0f;

    engine::Ref<engine::Object> target;
    std::string targetName;
    glm::vec3 aimOffset{0.0f};
    // The target's place and speed relative to the vessel, for the lead.
    std::optional<glm::vec3> lastRelative;
    glm::vec3 relativeVelocity{0.0f};
    float wantedAngle = 0.0f;
    float held = 0.0f;
    engine::Ref<PlayerControl> firedBy;
    // The last target shot at, its hit points then, and how many shots in a row left them unchanged.
    engine::Ref<engine::Object> lastShotAt;
    float lastShotHp = 0.0f;
    int unanswered = 0;
    void CountUnanswered(const NodeOpponents::Opponent& chosen);
    int shots = 0;
};

}  // namespace game
