/*
 * Times a preference store on disk from two sides: durable writes of a changing record, and
 * opening a filled store to read one key. Each benchmark works in its own temporary folder,
 * declared ahead of any store so that the store is destroyed before the folder is deleted.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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

}  // namespace
