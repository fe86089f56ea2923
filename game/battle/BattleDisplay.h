#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Behaviour.h"

namespace game {

// All the battle knows of the screens: what it shows on the in-battle display. The display screen
// implements it; the player's vessel, its shells, the stage and the boss find it in the scene.
class BattleDisplay : public engine::Behaviour {
public:
    // The aim: the timing bar under the aim point `v`, its swinging knob and its hint.
    virtual void BarPosition(glm::vec3 v) = 0;
    virtual void EnableBarKnob() = 0;
    virtual void ActivateBarTutorial(bool act) = 0;
    // The shot: its damage as the knob stands (stopping the knob), the reload indicator, the
    // perfect label.
    virtual float GetDamage() = 0;
    virtual void Reload() = 0;
    virtual void EnablePerfect() = 0;
    // The stage: node progress and the boss bar.
    virtual void UpdateNodeCount(int count) = 0;
    virtual void UpdateNode(int id) = 0;
    virtual void StartBoss() = 0;
    virtual void BossDamaged(float hp, float maxHP) = 0;

    // The running scene's display, hidden ones too; null when it has none. Found, not made.
    static BattleDisplay* Find();
};

}  // namespace game
