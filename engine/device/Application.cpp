/*
 * Tracks focus and tells listeners when it changes. Listener ids count up from 1, so a stale id
 * does not remove a later listener.
 */
#include "engine/device/Application.h"

#include <algorithm>

namespace engine {

void Application::SetFocus(bool hasFocus) {
    if (hasFocus == focused) return;
    focused = hasFocus;
    ++(hasFocus ? focusGained : focusLost);
    // A listener may add or remove listeners: call a copy.
    std::vector<Listener> current = listeners;
    // A listener removed during this loop still gets this call; one added waits for the next
    // change.
    for (const Listener& listener : current) listener.call(hasFocus);
}

int Application::AddFocusListener(FocusListener listener) {
    listeners.push_back({nextListener, std::move(listener)});
    return nextListener++;
}

void Application::RemoveFocusListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
