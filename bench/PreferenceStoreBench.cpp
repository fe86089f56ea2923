#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"

namespace {

// A saved record of the size the game writes on every property change.
const std::string RECORD =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":3,"weaponUsed":1,)"
    R"("totalSkin":4,"totalWeapon":2,"level":37,"money":123456,"upgradeIncome":12,"upgradeHP":9,"upgradeReload":7})";

struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp overwrites the X's in place, so the pattern must be a mutable string; on success
        // it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "salvo-prefs-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One property write of the game: the whole record plus a flag, flushed durably.
void BM_PreferenceFlushRecord(benchmark::State& state) {
    ScratchFolder folder;
    engine::PreferenceStore store;
    if (!store.Open(folder.path)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int money = 0;
    for (auto _ : state) {
        // The growing suffix makes each pass write a new value, and the flag alternates 1, 0, 1
        // with it.
        store.SetString("_data", RECORD + std::to_string(++money));
        store.SetInt("SaveSkinBought3", money & 1);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_PreferenceFlushRecord)->Unit(benchmark::kMicrosecond);

// Start-up cost: lock, header and integrity check, reading every key.
void BM_PreferenceOpen(benchmark::State& state) {
    ScratchFolder folder;
    {
        // This store ends with the block, before the timed loop opens the same folder again.
        engine::PreferenceStore store;
        store.Open(folder.path);
        store.SetString("_data", RECORD);
        for (int i = 0; i < 6; ++i) store.SetInt("SaveSkinBought" + std::to_string(i), 1);
        for (int i = 0; i < 3; ++i) store.SetInt("SaveWeaponBought" + std::to_string(i), 1);
        store.Flush();
    }
    for (auto _ : state) {
        engine::PreferenceStore store;
        if (!store.Open(folder.path)) state.SkipWithError("cannot open the store");
        benchmark::DoNotOptimize(store.GetInt("SaveSkinBought0", 0));
    }
}
BENCHMARK(BM_PreferenceOpen)->Unit(benchmark::kMicrosecond);

// What a save point costs the frame while the store cannot be saved to: each Flush of a store in
// memory tries the file again. Arg 0: another game holds the folder; 1: another program holds the
// file in a write transaction; 2: a folder where the file's WAL goes (the file can never be opened).
void BM_PreferenceFailedSaveTry(benchmark::State& state) {
    ScratchFolder folder;
    {
        engine::PreferenceStore store;
        store.Open(folder.path);
        store.SetString("_data", RECORD);
        store.Flush();
    }
    const std::string file = folder.path + "/" + engine::PreferenceStore::FILE_NAME;
    std::unique_ptr<engine::PreferenceStore> holder;
    sqlite3* other = nullptr;
    switch (state.range(0)) {
        case 0:
            holder = std::make_unique<engine::PreferenceStore>();
            holder->Open(folder.path);
            break;
        case 1:
            sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('held', 1);", nullptr, nullptr, nullptr);
            break;
        default:
            std::filesystem::create_directory(file + "-wal");
            break;
    }
    engine::Log::SetEchoToStderr(false);
    engine::PreferenceStore store;
    if (store.Open(folder.path)) state.SkipWithError("the store was not blocked");
    int money = 0;
    for (auto _ : state) {
        store.SetString("_data", RECORD + std::to_string(++money));
        if (store.Flush()) state.SkipWithError("a blocked flush succeeded");
    }
    if (other) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_PreferenceFailedSaveTry)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
