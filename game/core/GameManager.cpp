#include "game/core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Notices.h"
#include "engine/core/Random.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "engine/render/Material.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/RenderWarmUp.h"
#include "engine/ui/text/Text.h"
#include "game/core/AssetNames.h"
#include "game/core/BattleReset.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"
#include "game/core/PreferenceExt.h"
#include "game/core/ScreenSwitch.h"
#include "game/core/Tuning.h"

namespace game {

using engine::Routine;

SALVO_FIELDS_DEFINE(GameManager, SALVO_FIELD(cam), SALVO_FIELD(camMove), SALVO_FIELD(objectParent),
                    SALVO_FIELD(disableUIGameplay), SALVO_FIELD(isImmortal), SALVO_FIELD(isOneHitKill),
                    SALVO_FIELD(height), SALVO_FIELD(water), SALVO_FIELD(waterRender), SALVO_FIELD(skyboxMat),
                    SALVO_FIELD(waterMat))

void GameManager::SetLevelController(StageRoot* value) { levelController.Reset(value); }

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
    // Dividing by 360 halves the angle and converts it to radians in one go. At 40 degrees and an
    // aspect of 0.5625, the tangent of 20 degrees is 0.364, half is 0.647 and the result is about
    // 65.8 degrees.
    const double half = std::tan(hFOVInDeg * std::numbers::pi / 360.0) / aspectRatio;
    return static_cast<float>(2.0 * std::atan(half) * 180.0 / std::numbers::pi);
}

int GameManager::ChooseStage(int level) {
    if (level <= Const::TOTAL_LEVEL) return level;
    // Past the last stage, tens stay tens: level 40 draws 10, 20 or 30, as the upper bound of
    // Range is exclusive. Level 37 redraws until the stage is not a multiple of ten.
    if (level % 10 == 0) return 10 * engine::Random::Range(1, 4);
    int stage = 0;
    do {
        stage = engine::Random::Range(1, Const::TOTAL_LEVEL + 1);
    } while (stage % 10 == 0);
    return stage;
}

// Subtracting 1 keeps the tenth stage in its group: 10 gives 0, 11 gives 1 and 30 gives 2.
int GameManager::MaterialGroup(int stage) { return (stage - 1) / 10; }

int GameManager::WinBonus(int level) {
    return UserData::SaturatingAdd(Tuning::Current().winBonus,
                                   std::int64_t{Tuning::Current().winBonusPerTenLevels} * (level / 10));
}

void GameManager::Start() {
    if (cam) cam->fieldOfView = CalcVertivalFOV(height, cam->Aspect());
}

void GameManager::Update() {
    if (!isGameplay || !player || !water) return;
    water->SetPosition({0.0f, 0.0f, player->Position().z});
}

Routine GameManager::Preload() {
    auto& device = engine::Device::Instance();
    device.screen.SetTargetFrameRate(60);
    if (engine::Engine* engine = engine::Engine::Current()) engine->GetInput().SetMultiTouchEnabled(false);
    device.screen.SetSleepTimeout(engine::Screen::NEVER_SLEEP);
    KeepMergeRules();
    storeRevision = engine::Services::Preferences().Revision();
    skinBought.assign(SKIN_COUNT, false);
    skinBought[0] = true;
    LoadSkinBought();
    weaponBought.assign(WEAPON_COUNT, false);
    weaponBought[0] = true;
    LoadWeaponBought();
    // The flags first: the record's skin and gun set in use are checked against them.
    userData = UserData::Load(skinBought, weaponBought);
    ++lookRevision;
    TakeMergedRecord();
    PayLeftPending();
    StartRoutine(LoadLevel());
    co_await engine::WaitFixedStep{};
}

// Each step waits for a fixed step of a later frame: after a slow frame (a phone's browser while the
// page loads) the engine catches up several fixed steps in one, and the steps' work would add up there.
Routine GameManager::LoadLevel() {
    ResetBattleState();
    PlaceMenuView();
    RemovePreviousStage();
    // A replay loads the stage its battle was fought on (drawn at random past the last layout).
    const int stage = forcedStage > 0 ? std::exchange(forcedStage, 0) : ChooseStage(Level());
    co_await engine::WaitNextFrameFixedStep{};
    if (environment && !environment->IsBeingDestroyed()) environment->GetScene().Destroy(environment.Get());
    environment.Reset();
    currLevel = stage;
    ApplyStageLook(stage);
    engine::Object* root = InstantiateStage(stage);
    environment.Reset(root);
    co_await engine::WaitNextFrameFixedStep{};
    levelController.Reset(environment ? environment->GetComponent<StageRoot>() : nullptr);
    if (levelController)
        levelController->Init();
    else if (environment)
        DevLog::LogWarning("stage " + std::to_string(stage) + " has no LevelController at its root");
    // Everything the stage can draw (its vessels, their pooled shells, the sea tiles just laid) is
    // made resident while the load is still covered, not on the frame that first shows it.
    // So are the fonts of every label at the size it shows at (a font baked in play takes a frame),
    // and every label and hidden effect (a vessel's damage smokes) gets its room now, not as it shows.
    for (const auto& sceneRoot : GetObject().GetScene().Roots()) {
        engine::RenderWarmUp::Request(*sceneRoot);
        engine::ParticleSystem::ReserveUnder(*sceneRoot);
    }
    // One new font size a frame: on a phone a bake is the longest piece of this step.
    while (!PrepareLabels()) co_await engine::WaitNextFrameFixedStep{};
    PrefetchStage(Level() + 1);
    co_await engine::WaitNextFrameFixedStep{};
}

