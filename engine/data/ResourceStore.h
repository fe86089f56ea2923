#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/data/AssetPath.h"
#include "engine/data/LoadRequest.h"
#include "engine/data/ResourceStoreKind.h"

namespace engine {

class WorkerPool;

// The resource store: typed assets loaded by path from one folder, cached by (kind, path).
//
// Assets are addressed by relative paths without extension ("Audio/SFX/Cannon"); each asset kind
// lists the extensions it reads. Kinds built in: "bytes" (std::string with the raw file: ".bytes",
// ".txt", ".bin") and "json" (nlohmann::json: ".json", nested at most JSON_MAX_DEPTH deep). Kinds the
// other modules register, with the extensions they are expected to use:
//   "template" ".json"   "audio" ".wav" ".ogg"   "material" ".mat.json"
//   "sprite" ".png"      "font" ".ttf"           "mesh" ".obj"
//
// Threads: the store belongs to the thread that built it (the frame thread). Load, LoadAsync and
// Pump are called there. A synchronous Load of a kind without a finish step may also be called from
// a parse function (a template that embeds another); the cache is guarded by a mutex for that.
//
// Failures never throw: a missing, refused or unreadable asset logs one warning and yields nothing.
class ResourceStore {
public:
    static constexpr int WORKER_THREADS = 2;
    static constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{256} << 20;

    template <class T>
    using ParseFunction = std::function<std::shared_ptr<T>(AssetSource&)>;
    template <class T>
    using FinishFunction = std::function<bool(T& asset, std::string& error)>;

    // assets/ beside the executable when that folder exists, else the source tree's assets folder.
    static std::filesystem::path DefaultRoot();

    ResourceStore();
    explicit ResourceStore(const std::filesystem::path& root);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // The asset folder, canonical when it exists.
    const std::filesystem::path& Root() const { return root; }

    // Adds an asset kind. `parse` turns a file's bytes into a T off the frame thread; `finish`, when
    // given, completes it on the frame thread. Refused (false, with a warning) for a name already
    // taken, no extensions or no parse function. Load<T>(path) uses the first kind registered for T.
    template <class T>
    bool RegisterKind(std::string name, std::vector<std::string> extensions, ParseFunction<T> parse,
                      FinishFunction<T> finish = {});
    bool HasKind(std::string_view name) const;

    // Synchronous load: the cached asset, or read, parse, finish and cache it now. Empty on failure.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path);
    template <class T>
    std::shared_ptr<const T> Load(std::string_view kind, std::string_view path);
    // As Load, but what is read now is not kept in the cache (one cached already is handed out): for
    // an asset copied at once into another, such as a picture into a sprite atlas's texture.
    template <class T>
    std::shared_ptr<const T> LoadOnce(std::string_view kind, std::string_view path);

    // Asynchronous load: reading and parsing run on the worker pool; the finish step and completion
    // happen in a later Pump. A cached asset's request is done at once. Requests for an asset that is
    // already on its way share that one load.
    template <class T>
    LoadRequestPtr<T> LoadAsync(std::string_view path);
    template <class T>
    LoadRequestPtr<T> LoadAsync(std::string_view kind, std::string_view path);

    // Called once per frame on the frame thread: finishes the loads the workers completed, caches
    // them and marks their requests done. Returns how many requests it completed.
    int Pump();
    // Blocks until the workers have nothing left to do (a loading screen that must wait, tests).
    void WaitForWorkers();
    // Asynchronous loads started and not yet completed by Pump.
    std::size_t PendingCount() const;

    // Assets that arrive after the store is made (the browser build's later download): the paths
    // under `folders` (asset paths, "Audio/BGM") are held until Arrived. An asynchronous load of a
    // held path waits, without a warning, and runs once they arrive; a synchronous one yields nothing
    // with a warning that says so. Frame thread only.
    void HoldUntilArrived(std::vector<std::string> folders);
    // The held folders are here: the loads that waited for them start.
    void Arrived();
    bool IsHeld(std::string_view path) const;

    bool IsCached(std::string_view kind, std::string_view path) const;
    void ClearCache();

private:
    struct Job;

