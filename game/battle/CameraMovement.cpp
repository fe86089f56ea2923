#include "game/battle/CameraMovement.h"

#include "engine/render/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"

namespace game {

void CameraMovement::LateUpdate() {
    GameManager* game = GameManager::Instance();
    engine::Object* player = game ? game->Player() : nullptr;
    // Once the vessel has sunk the camera stays where it was.
    if (!player || player->IsBeingDestroyed()) return;
    GetObject().SetLocalPosition(player->Position() + offset);
}

void CameraMovement::ResetCam() { offset = Tuning::Current().menuCameraOffset; }

void CameraMovement::StartCam() {
    // Reduced motion: the same way, eased gently at both ends instead of a fast start.
    GameManager* game = GameManager::Instance();
    const engine::Ease ease = game && game->ReducedMotion() ? REDUCED_MOTION_EASE : engine::Ease::OUT_QUAD;
    const Tuning& tuning = Tuning::Current();
    const glm::vec3 to = tuning.battleCameraOffset;
    engine::Tween::Field(offset.x, to.x, tuning.battleViewSwingSeconds, this).SetEase(ease);
    engine::Tween::Field(offset.y, to.y, tuning.battleViewSwingSeconds, this).SetEase(ease);
    engine::Tween::Field(offset.z, to.z, tuning.battleViewSwingSeconds, this).SetEase(ease);
    engine::Tween::Rotate(&GetObject(), tuning.battleCameraEuler, tuning.battleViewSwingSeconds).SetEase(ease);
}

void CameraMovement::Shake() {
    GameManager* game = GameManager::Instance();
    // No shake for a player who asked for reduced motion.
    if (!game || !game->cam || game->ReducedMotion()) return;
    engine::Object* rig = game->cam->GetObject().Parent();
    if (!rig) return;
    // A shake starts from where the rig stands and ends there: one begun while another still runs
    // would start off the rest place and end off it, and over a session the view would sink away.
    // The running one lands first (a shake's end is its start), so every shake starts at rest.
    engine::Tween::KillTarget(rig, true);
    const Tuning& tuning = Tuning::Current();
    engine::Tween::ShakePosition(rig, tuning.shakeSeconds, tuning.shakeStrength, tuning.shakeVibrato,
                                 tuning.shakeRandomness, false, true);
}

}  // namespace game
