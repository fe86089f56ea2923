/*
 * Takes over the parsed parts by move and finds an instance's root name by following embedded
 * roots until one sets its own, so an unnamed root that embeds a template named Gunboat yields
 * Gunboat.
 */
#include "engine/data/Template.h"

namespace engine {

Template::Template(std::string assetPath, TemplateObject rootObject, int count, int nesting, int embedNesting,
                   ResourceStore* owner, std::vector<AssetUse> assetUses)
    : path(std::move(assetPath)),
      root(std::move(rootObject)),
      objectCount(count),
      depth(nesting),
      embedDepth(embedNesting),
      store(owner),
      assets(std::move(assetUses)) {}

const std::string& Template::RootName() const {
    if (root.settings.name || !root.embedded) {
        // Static because the function returns a reference, which must outlive the call.
        static const std::string unnamed = "Object";
        return root.settings.name ? *root.settings.name : unnamed;
    }
    return root.embedded->RootName();
}

}  // namespace engine
