/*
 * Checks the text code that carries a player's progress to another device, first on ProgressCode
 * alone and then by taps in the settings dialog. The codec tests encode a Progress, decode it
 * sound or spoiled, and compare the refusal. The dialog tests fill a temporary folder with Seeded,
 * start a game on it through ProgressPage, and hand the code over on the device clipboard. That
 * clipboard belongs to one shared Device, so a test copies its own code right before it taps
 * Import.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "CoreTestWorld.h"
#include "ScreenTestWorld.h"
#include "engine/core/Notices.h"
#include "engine/device/Device.h"
#include "game/core/GameManager.h"
#include "game/core/ProgressCode.h"
#include "game/core/UserData.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIProgressCode.h"
#include "game/screens/UISettings.h"

using namespace game;

using Progress = ProgressCode::Progress;
using Refusal = ProgressCode::Refusal;
using screentest::RectAt;
using screentest::ScreenTestWorld;

namespace {

// The parts agree with each other: hull 5 and gun set 2 are in use and marked as bought. The
// totals leave out entry 0, so four true hulls give totalSkin 3 and three true gun sets give
// totalWeapon 2. Tests break one field of this, so it has to stay decodable.
Progress Advanced() {
    Progress p;
    p.level = 47;
    p.money = 123456;
    p.upgradeIncome = 9;
    p.upgradeHP = 7;
    p.upgradeReload = 3;
    p.totalSkin = 3;
    p.totalWeapon = 2;
    p.skinBought = {true, false, true, true, false, true};
    p.weaponBought = {true, true, true};
    p.skinUsed = 5;
    p.weaponUsed = 2;
    p.tutorial = false;
    return p;
}

TEST(ProgressCode, RoundTripsAndStaysShort) {
    Progress first;
    first.skinBought[0] = first.weaponBought[0] = true;
    Progress rich = Advanced();
    // The largest int and a very high level, to hold the limit of 48 characters against large
    // numbers too.
    rich.money = 2147483647;
    rich.level = 2000000000;
    for (const Progress& p : {first, Advanced(), rich}) {
        const std::string code = ProgressCode::Encode(p);
        SCOPED_TRACE(code);
        EXPECT_LE(code.size(), 48u) << "short enough to type";
        Progress back;
        ASSERT_EQ(ProgressCode::Decode(code, back), Refusal::NONE);
        EXPECT_EQ(back, p);
        std::string loose = code;
        // The cast matters because std::tolower is undefined for a negative char.
        for (char& c : loose) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_EQ(ProgressCode::Decode("  " + loose + "\n", back), Refusal::NONE) << "lower case, spaces";
        EXPECT_EQ(back, p);
    }
}

// Every kind of bad code is refused and leaves what it was given alone.
TEST(ProgressCode, RefusesWhatIsNotASoundCodeOfThisVersion) {
    const std::string good = ProgressCode::Encode(Advanced());
    std::string flipped = good;
    // Picking between two letters makes sure the symbol really changes, whatever the code holds
    // there.
    flipped[2] = flipped[2] == 'A' ? 'B' : 'A';
    Progress notOwned = Advanced();
    notOwned.skinUsed = 4;  // not bought
    Progress noLevel = Advanced();
    noLevel.level = 0;
    Progress poor = Advanced();
    poor.money = -5;
    Progress tooManyHulls = Advanced();
    tooManyHulls.totalSkin = 9;
    struct Case {
        const char* name;
        std::string code;
        Refusal refusal;
    };
    // A run of MAX_PASTE + 1 spaces holds no symbol at all, yet it must give TOO_LONG and not
    // EMPTY, so the raw length counts before separators are dropped. Version 0 is damage, while
    // VERSION + 1 has its own refusal.
    const Case cases[] = {
        {"empty", "", Refusal::EMPTY},
        {"only separators", " - - ", Refusal::EMPTY},
        {"one symbol changed", flipped, Refusal::DAMAGED},
        {"cut short", good.substr(0, good.size() - 3), Refusal::DAMAGED},
        {"a symbol more", good + "7", Refusal::DAMAGED},
        {"not of the alphabet", good.substr(0, 5) + "U" + good.substr(6), Refusal::DAMAGED},
        {"another text", "hello, world", Refusal::DAMAGED},
        {"too many symbols", std::string(ProgressCode::MAX_CHARS + 1, '0'), Refusal::TOO_LONG},
        {"too long to read", std::string(ProgressCode::MAX_PASTE + 1, ' '), Refusal::TOO_LONG},
        {"a newer version", ProgressCode::Encode(Advanced(), ProgressCode::VERSION + 1), Refusal::NEWER},
        {"version 0", ProgressCode::Encode(Advanced(), 0), Refusal::DAMAGED},
        {"a look in use not owned", ProgressCode::Encode(notOwned), Refusal::DAMAGED},
        {"level 0", ProgressCode::Encode(noLevel), Refusal::DAMAGED},
        {"money below 0", ProgressCode::Encode(poor), Refusal::DAMAGED},
        {"more hulls than there are", ProgressCode::Encode(tooManyHulls), Refusal::DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress out;
        // No code in the table carries level 99 (they hold 47 or 0), so a changed level means that
        // Decode wrote to its output before refusing.
        out.level = 99;
        EXPECT_EQ(ProgressCode::Decode(c.code, out), c.refusal) << c.code;
        EXPECT_EQ(out.level, 99) << "left alone";
        EXPECT_FALSE(ProgressCode::Message(c.refusal).empty());
    }
}

// ---- Through the settings dialog ----

class ProgressPage {
public:
    explicit ProgressPage(const std::string& dataDir) : screens({}, dataDir) {}
    // Must succeed before `page` is used, which is null until then. It pages with Next to the last
    // settings page, where the progress page is expected, so a page added behind it breaks these
    // tests.
    bool Open() {
        if (!screens.RunStartup()) return false;
        UIManager& ui = screens.Screens();
        ui.UIState(UISTATE::SETTINGS);
        screens.RunRealSeconds(0.5);
        while (ui.uiSettings->CurrentPage() != static_cast<int>(ui.uiSettings->pages.size()) - 1) Tap("Panel/Next");
        page = ui.settings->GetComponent<UIProgressCode>();
        return page != nullptr;
    }
    // Returns void because a failed ASSERT_NE returns from its function without a value; it leaves
    // Tap only, not the calling test.
    void Tap(const std::string& path) {
        const engine::RectTransform* rect = RectAt(screens.Screens().settings.Get(), path);
        ASSERT_NE(rect, nullptr) << path;
        screens.Tap(*rect);
    }
    std::string Stored() { return screens.World().Preferences().GetString(UserData::KEY); }

    ScreenTestWorld screens;
    UIProgressCode* page = nullptr;
};

// Leaves the folder as an earlier run would: the bought flags match the totals and the looks in
// use, so loading finds nothing to repair. The local store closes on return, which frees the
// folder for the game's own store.
std::string Seeded(coretest::TempFolder& folder) {
    engine::PreferenceStore prefs;
    EXPECT_TRUE(prefs.Open(folder.Path().string()));
    UserData record;
    record.level = 12;
    record.money = 4321;
    record.upgradeIncome = 5;
    record.upgradeHP = 4;
    record.upgradeReload = 2;
    record.totalSkin = 2;
    record.totalWeapon = 1;
    record.skinUsed = 3;
    record.weaponUsed = 1;
    record.tutorial = false;
    record.palette = UserData::PALETTE_RED_GREEN;  // a setting: it stays with the device
    prefs.SetString(UserData::KEY, record.ToJson());
    prefs.SetInt("SaveSkinBought2", 1);
    prefs.SetInt("SaveSkinBought3", 1);
    prefs.SetInt("SaveWeaponBought1", 1);
    EXPECT_TRUE(prefs.Flush());
    return record.ToJson();
}

TEST(ProgressTransfer, ExportThenImportOnAFreshFolderRestoresTheProgressExactly) {
    coretest::TempFolder from, to;
    Seeded(from);
    std::string code;
    {
        // Lives in its own block so that the old game is gone before the fresh one starts; the
        // code is copied out because `page` goes with it.
        ProgressPage old(from.Path().string());
        ASSERT_TRUE(old.Open());
        old.Tap("Panel/Pages/Progress/Export");
        code = old.page->codeText->text;
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(engine::Device::Instance().clipboard.Paste(), code) << "copied";
    }
    ProgressPage fresh(to.Path().string());
    ASSERT_TRUE(fresh.Open());
    const std::string before = fresh.Stored();
    engine::Device::Instance().clipboard.Copy(code);
    fresh.Tap("Panel/Pages/Progress/Import");
    ASSERT_TRUE(fresh.page->confirm->ActiveSelf()) << "asks first";
    EXPECT_EQ(fresh.Stored(), before) << "nothing taken before the confirmation";
    EXPECT_NE(fresh.page->confirmText->text.find("LEVEL 12"), std::string::npos) << fresh.page->confirmText->text;
    fresh.Tap("Panel/Pages/Progress/Confirm/Replace");
    GameManager& game = fresh.screens.Game();
    EXPECT_EQ(game.Level(), 12);
    EXPECT_EQ(game.Money(), 4321);
    // The names differ between record and game: upgradeIncome 5 is read by UpgradeWeapon,
    // upgradeHP 4 by UpgradeDefense.
    EXPECT_EQ(game.UpgradeWeapon(), 5);
    EXPECT_EQ(game.UpgradeDefense(), 4);
    EXPECT_EQ(game.UpgradeReload(), 2);
    EXPECT_EQ(game.SkinUsed(), 3);
    EXPECT_EQ(game.WeaponUsed(), 1);
    EXPECT_EQ(game.TotalSkin(), 2);
    EXPECT_EQ(game.TotalWeapon(), 1);
    EXPECT_FALSE(game.Tutorial());
    // The old folder had the red-green palette, so the standard one here shows that the code did
    // not carry the option.
    EXPECT_EQ(game.Palette(), UserData::PALETTE_STANDARD) << "the settings stay the device's";
    auto& prefs = fresh.screens.World().Preferences();
    EXPECT_FALSE(prefs.HasUnflushedChanges()) << "one flush for all of it";
    for (int i : {0, 2, 3}) EXPECT_EQ(prefs.GetInt("SaveSkinBought" + std::to_string(i), 0), 1) << i;
    for (int i : {1, 4, 5}) EXPECT_EQ(prefs.GetInt("SaveSkinBought" + std::to_string(i), 0), 0) << i;
    EXPECT_EQ(prefs.GetInt("SaveWeaponBought1", 0), 1);
    EXPECT_EQ(prefs.GetInt("SaveWeaponBought2", 0), 0);

    // A restart on the new folder plays on with it.
    fresh.screens.RunRealSeconds(3.0);
    EXPECT_EQ(fresh.screens.Screens().currState, UISTATE::MENU);
    ScreenTestWorld again({}, to.Path().string());
    ASSERT_TRUE(again.RunStartup());
    EXPECT_EQ(again.Game().Level(), 12);
    EXPECT_EQ(again.Game().Money(), 4321);
    EXPECT_EQ(again.Game().SkinUsed(), 3);
    EXPECT_EQ(again.Game().skinBought, std::vector<bool>({true, false, true, true, false, false}));
    EXPECT_EQ(again.Game().weaponBought, std::vector<bool>({true, true, false}));
}

TEST(ProgressTransfer, ARefusedCodeChangesNothingAndSaysWhy) {
    coretest::TempFolder folder;
    const std::string seeded = Seeded(folder);
    std::string damaged = ProgressCode::Encode(Advanced());
    damaged[3] = damaged[3] == 'Z' ? 'Y' : 'Z';
    for (const std::string& code : {damaged, ProgressCode::Encode(Advanced(), ProgressCode::VERSION + 1)}) {
        SCOPED_TRACE(code);
        // Both codes run on the same folder, so a change left by the first would also show in the
        // second.
        ProgressPage page(folder.Path().string());
        ASSERT_TRUE(page.Open());
        const std::string before = page.Stored();
        engine::Device::Instance().clipboard.Copy(code);
        page.Tap("Panel/Pages/Progress/Import");
        EXPECT_FALSE(page.page->confirm->ActiveSelf());
        Progress ignored;
        // The expected text comes from the codec itself, so its wording may change without
        // touching this test.
        const std::string why = ProgressCode::Message(ProgressCode::Decode(code, ignored));
        EXPECT_EQ(page.page->status->text, why);
        EXPECT_TRUE(engine::Notices::Current().Has(UIProgressCode::NOTICE_KEY));
        EXPECT_EQ(page.Stored(), before);
        EXPECT_EQ(page.screens.Game().Level(), 12);
        // Hull 5 is bought in Advanced but not in Seeded; a 1 here would mean that part of the
        // refused code was taken.
        EXPECT_EQ(page.screens.World().Preferences().GetInt("SaveSkinBought5", 0), 0);
    }
}

TEST(ProgressTransfer, KeepMineLeavesTheProgressAlone) {
    coretest::TempFolder folder;
    Seeded(folder);
    ProgressPage page(folder.Path().string());
    ASSERT_TRUE(page.Open());
    const std::string before = page.Stored();
    engine::Device::Instance().clipboard.Copy(ProgressCode::Encode(Advanced()));
    page.Tap("Panel/Pages/Progress/Import");
    // The code is sound this time, so the import gets as far as the question, and Keep is what
    // stops it.
    ASSERT_TRUE(page.page->confirm->ActiveSelf());
    page.Tap("Panel/Pages/Progress/Confirm/Keep");
    EXPECT_FALSE(page.page->confirm->ActiveSelf());
    EXPECT_EQ(page.Stored(), before);
    EXPECT_EQ(page.screens.Game().Level(), 12);
}

}  // namespace
