#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/TemplateObject.h"

namespace engine {

class ResourceStore;

// A loaded template: a checked, inert description of a hierarchy of objects (the prototype).
// Immutable once loaded and shared by every instance; Prefab::Instantiate makes live objects from
// it. Read from JSON by TemplateParser; loaded through the resource store as the "template" kind.
class Template {
public:
    static constexpr int MAX_OBJECT_DEPTH = 64;  // objects nested inside one another, embeds included
    static constexpr int MAX_OBJECTS = 100000;   // objects one instance makes, embeds included
    static constexpr int MAX_EMBED_DEPTH = 16;   // templates embedded in one another, this one included

    struct AssetUse {
        std::string pointer;  // where the path is written
        std::string path;     // normalised asset path
    };

    Template(std::string path, TemplateObject root, int objectCount, int depth, int embedDepth, ResourceStore* store,
             std::vector<AssetUse> assets);
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The asset path it was loaded from ("Prefabs/Ships/Gunboat"); empty for text read from elsewhere.
    const std::string& Path() const { return path; }
    const TemplateObject& Root() const { return root; }
    int ObjectCount() const { return objectCount; }
    int Depth() const { return depth; }
    // 1 for a template that embeds none, else 1 + the deepest of those it embeds.
    int EmbedDepth() const { return embedDepth; }
    // The name an instance's root gets.
    const std::string& RootName() const;
    // Where asset fields are resolved at instantiation; may be null. A template must not outlive it
    // (the store's cache holds its templates, so it does not unless game code keeps one past the store).
    ResourceStore* Store() const { return store; }
    // The asset paths this file's fields name (embedded templates list their own).
    const std::vector<AssetUse>& AssetPaths() const { return assets; }

private:
    std::string path;
    TemplateObject root;
    int objectCount;
    int depth;
    int embedDepth;
    ResourceStore* store;
    std::vector<AssetUse> assets;
};

}  // namespace engine
