/*
 * Loads asset files from one root folder, turns them into objects with the parse function of a
 * registered kind and caches them under "kind:path". A synchronous load does all its work on the
 * calling thread. An asynchronous one becomes a Job: a worker reads and parses the file and puts
 * the job in completed, and Pump finishes it on the frame thread and answers its requests, so Pump
 * has to be called for them to end. The mutex guards the kinds, the cache and completed; the
 * pending and held jobs are used without it and belong to the frame thread.
 */
#include "engine/data/ResourceStore.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <exception>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/ResourceStoreKinds.h"
#include "engine/data/WorkerPool.h"

#ifndef SALVO_SOURCE_ASSETS
// Stands in when the build defines no folder. It is relative, so it is resolved against the
// working directory.
#define SALVO_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace engine {

// One asynchronous load of one (kind, path), shared by every request that asked for it meanwhile.
struct ResourceStore::Job {
    // Null when the request's kind is unknown; such a job has no path either, so CompleteJob tests
    // path before it uses kind.
    std::shared_ptr<const ResourceKind> kind;
    std::optional<AssetPath> path;  // empty for a request refused before it reached a worker
    std::string key;
    // Needs no lock of its own, and neither does failure: the worker writes both before it pushes
    // the job to completed under the mutex, and the frame thread reads them after taking it from
    // there under the same mutex.
    std::shared_ptr<void> parsed;                           // written by the worker
    std::string failure;                                    // written by the worker; logged on the frame thread
    std::vector<std::shared_ptr<LoadRequestBase>> waiters;  // frame thread only
};

