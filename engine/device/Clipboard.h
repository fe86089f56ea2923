#pragma once
#include <string>

namespace engine {

// Text the player carries from the game to somewhere else and back: a desktop's clipboard, a
// browser's share sheet or clipboard, a phone's. The platform layer installs the calls it has;
// without them the text stays in the process (tests, the headless backend), so a copy still pastes.
class Clipboard {
public:
    struct Backend {
        // Puts `text` where the player can paste it; true when the platform took it.
        bool (*copy)(const std::string& text, void* context) = nullptr;
        // The text the player offers to paste (it may ask them for it); empty when there is none.
        std::string (*paste)(void* context) = nullptr;
        void* context = nullptr;
    };

    // Copies through the platform, and keeps the text for Paste either way (Paste offers it when the
    // platform offers nothing).
    bool Copy(const std::string& text);
    std::string Paste();

    void SetBackend(const Backend& calls) { backend = calls; }
    const Backend& GetBackend() const { return backend; }

private:
    Backend backend;
    std::string kept;
};

}  // namespace engine
