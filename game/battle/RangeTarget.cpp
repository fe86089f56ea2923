#include "game/battle/RangeTarget.h"

#include <functional>
#include <sstream>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/core/DevLog.h"
#include "game/core/Messages.h"

namespace game {

void RangeTarget::Awake() {
    RegisterMessage<float>(Messages::DAMAGED, std::function<void(float)>([this](float amount) { Damaged(amount); }));
}

void RangeTarget::Damaged(float amount) {
    ++hits;
    damageTaken += amount;
    std::ostringstream line;
    line << "range target '" << GetObject().name << "' (" << GetObject().tag << ") hit for " << amount << ": " << hits
         << " hits, " << damageTaken << " damage";
    DevLog::Log(line.str());
    // A child per hit, so a scene dump of the run lists every hit under its target.
    engine::Object* mark = GetObject().GetScene().CreateObject("Hit " + std::to_string(hits), &GetObject());
    mark->tag = "RangeHit";
}

}  // namespace game
