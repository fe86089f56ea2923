#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners a widget calls when something happens to it (a click, a new value).
// Listeners are code, not data: a copied widget starts with none, as its captures would point at
// the original. Listeners may add or remove listeners while being called; the change applies from
// the next call on.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) {
        listeners.clear();
        return *this;
    }

    // Returns an id for RemoveListener. An empty function is ignored (id 0).
    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        if (listeners.empty()) return;
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& entry : snapshot) entry.call(args...);
    }

private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners;
    int lastId = 0;
};

}  // namespace engine
