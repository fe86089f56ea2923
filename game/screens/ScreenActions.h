#pragma once

namespace game {

// What the screen manager asks of a screen's behaviour as the screen table says: the entry of a
// state that shows it, and the back key while it is in front. A screen that does neither keeps the
// empty defaults.
class ScreenActions {
public:
    virtual ~ScreenActions() = default;
    virtual void EnableUI() {}
    virtual void Back() {}
};

}  // namespace game
