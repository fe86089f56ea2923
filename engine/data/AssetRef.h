#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/ResourceStore.h"

namespace engine {

// A field that names an asset of the resource store by path ("Audio/SFX/Cannon") and holds it once
// resolved. Templates set the path; instantiation resolves it through the store that loaded the
// template, so the asset is in memory before the creation hooks run. A path whose asset is missing
// keeps its path and reads as empty (the store has logged why).
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string assetPath) : path(std::move(assetPath)) {}

    const std::string& Path() const { return path; }
    const T* Get() const { return asset.get(); }
    const std::shared_ptr<const T>& Shared() const { return asset; }
    const T* operator->() const { return asset.get(); }
    const T& operator*() const { return *asset; }
    explicit operator bool() const { return asset != nullptr; }

    void Reset(std::string assetPath = {}, std::shared_ptr<const T> loaded = nullptr) {
        path = std::move(assetPath);
        asset = std::move(loaded);
    }
    // Loads the path through `store` (cached there); empty for no path or a missing asset.
    const T* Resolve(ResourceStore& store) {
        asset = path.empty() ? nullptr : store.Load<T>(path);
        return asset.get();
    }

private:
    std::string path;
    std::shared_ptr<const T> asset;
};

}  // namespace engine
