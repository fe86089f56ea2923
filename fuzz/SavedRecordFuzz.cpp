// Fuzzes the saved record: any text stored under "_data" loads into a record the game can play with
// (every repair made), keeps the stored text when it is not read as written, and saves a record that
// loads back equal and untouched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "game/core/UserData.h"

using namespace game;

namespace {

const std::vector<bool> SKINS = {true, false, true, false, false, false};
const std::vector<bool> WEAPONS = {true, false, false};

bool Playable(const UserData& r) {
    return r.level >= 1 && r.upgradeIncome >= 1 && r.upgradeHP >= 1 && r.upgradeReload >= 1 && r.totalSkin >= 0 &&
           r.totalWeapon >= 0 && (r.skinUsed == 0 || r.skinUsed == 2) && r.weaponUsed == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto store = std::make_shared<engine::PreferenceStore>();  // never opened: in memory
    engine::Services::SetPreferences(store);
    store->SetString(UserData::KEY, text);

    UserData loaded = UserData::Load(SKINS, WEAPONS);
    if (!Playable(loaded)) __builtin_trap();
    const bool asWritten = store->GetString(UserData::KEY) == text;
    std::size_t copies = store->Keys().size() - 1;
    if (!text.empty() && copies != (asWritten ? 0u : 1u)) __builtin_trap();

    // What was saved is a sound record: read again it is equal and needs no copy.
    UserData again = UserData::Load(SKINS, WEAPONS);
    if (!(again == loaded) || store->Keys().size() - 1 != copies) __builtin_trap();
    UserData parsed;
    std::string problem;
    if (!text.empty() && !UserData::FromJson(loaded.ToJson(), parsed, problem)) __builtin_trap();
    engine::Services::Reset();
    return 0;
}