bool GameManager::PrepareLabels() {
    int newSizes = 1;
    bool all = true;
    for (const auto& sceneRoot : GetObject().GetScene().Roots())
        all = engine::Text::PrepareUnder(*sceneRoot, newSizes) && all;
    return all;
}

// The stage a win leads to is read and parsed on a worker while this one is played, so that the load
// after the win only instantiates it (a stage parsed in the load's frame made it 20-30 ms longer).
// Past the last layout the stage is drawn at random as it loads, so nothing is fetched ahead there.
void GameManager::PrefetchStage(int level) {
    if (level < 1 || level > Const::TOTAL_LEVEL) return;
    // The request needs no holder: a finished load stays in the store's cache.
    engine::Prefab::LoadAsync(engine::Services::Resources(), AssetNames::StagePath(ChooseStage(level)));
}

void GameManager::ResetBattleState() {
    isGameplay = false;
    isPerfectShot = false;
    tempMoney = 0;
    killCount = 0;
    BattleReset::Run();
}

void GameManager::PlaceMenuView() {
    if (cam) {
        engine::Object& camera = cam->GetObject();
        camera.SetPosition(Tuning::Current().menuCameraPosition);
        camera.SetEulerAngles(Tuning::Current().menuCameraEuler);
    }
    if (camMove) camMove->ResetCam();
    if (water) water->SetPosition({0.0f, 0.0f, 0.0f});
}

