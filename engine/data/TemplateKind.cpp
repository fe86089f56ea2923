/*
 * Lets the resource store load templates, including those embedded in others. An embedded load
 * goes from the parser through the embed loader back into the store, which may call the parse step
 * again on the same thread. The loader pushes an entry before that call and pops it afterwards,
 * and a failing parse leaves its message there for the embedding template.
 */
#include "engine/data/TemplateKind.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Embedded loads waiting on this thread, innermost last, with why each failed. The store logs a
// failed template on its own; this carries the reason to the template that embeds it.
thread_local std::vector<std::pair<std::string, std::string>> awaited;

}  // namespace

bool TemplateKind::Register(ResourceStore& store, const ComponentRegistry& registry) {
    return store.RegisterKind<Template>(NAME, {".json"},
                                        [&registry](AssetSource& asset) { return ParseAsset(asset, registry); });
}

std::shared_ptr<Template> TemplateKind::ParseAsset(AssetSource& asset, const ComponentRegistry& registry) {
    TemplateSource source;
    source.path = asset.path;
    source.registry = &registry;
    source.store = &asset.store;
    source.loadEmbedded = EmbedLoader(asset.store);
    TemplateError error;
    std::shared_ptr<Template> result = TemplateParser::Parse(asset.bytes, source, error);
    if (!result) {
        asset.error = error.PointerAndReason();
        // The path must match the innermost entry, so a failure is not credited to some other
        // waiting load.
        if (!awaited.empty() && awaited.back().first == asset.path) awaited.back().second = error.Message();
    }
    return result;
}

TemplateEmbedLoader TemplateKind::EmbedLoader(ResourceStore& store) {
    return [&store](const std::string& path, std::string& why) -> std::shared_ptr<const Template> {
        awaited.emplace_back(path, std::string());
        std::shared_ptr<const Template> loaded = store.Load<Template>(NAME, path);
        why = std::move(awaited.back().second);
        awaited.pop_back();
        // No parse reported a reason here, so the disk is asked whether the file exists at all.
        if (!loaded && why.empty()) {
            std::error_code error;
            bool exists = std::filesystem::exists(store.Root() / (path + ".json"), error);
            why = exists ? "it could not be read (see the message above)" : "there is no file " + path + ".json";
        }
        return loaded;
    };
}

}  // namespace engine
