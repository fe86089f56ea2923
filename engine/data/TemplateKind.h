#pragma once
#include <memory>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateParser.h"

namespace engine {

// The resource store's "template" kind: ".json" files read into Templates on the store's worker
// threads (no finish step), embedded templates loaded through the same store and cached there.
// A template that fails logs the store's one warning, naming the file and the JSON pointer.
class TemplateKind {
public:
    static constexpr const char* NAME = "template";

    // Call once per store, before loading templates from it. `registry` must outlive the store.
    static bool Register(ResourceStore& store, const ComponentRegistry& registry = ComponentRegistry::Global());
    // Loads embedded templates through `store`; why a load failed is handed back to the embedding one.
    static TemplateEmbedLoader EmbedLoader(ResourceStore& store);
    // The parse step of the kind: reads one file. On failure sets `asset.error` and returns null.
    static std::shared_ptr<Template> ParseAsset(AssetSource& asset, const ComponentRegistry& registry);
};

}  // namespace engine