void GameManager::RemovePreviousStage() {
    // Destroying the controller's object removes the stage; this path returns early and makes no
    // placeholder.
    if (levelController) {
        engine::Object& stageRoot = levelController->GetObject();
        stageRoot.GetScene().Destroy(&stageRoot);
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    // A stage root without a controller (a broken template) goes too: one stage at a time.
    if (environment && !environment->IsBeingDestroyed()) engine->GetScene().Destroy(environment.Get());
    environment.Reset(engine->GetScene().CreateObject("Environment"));
}

namespace {

// The group's material as a copy of its own: the store's materials are shared and read-only.
std::shared_ptr<engine::Material> GroupMaterial(const std::vector<engine::AssetRef<engine::Material>>& table,
                                                std::size_t group, const char* what) {
    if (group < table.size() && table[group]) return std::make_shared<engine::Material>(*table[group]);
    DevLog::LogWarning(std::string("no ") + what + " material for stage group " + std::to_string(group) +
                       "; the current one stays");
    return nullptr;
}

}  // namespace

void GameManager::ApplyStageLook(int stage) {
    const auto group = static_cast<std::size_t>(MaterialGroup(stage));
    if (auto sea = GroupMaterial(waterMat, group, "sea"); sea && waterRender) waterRender->SetMaterial(std::move(sea));
    if (auto sky = GroupMaterial(skyboxMat, group, "sky")) engine::RenderSettings::Current().skybox = std::move(sky);
}

engine::Object* GameManager::InstantiateStage(int stage) {
    const std::string path = AssetNames::StagePath(stage);
    DevLog::Log("stage " + std::to_string(stage) + " from '" + path + "'");
    std::shared_ptr<const engine::Template> source = engine::Prefab::Load(engine::Services::Resources(), path);
    if (!source) {
        DevLog::LogWarning("stage template '" + path + "' is missing; no stage is loaded");
        engine::Notices::Current().Post(STAGE_NOTICE, "This stage could not load", engine::NoticeKind::NOTICE_ERROR);
        return nullptr;
    }
    engine::Notices::Current().Clear(STAGE_NOTICE);
    return engine::Prefab::Instantiate(*source, objectParent.Get());
}

void GameManager::FinishGame(bool win) {
    // The first result wins: later calls return here until isGameplay is set again.
    if (!isGameplay) return;
    isGameplay = false;
    if (IFinishGame.IsRunning()) IFinishGame.Stop();
    IFinishGame = StartRoutine(FinishGameRoutine(win));
}

Routine GameManager::FinishGameRoutine(bool win) {
    if (win) {
        tempMoney = UserData::SaturatingAdd(tempMoney, WinBonus(Level()));
        co_await engine::WaitSeconds{Tuning::Current().winScreenDelay};
        ShowScreen(UISTATE::WIN);
        co_await engine::WaitSeconds{Tuning::Current().levelUpDelay};
        AddLatestLevel();
    } else {
        co_await engine::WaitSeconds{Tuning::Current().loseScreenDelay};
        ShowScreen(UISTATE::LOSE);
    }
}

void GameManager::ShowScreen(UISTATE state) { ScreenSwitch::Show(state); }

void GameManager::AddLatestLevel() { SetLevel(UserData::SaturatingAdd(Level(), 1)); }

void GameManager::AddMoney(int amount) { SetMoney(UserData::SaturatingAdd(Money(), amount)); }

// Set, not added: showing the same screen again must not count its reward twice.
void GameManager::KeepShownReward() { SetPendingMoney(std::max(0, tempMoney)); }

void GameManager::PayCoin(int share) {
    StoreTogether([&] {
        SetMoney(UserData::SaturatingAdd(Money(), share));
        SetPendingMoney(std::max(0, PendingMoney() - std::max(0, share)));
    });
}

void GameManager::SettlePayout(int total) {
    StoreTogether([&] {
        SetMoney(total);
        SetPendingMoney(0);
    });
}

void GameManager::PayLeftPending() {
    if (PendingMoney() <= 0) return;
    const int pending = PendingMoney();
    SettlePayout(UserData::SaturatingAdd(Money(), pending));
    DevLog::Log("payout: " + std::to_string(pending) + " coins left pending by the last run paid, money " +
                std::to_string(Money()) + " saved");
}

void GameManager::LoadFlags(std::vector<bool>& flags, const char* key) {
    // Keys are the prefix plus the index, such as SaveSkinBought0. The vector's size sets how many
    // are read, so it must be sized first.
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = PreferenceExt::GetBool(key + std::to_string(i), flags[i]);
}

void GameManager::SaveFlags(const std::vector<bool>& flags, const char* key) {
    for (std::size_t i = 0; i < flags.size(); ++i) PreferenceExt::SetBool(key + std::to_string(i), flags[i]);
}

void GameManager::SaveRecord() {
    userData.Save();
    TakeMergedRecord();
}

void GameManager::TakeMergedRecord() {
    auto& store = engine::Services::Preferences();
    if (store.Revision() == storeRevision) return;
    storeRevision = store.Revision();
    LoadSkinBought();
    LoadWeaponBought();
    userData = UserData::Load(skinBought, weaponBought);
    ++lookRevision;
    DevLog::Log("saved record: taken over from the store after a merge: level " + std::to_string(userData.level) +
                ", " + std::to_string(userData.money) + " coins");
}

namespace {

// A look bought in either run stays bought.
engine::PreferenceValue MergeFlag(const std::optional<engine::PreferenceValue>&, const engine::PreferenceValue& stored,
                                  const std::optional<engine::PreferenceValue>& ours) {
    if (ours && *ours == engine::PreferenceValue(1)) return *ours;
    return stored;
}

}  // namespace

void GameManager::KeepMergeRules() {
    auto& store = engine::Services::Preferences();
    store.SetMergeRule(UserData::KEY, &UserData::MergeStored);
    for (int i = 0; i < SKIN_COUNT; ++i) store.SetMergeRule(SKIN_KEY + std::to_string(i), MergeFlag);
    for (int i = 0; i < WEAPON_COUNT; ++i) store.SetMergeRule(WEAPON_KEY + std::to_string(i), MergeFlag);
}

void GameManager::LoadSkinBought() { LoadFlags(skinBought, SKIN_KEY); }
void GameManager::SaveSkinBought() { SaveFlags(skinBought, SKIN_KEY); }
void GameManager::LoadWeaponBought() { LoadFlags(weaponBought, WEAPON_KEY); }
void GameManager::SaveWeaponBought() { SaveFlags(weaponBought, WEAPON_KEY); }

ProgressCode::Progress GameManager::Progress() const {
    ProgressCode::Progress p;
    p.level = userData.level;
    p.money = userData.money;
    p.upgradeIncome = userData.upgradeIncome;
    p.upgradeHP = userData.upgradeHP;
    p.upgradeReload = userData.upgradeReload;
    p.skinUsed = userData.skinUsed;
    p.weaponUsed = userData.weaponUsed;
    p.totalSkin = userData.totalSkin;
    p.totalWeapon = userData.totalWeapon;
    p.tutorial = userData.tutorial;
    for (std::size_t i = 0; i < p.skinBought.size() && i < skinBought.size(); ++i) p.skinBought[i] = skinBought[i];
    for (std::size_t i = 0; i < p.weaponBought.size() && i < weaponBought.size(); ++i)
        p.weaponBought[i] = weaponBought[i];
    return p;
}

void GameManager::ImportProgress(const ProgressCode::Progress& p) {
    StoreTogether([&] {
        SetLevel(p.level);
        SetMoney(p.money);
        SetUpgradeWeapon(p.upgradeIncome);
        SetUpgradeDefense(p.upgradeHP);
        SetUpgradeReload(p.upgradeReload);
        SetTotalSkin(p.totalSkin);
        SetTotalWeapon(p.totalWeapon);
        SetSkinUsed(p.skinUsed);
        SetWeaponUsed(p.weaponUsed);
        SetTutorial(p.tutorial);
        skinBought.assign(p.skinBought.begin(), p.skinBought.end());
        weaponBought.assign(p.weaponBought.begin(), p.weaponBought.end());
        SaveSkinBought();
        SaveWeaponBought();
    });
}

}  // namespace game