    bool AddKind(std::shared_ptr<const ResourceKind> kind);
    std::shared_ptr<const ResourceKind> FindKind(std::type_index type, std::string_view name,
                                                 std::string_view path) const;
    std::shared_ptr<const void> LoadUntyped(const std::shared_ptr<const ResourceKind>& kind, std::string_view path,
                                            bool keep = true);
    void StartAsync(const std::shared_ptr<LoadRequestBase>& request, const std::shared_ptr<const ResourceKind>& kind);
    void RunJob(const std::shared_ptr<Job>& job);
    int CompleteJob(Job& job);
    bool FindFile(const ResourceKind& kind, const AssetPath& path, std::filesystem::path& file,
                  std::string& failure) const;
    std::shared_ptr<void> ReadAndParse(const ResourceKind& kind, const AssetPath& path, std::string& failure);
    std::shared_ptr<const void> FinishAndCache(const ResourceKind& kind, const std::string& key,
                                               const std::string& path, std::shared_ptr<void> parsed, bool keep = true);
    std::shared_ptr<const void> Cached(const std::string& key) const;
    bool OnFrameThread() const { return std::this_thread::get_id() == frameThread; }

    std::filesystem::path root;
    bool rootExists = false;
    std::thread::id frameThread;

    mutable std::mutex mutex;  // guards kinds, kindOrder, cache and completed
    std::map<std::string, std::shared_ptr<const ResourceKind>, std::less<>> kinds;
    std::vector<std::shared_ptr<const ResourceKind>> kindOrder;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache;
    std::vector<std::shared_ptr<Job>> completed;

    // Frame thread only.
    std::unordered_map<std::string, std::shared_ptr<Job>> pending;
    std::size_t pendingRequests = 0;
    std::vector<std::string> heldFolders;
    std::vector<std::shared_ptr<Job>> held;  // loads of held paths, started on Arrived

    std::unique_ptr<WorkerPool> pool;  // last: its threads stop before anything they use goes away
};

template <class T>
bool ResourceStore::RegisterKind(std::string name, std::vector<std::string> extensions, ParseFunction<T> parse,
                                 FinishFunction<T> finish) {
    static_assert(!std::is_const_v<T> && !std::is_reference_v<T>, "register the plain asset type");
    auto kind = std::make_shared<ResourceKind>();
    kind->name = std::move(name);
    kind->extensions = std::move(extensions);
    kind->type = std::type_index(typeid(T));
    if (parse)
        kind->parse = [parse = std::move(parse)](AssetSource& source) -> std::shared_ptr<void> {
            return parse(source);
        };
    if (finish)
        kind->finish = [finish = std::move(finish)](void* asset, std::string& error) {
            return finish(*static_cast<T*>(asset), error);
        };
    return AddKind(std::move(kind));
}

template <class T>
std::shared_ptr<const T> ResourceStore::Load(std::string_view path) {
    return Load<T>(std::string_view{}, path);
}

template <class T>
std::shared_ptr<const T> ResourceStore::Load(std::string_view kind, std::string_view path) {
    auto found = FindKind(std::type_index(typeid(T)), kind, path);
    if (!found) return nullptr;
    return std::static_pointer_cast<const T>(LoadUntyped(found, path));
}

template <class T>
std::shared_ptr<const T> ResourceStore::LoadOnce(std::string_view kind, std::string_view path) {
    auto found = FindKind(std::type_index(typeid(T)), kind, path);
    if (!found) return nullptr;
    return std::static_pointer_cast<const T>(LoadUntyped(found, path, false));
}

template <class T>
LoadRequestPtr<T> ResourceStore::LoadAsync(std::string_view path) {
    return LoadAsync<T>(std::string_view{}, path);
}

template <class T>
LoadRequestPtr<T> ResourceStore::LoadAsync(std::string_view kind, std::string_view path) {
    auto found = FindKind(std::type_index(typeid(T)), kind, path);
    auto request = std::make_shared<LoadRequest<T>>(found ? found->name : std::string(kind), std::string(path));
    StartAsync(request, found);
    return request;
}

}  // namespace engine
