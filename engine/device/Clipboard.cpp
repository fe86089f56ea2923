#include "engine/device/Clipboard.h"

namespace engine {

bool Clipboard::Copy(const std::string& text) {
    kept = text;
    return backend.copy && backend.copy(text, backend.context);
}

std::string Clipboard::Paste() {
    std::string offered = backend.paste ? backend.paste(backend.context) : std::string();
    // A platform without a clipboard of its own still pastes what was copied here.
    return offered.empty() ? kept : offered;
}

}  // namespace engine
