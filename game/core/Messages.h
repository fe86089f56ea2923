#pragma once

namespace game {

// The names of the messages game objects send each other, in one place so a typo is a compile
// error rather than a silently unanswered call.
namespace Messages {
// To an enemy, the boss or a cargo vessel with the shell's share of damage (float); to the
// player's vessel with no argument (one hostile hit).
inline constexpr const char* DAMAGED = "Damaged";
// To a shell before it flies: the damage it carries (float).
inline constexpr const char* SET_DAMAGE = "SetDamage";
// To a boss leg: it may open fire.
inline constexpr const char* ACTIVATE_SHOOT = "ActivateShoot";
// From a dialog's animator at the end of its opening animation (UI animation `onEnd`).
inline constexpr const char* ANIMATION_DONE = "AnimationDone";
// From a dialog's animator at the end of its closing animation: hide the dialog.
inline constexpr const char* DISABLE_UI = "DisableUI";
// From a particle system to its own object after a step in which its particles met something: the
// object met (Object*, null for the sea). The engine's ParticleSystem default collisionMessage.
inline constexpr const char* PARTICLE_COLLISION = "OnParticleCollision";
}  // namespace Messages

}  // namespace game
