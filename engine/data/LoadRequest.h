#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class ResourceStore;

// The untyped part of an asynchronous load: the completion flag, the path asked for and the asset.
// The store sets the asset and then marks the request done, both on the frame thread, so a request
// seen as done always has its final asset (empty when the load failed).
class LoadRequestBase : public AsyncOperation {
public:
    LoadRequestBase(std::string kind, std::string path) : kind(std::move(kind)), path(std::move(path)) {}

    const std::string& Kind() const { return kind; }
    // The path as the caller gave it.
    const std::string& Path() const { return path; }
    // Whether the load ended with an asset; false while not done.
    bool Succeeded() const { return IsDone() && asset != nullptr; }

protected:
    std::shared_ptr<const void> UntypedAsset() const { return IsDone() ? asset : nullptr; }

private:
    friend class ResourceStore;
    void Complete(std::shared_ptr<const void> result) {
        asset = std::move(result);
        MarkDone();
    }

    std::string kind;
    std::string path;
    std::shared_ptr<const void> asset;
};

// An asynchronous load of an asset of type T. Routines wait on it as an AsyncOperation.
template <class T>
class LoadRequest : public LoadRequestBase {
public:
    using LoadRequestBase::LoadRequestBase;

    // The loaded asset; empty until done, and for a missing, refused or unreadable asset.
    std::shared_ptr<const T> Asset() const { return std::static_pointer_cast<const T>(UntypedAsset()); }
};

template <class T>
using LoadRequestPtr = std::shared_ptr<LoadRequest<T>>;

}  // namespace engine
