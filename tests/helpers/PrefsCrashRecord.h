#pragma once
// The record the crash test's child writes for step k, and the check the parent runs on a store.
// Shared by tests/helpers/prefs_crash_child.cpp and tests/engine/data/PreferenceStoreTest.cpp.
#include <cstdlib>
#include <string>

#include "engine/data/PreferenceStore.h"

namespace crashrecord {

constexpr int FLAG_COUNT = 6;

inline std::string FlagKey(int j) { return "SaveSkinBought" + std::to_string(j); }

// Length follows a triangle wave from 0 to 6000 bytes and back, so flushes both grow the value into
// overflow pages and shrink it back; the content names k, so a stale or mixed value is caught.
inline std::string Text(int k) {
    int phase = k % 200;
    std::size_t length = static_cast<std::size_t>(std::abs(phase - 100)) * 60;
    std::string text = "k=" + std::to_string(k) + ";";
    for (std::size_t i = 0; text.size() < length; ++i) text.push_back(static_cast<char>('a' + (k + i * 31) % 26));
    return text;
}

// Step k rewrites a few keys, deletes one on even steps and rewrites one of six flags, so a store
// state mixes values written by different steps.
inline void Write(engine::PreferenceStore& store, int k) {
    store.SetInt("k", k);
    store.SetString("_data", Text(k));
    store.SetInt("negative", -k);
    store.SetString("kText", std::to_string(k));
    if (k % 2 != 0)
        store.SetInt("odd", k);
    else
        store.DeleteKey("odd");
    store.SetInt(FlagKey(k % FLAG_COUNT), k);
}

// Empty when the store holds exactly the state after step k (k = 0: nothing written yet).
inline std::string Check(const engine::PreferenceStore& store, int k) {
    auto expectInt = [&](const std::string& key, bool present, int value) -> std::string {
        if (store.HasKey(key) != present) return key + (present ? " missing" : " present");
        if (present && store.GetInt(key, value + 1) != value)
            return key + " = " + std::to_string(store.GetInt(key, 0)) + ", expected " + std::to_string(value);
        return "";
    };
    std::string problem = expectInt("k", k > 0, k) + expectInt("negative", k > 0, -k) + expectInt("odd", k % 2 != 0, k);
    for (int j = 0; j < FLAG_COUNT; ++j) {
        int last = k - ((k - j) % FLAG_COUNT + FLAG_COUNT) % FLAG_COUNT;
        problem += expectInt(FlagKey(j), last >= 1, last);
    }
    if (k > 0 && store.GetString("_data", "?") != Text(k)) problem += " _data differs";
    if (k > 0 && store.GetString("kText", "?") != std::to_string(k)) problem += " kText differs";
    if (k == 0 && (store.HasKey("_data") || store.HasKey("kText"))) problem += " strings present";
    return problem;
}

}  // namespace crashrecord
