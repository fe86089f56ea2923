#include "game/core/ScreenSwitch.h"

#include <atomic>

namespace game {

namespace {
// Code, not state: every engine of the process switches its own screens through it.
std::atomic<ScreenSwitch::Switch> current{nullptr};
}  // namespace

void ScreenSwitch::Set(Switch to) { current.store(to); }

void ScreenSwitch::Show(UISTATE state) {
    if (Switch to = current.load()) to(state);
}

}  // namespace game
