#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/Template.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace game {

// The idle copies of one effect, made while the battle scene loads, so that starting the effect in a
// battle instantiates nothing: a copy is taken, shown, and given back (hidden) when it expires. Idle
// copies are inactive top-level objects. When every copy is out the pool makes one more (and says so
// once), which then stays in the pool: the catalogue's size for that effect is too small.
class EffectPool {
public:
    EffectPool(std::string name, std::shared_ptr<const engine::Template> prefab);

    // Makes `count` copies, left active so that the scene's lists grow to hold every pooled effect
    // showing at once; returns the first (what warm-up draws), or none when none could be made.
    // HideIdle must follow in the same frame, before anything draws them.
    engine::Object* Fill(int count);
    // Hides every idle copy.
    void HideIdle();
    // An idle copy, inactive, at the template's rotation; a new one when none is idle; none when the
    // template makes no object.
    engine::Object* Take();
    // Back to idle: hidden, to be handed out again.
    void Give(engine::Object* effect);

    const std::string& Name() const { return name; }
    // Copies made in all, and the catalogue's size for the effect (Made is more once the pool grew).
    int Made() const { return made; }
    int Size() const { return size; }
    int IdleCount() const;

private:
    engine::Object* Make(bool hide);

    std::string name;
    std::shared_ptr<const engine::Template> prefab;
    std::vector<engine::Ref<engine::Object>> idle;
    glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};  // the template's own rotation, given back to every copy
    int made = 0;
    int size = 0;
    bool toldGrowth = false;
};

}  // namespace game
