// The browser's side of the preference store: its medium is a record in localStorage, and its data
// folder is a name within the page's origin rather than a folder on disk.
#include <memory>

#include "engine/backend/web/BrowserStorage.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/web/RecordMedium.h"

namespace engine {

std::unique_ptr<PreferenceMedium> PreferenceMedium::ForPlatform() {
    return std::make_unique<RecordMedium>(std::make_shared<BrowserStorage>());
}

std::string PreferenceStore::ResolveDataDir(const std::string& overrideDir) {
    return overrideDir.empty() ? std::string("salvo") : overrideDir;
}

}  // namespace engine
