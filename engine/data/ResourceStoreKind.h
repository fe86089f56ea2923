#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class ResourceStore;

// What a kind's parse function gets: the file's bytes and where they came from. Parse functions run on
// a worker thread (or on the frame thread for a synchronous load) and must touch no frame-thread state.
// To refuse the bytes, set `error` to a short reason (a JSON pointer, a line number...) and return
// nothing: the store logs one warning naming the asset, the file and that reason.
struct AssetSource {
    std::string path;            // the normalised asset path, e.g. "Prefabs/Stages/Stage7"
    std::filesystem::path file;  // the file that was read, e.g. <root>/Prefabs/Stages/Stage7.json
    std::string bytes;           // the whole file
    std::string error;           // set by a parse function that refuses the bytes
    ResourceStore& store;        // for nested synchronous loads of kinds without a finish step
};

// A registered asset kind, with its type erased. Built by ResourceStore::RegisterKind<T>.
struct ResourceKind {
    std::string name;
    std::vector<std::string> extensions;  // tried in order; the first file that exists is read
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>(AssetSource&)> parse;
    // Optional; runs on the frame thread after parse (GPU uploads and the like). False refuses the asset.
    std::function<bool(void* asset, std::string& error)> finish;
};

}  // namespace engine
