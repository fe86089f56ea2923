/*
 * Looks up screens and states by a linear search and keeps the table in use in the engine's
 * current context, where Use puts it and Current and Read find it.
 */
#include "game/screens/ScreenTable.h"

#include <algorithm>
#include <memory>

#include "engine/core/EngineContext.h"

namespace game {

const char* const ScreenTable::PATH = "Prefabs/UI/Screens";

const ScreenTemplate* ScreenTable::FindScreen(const std::string& name) const {
    const auto found =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenTemplate& s) { return s.name == name; });
    // The pointer leads into the vector, so it holds only until `screens` changes; of two equal
    // names the first is found.
    return found == screens.end() ? nullptr : &*found;
}

const StateRow* ScreenTable::FindState(UISTATE state) const {
    const auto found = std::find_if(states.begin(), states.end(), [&](const StateRow& r) { return r.state == state; });
    return found == states.end() ? nullptr : &*found;
}

const ScreenTable& ScreenTable::Current() {
    // An empty table to refer to, so callers get a valid reference and searches in it return null.
    static const ScreenTable none;
    const ScreenTable* read = engine::EngineContext::Current().Find<ScreenTable>();
    return read ? *read : none;
}

bool ScreenTable::Read() { return engine::EngineContext::Current().Find<ScreenTable>() != nullptr; }

void ScreenTable::Use(const ScreenTable& table) {
    engine::EngineContext::Current().Set(std::make_shared<ScreenTable>(table),
                                         engine::EngineContext::Inherit::INHERIT_NONE);
}

}  // namespace game
