#include "game/core/Tuning.h"

#include <memory>

#include "engine/core/EngineContext.h"

namespace game {

const Tuning& Tuning::Current() {
    static const Tuning defaults;
    const Tuning* read = engine::EngineContext::Current().Find<Tuning>();
    return read ? *read : defaults;
}

void Tuning::Use(const Tuning& tuning) {
    engine::EngineContext::Current().Set(std::make_shared<Tuning>(tuning),
                                         engine::EngineContext::Inherit::INHERIT_NONE);
}

}  // namespace game