namespace {

// Paths cannot hold ':', so "kind:path" never collides.
std::string CacheKey(const ResourceKind& kind, const AssetPath& path) { return kind.name + ":" + path.Str(); }

std::string Refusal(std::string_view path, const std::string& why) {
    return "asset path '" + AssetPath::Printable(path) + "' refused: " + why;
}

std::string Describe(const ResourceKind& kind, const AssetPath& path) {
    return kind.name + " asset '" + path.Str() + "'";
}

std::string ExtensionList(const ResourceKind& kind) {
    std::string list;
    for (const std::string& ext : kind.extensions) list += (list.empty() ? "" : ", ") + ext;
    return list;
}

// The size was asked for earlier, so the file may have changed since. If 100 bytes were expected
// and 80 are left, the read stops at the end and bytes is cut to 80. That sets the stream's eof
// and fail flags but not bad, so it still counts as read.
bool ReadWholeFile(const fs::path& file, std::uintmax_t size, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Parse functions are other modules' code: an exception from one is a refused asset, not a crash.
std::shared_ptr<void> ParseGuarded(const ResourceKind& kind, AssetSource& source) {
    try {
        return kind.parse(source);
    } catch (const std::exception& e) {
        // Goes where ReadAndParse looks for a reason when the result is null, so a throwing parser
        // is reported like one that returns null itself.
        source.error = e.what();
    } catch (...) {
        source.error = "unknown exception";
    }
    return nullptr;
}

}  // namespace

fs::path ResourceStore::DefaultRoot() {
#ifndef __EMSCRIPTEN__  // a page has no program folder: its assets are packed in at SALVO_SOURCE_ASSETS
    // SDL allocates this string, so it is freed once the path has its own copy. The is_directory
    // call takes an error code, so a folder that cannot be checked leads to the fallback instead
    // of an exception.
    if (char* base = SDL_GetBasePath()) {
        fs::path beside = fs::path(base) / "assets";
        SDL_free(base);
        std::error_code error;
        if (fs::is_directory(beside, error)) return beside;
    }
#endif
    return fs::path(SALVO_SOURCE_ASSETS);
}

ResourceStore::ResourceStore() : ResourceStore(DefaultRoot()) {}

// Records the constructing thread as the frame thread, so the store has to be built there.
ResourceStore::ResourceStore(const fs::path& folder) : frameThread(std::this_thread::get_id()) {
    std::error_code error;
    // Resolves links and needs the folder to exist. If that fails, root becomes a plain absolute
    // path for use in messages, and rootExists keeps FindFile from looking for files under it.
    root = fs::canonical(folder, error);
    rootExists = !error && fs::is_directory(root, error);
    if (!rootExists) {
        root = fs::absolute(folder, error).lexically_normal();
        Log::Warning("asset folder '" + folder.string() + "' does not exist: every asset will be missing");
    }
    RegisterBuiltinResourceKinds(*this);
    // Made last, once the root and the built-in kinds that the jobs rely on are in place.
    pool = std::make_unique<WorkerPool>(WORKER_THREADS);
}

// Ends the pool while the members its jobs reach through this, such as the mutex and completed,
// still exist.
ResourceStore::~ResourceStore() { pool.reset(); }

// Refuses an incomplete kind or a second one of the same name; the first registration stays. The
// first reason found is the one logged.
bool ResourceStore::AddKind(std::shared_ptr<const ResourceKind> kind) {
    std::string why;
    if (kind->name.empty())
        why = "it has no name";
    else if (kind->extensions.empty())
        why = "it lists no file extensions";
    else if (!kind->parse)
        why = "it has no parse function";
    // Held from the name check to the insertion, so two threads cannot both find the same name
    // free.
    std::lock_guard lock(mutex);
    if (why.empty() && kinds.count(kind->name)) why = "that name is taken";
    if (!why.empty()) {
        Log::Warning("asset kind '" + kind->name + "' not registered: " + why);
        return false;
    }
    kinds.emplace(kind->name, kind);
    // The order of registration decides in FindKind when several kinds hold the same type. The
    // pointer is moved here because the map above has already taken its copy.
    kindOrder.push_back(std::move(kind));
    return true;
}

bool ResourceStore::HasKind(std::string_view name) const {
    std::lock_guard lock(mutex);
    return kinds.find(name) != kinds.end();
}

std::shared_ptr<const ResourceKind> ResourceStore::FindKind(std::type_index type, std::string_view name,
                                                            std::string_view path) const {
    std::lock_guard lock(mutex);
    auto target = [path] { return "asset '" + AssetPath::Printable(path) + "'"; };
    // Without a name, the first registered kind that holds the type is used.
    if (name.empty()) {
        for (const auto& kind : kindOrder)
            if (kind->type == type) return kind;
        Log::Warning("no asset kind is registered for the type asked for by " + target());
        return nullptr;
    }
    auto found = kinds.find(name);
    if (found == kinds.end()) {
        Log::Warning("unknown asset kind '" + std::string(name) + "' asked for by " + target());
        return nullptr;
    }
    // Assets travel on as void pointers, so a kind of the wrong type has to be caught here, while
    // the type is still known.
    if (found->second->type != type) {
        Log::Warning("asset kind '" + std::string(name) + "' does not hold the type asked for by " + target());
        return nullptr;
    }
    return found->second;
}

// Hands out a share of ownership, so the asset outlives a ClearCache for as long as the caller
// holds it.
std::shared_ptr<const void> ResourceStore::Cached(const std::string& key) const {
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    return found == cache.end() ? nullptr : found->second;
}

bool ResourceStore::IsCached(std::string_view kind, std::string_view path) const {
    auto parsed = AssetPath::Parse(path);
    return parsed && Cached(std::string(kind) + ":" + parsed->Str()) != nullptr;
}

// Drops the cache's own share only. Assets in use live on, but a later load makes a new object
// beside them, and jobs under way still add their results afterwards.
void ResourceStore::ClearCache() {
    std::lock_guard lock(mutex);
    cache.clear();
}

// Does the whole load on the calling thread and returns null, with a log line, on failure. With
// keep false a new result stays out of the cache, but an asset already cached is still handed out.
std::shared_ptr<const void> ResourceStore::LoadUntyped(const std::shared_ptr<const ResourceKind>& kind,
                                                       std::string_view text, bool keep) {
    std::string why;
    auto path = AssetPath::Parse(text, &why);
    if (!path) {
        Log::Warning(Refusal(text, why));
        return nullptr;
    }
    if (kind->finish && !OnFrameThread()) {
        Log::Error(Describe(*kind, *path) + " can only be loaded on the frame thread (its kind has a finish step)");
        return nullptr;
    }
    std::string key = CacheKey(*kind, *path);
    if (auto hit = Cached(key)) return hit;
    // The held folders are not guarded by the mutex, so they are looked at on the frame thread
    // only; a load on another thread goes straight to the file.
    if (OnFrameThread() && IsHeld(path->Str())) {
        Log::Warning(Describe(*kind, *path) + " has not arrived yet (its download is still on its way)");
        return nullptr;
    }
    std::string failure;
    std::shared_ptr<void> parsed = ReadAndParse(*kind, *path, failure);
    if (!parsed) {
        Log::Warning(failure);
        return nullptr;
    }
    return FinishAndCache(*kind, key, path->Str(), std::move(parsed), keep);
}

// Tries the kind's extensions in their order, and the first regular file wins, so with files for
// both the first and the second extension the first is taken. A candidate outside the root ends
// the search at once instead of moving on to the next extension.
bool ResourceStore::FindFile(const ResourceKind& kind, const AssetPath& path, fs::path& file,
                             std::string& failure) const {
    std::error_code error;
    for (const std::string& ext : kind.extensions) {
        fs::path candidate = path.FileUnder(root, ext);
        if (!rootExists || !fs::exists(candidate, error)) continue;
        // Checked before the type, so a link out of the folder is refused even when it names a folder.
        if (!AssetPath::IsInside(root, candidate)) {
            failure = Refusal(path.Str(), "it resolves outside the asset folder " + root.string());
            return false;
        }
        if (!fs::is_regular_file(candidate, error)) continue;
        file = candidate;
        return true;
    }
    failure = Describe(kind, path) + " not found: no file " + path.FileUnder(root, "").string() + " with " +
              ExtensionList(kind);
    return false;
}

// Runs on workers as well as on the calling thread of a synchronous load, so it leaves the frame
// thread's state alone and returns its failure as text for the caller to log. The mutex is not
// held while parsing, so a parse function can use the store it is given.
std::shared_ptr<void> ResourceStore::ReadAndParse(const ResourceKind& kind, const AssetPath& path,
                                                  std::string& failure) {
    AssetSource source{path.Str(), {}, {}, {}, *this};
    if (!FindFile(kind, path, source.file, failure)) return nullptr;
    std::string where = Describe(kind, path) + " (" + source.file.string() + ")";
    std::error_code error;
    std::uintmax_t size = fs::file_size(source.file, error);
    // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // MAX_FILE_BYTES is accepted.
    if (error || size > MAX_FILE_BYTES) {
        failure = where + (error ? " cannot be sized" : " is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
        return nullptr;
    }
    if (!ReadWholeFile(source.file, size, source.bytes)) {
        failure = where + " cannot be read";
        return nullptr;
    }
    std::shared_ptr<void> parsed = ParseGuarded(kind, source);
    // The result alone decides: an error text set by a parser that still returns an object is
    // ignored.
    if (!parsed) failure = where + " is invalid: " + (source.error.empty() ? "its parser refused it" : source.error);
    return parsed;
}

std::shared_ptr<const void> ResourceStore::FinishAndCache(const ResourceKind& kind, const std::string& key,
                                                          const std::string& path, std::shared_ptr<void> parsed,
                                                          bool keep) {
    // The finish step works on the object before it enters the cache, so other threads cannot get
    // an unfinished asset. It runs without the mutex held.
    if (kind.finish) {
        std::string error;
        bool finished = false;
        try {
            finished = kind.finish(parsed.get(), error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!finished) {
            Log::Warning(kind.name + " asset '" + path +
                         "' could not be finished: " + (error.empty() ? "its finish step refused it" : error));
            return nullptr;
        }
    }
    if (!keep) return parsed;
    std::lock_guard lock(mutex);
    // Another thread may have cached it meanwhile: hand out that one, so an asset has one identity.
    return cache.try_emplace(key, std::move(parsed)).first->second;
}

// Answers a cached asset at once and leaves a refused one for the next Pump. Other requests join
// the job already under way for their key, wait in held, or go to a worker.
void ResourceStore::StartAsync(const std::shared_ptr<LoadRequestBase>& request,
                               const std::shared_ptr<const ResourceKind>& kind) {
    if (!OnFrameThread()) {
        Log::Error("asynchronous load of '" + AssetPath::Printable(request->Path()) + "' off the frame thread refused");
        request->Complete(nullptr);
        return;
    }
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->waiters.push_back(request);
    // Counts requests, not jobs: Pump takes off as many as CompleteJob reports waiters.
    ++pendingRequests;
    std::string why;
    if (kind) job->path = AssetPath::Parse(request->Path(), &why);
    if (!job->path) {
        // An unknown kind was logged by FindKind; a refused path is logged here, once.
        if (kind) Log::Warning(Refusal(request->Path(), why));
        std::lock_guard lock(mutex);
        // Sent through completed instead of being answered here, so a refused path fails from Pump
        // like a file that cannot be found.
        completed.push_back(std::move(job));
        return;
    }
    job->key = CacheKey(*kind, *job->path);
    if (auto hit = Cached(job->key)) {
        // Taken back first, so the count is already right while Complete runs.
        --pendingRequests;
        request->Complete(hit);
        return;
    }
    // Three requests for one key before it completes give one job with three waiters; the jobs
    // built for the later two are dropped. A held job is in this map as well, so requests can join
    // it.
    auto [slot, fresh] = pending.try_emplace(job->key, job);
    if (!fresh) {
        slot->second->waiters.push_back(request);
        return;
    }
    if (IsHeld(job->path->Str())) {
        held.push_back(std::move(job));
        return;
    }
    // The captured pointer keeps the job alive until the worker is done with it.
    pool->Submit([this, job] { RunJob(job); });
}

// Adds to the folders already held. Loads handed to a worker before this call go on.
void ResourceStore::HoldUntilArrived(std::vector<std::string> folders) {
    for (std::string& folder : folders) {
        if (auto path = AssetPath::Parse(folder))
            heldFolders.push_back(path->Str());
        else
            Log::Warning("held asset folder '" + AssetPath::Printable(folder) + "' refused: not an asset path");
    }
}

// Ends the hold for all folders together and submits the waiting jobs in the order they were asked
// for.
void ResourceStore::Arrived() {
    heldFolders.clear();
    for (std::shared_ptr<Job>& job : held) pool->Submit([this, job] { RunJob(job); });
    held.clear();
}

bool ResourceStore::IsHeld(std::string_view text) const {
    if (heldFolders.empty()) return false;
    auto parsed = AssetPath::Parse(text);
    if (!parsed) return false;
    const std::string& path = parsed->Str();
    // The path must go on with '/' right after the folder. With "music" held, "music/a" is held,
    // while "musical/a" and "music" itself are not. The size test comes first and keeps the index
    // in range.
    for (const std::string& folder : heldFolders)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
            return true;
    return false;
}

// Runs on a worker. The slow part needs no lock; the mutex is taken just to hand the job over, and
// the worker does not touch its fields after that.
void ResourceStore::RunJob(const std::shared_ptr<Job>& job) {
    job->parsed = ReadAndParse(*job->kind, *job->path, job->failure);
    std::lock_guard lock(mutex);
    completed.push_back(job);
}

int ResourceStore::Pump() {
    if (!OnFrameThread()) {
        Log::Error("resource store pumped off the frame thread; ignored");
        return 0;
    }
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex);
        // Swapped out so the jobs are handled without the mutex, which Cached and FinishAndCache
        // lock themselves. Jobs that workers finish meanwhile wait for the next Pump.
        ready.swap(completed);
    }
    int count = 0;
    for (const auto& job : ready) count += CompleteJob(*job);
    pendingRequests -= static_cast<std::size_t>(count);
    return count;
}

// Returns the number of requests answered. A job without a path was refused and logged in
// StartAsync, so its waiters just get null. A failed read is not logged when the cache has the
// asset after all.
int ResourceStore::CompleteJob(Job& job) {
    std::shared_ptr<const void> result;
    if (job.path) {
        // A synchronous load may have cached the asset meanwhile: hand out that one and skip the finish step.
        result = Cached(job.key);
        if (!result && job.parsed)
            result = FinishAndCache(*job.kind, job.key, job.path->Str(), std::move(job.parsed));
        else if (!result)
            Log::Warning(job.failure);
        auto slot = pending.find(job.key);
        // Removed before the waiters are told, so a request made while they run finds the cache or
        // starts a new job instead of joining a list that is being walked. The pointer test keeps
        // a job from removing another one's entry.
        if (slot != pending.end() && slot->second.get() == &job) pending.erase(slot);
    }
    for (const auto& waiter : job.waiters) waiter->Complete(result);
    return static_cast<int>(job.waiters.size());
}

// Waits for the workers only: the requests are answered by the next Pump, and held jobs are not
// waited for, as they have not been submitted.
void ResourceStore::WaitForWorkers() { pool->WaitUntilIdle(); }

std::size_t ResourceStore::PendingCount() const { return pendingRequests; }

}  // namespace engine
