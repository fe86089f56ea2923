#pragma once
#include <vector>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/CameraRig.h"
#include "game/core/ProgressCode.h"
#include "game/core/Singleton.h"
#include "game/core/StageRoot.h"
#include "game/core/UISTATE.h"
#include "game/core/UserData.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class LevelController;

// Owns the state of the game between screens: the saved record and purchase flags, the battle in
// progress, the loaded stage, the camera and the sea surface. Placed in the main scene.
class GameManager : public Singleton<GameManager> {
    SALVO_COMPONENT(GameManager)
public:
    static constexpr int SKIN_COUNT = 6;
    static constexpr int WEAPON_COUNT = 3;
    static constexpr const char* SKIN_KEY = "SaveSkinBought";
    static constexpr const char* WEAPON_KEY = "SaveWeaponBought";
    // The notice shown while the stage of the level cannot load.
    static constexpr const char* STAGE_NOTICE = "game.stage";

    GameManager() = default;

    engine::Ref<engine::Camera> cam;
    // The game camera's behaviour (the battle's CameraMovement).
    engine::Ref<CameraRig> camMove;
    engine::Ref<engine::Object> objectParent;
    bool disableUIGameplay = false;
    bool isImmortal = false;
    bool isOneHitKill = false;
    // Horizontal field of view (degrees) the camera keeps on every screen shape.
    float height = 40.0f;
    engine::Ref<engine::Object> water;
    engine::Ref<engine::MeshRenderer> waterRender;
    // One per group of ten stages; at least three each.
    std::vector<engine::AssetRef<engine::Material>> skyboxMat;
    std::vector<engine::AssetRef<engine::Material>> waterMat;
    std::vector<bool> skinBought;
    std::vector<bool> weaponBought;
    // When positive, the next stage load takes this stage instead of choosing one (a replay's).
    int forcedStage = 0;

    // Written out in GameManager.cpp, where the camera, sea and stage types are complete.
    SALVO_FIELDS_OUT_OF_LINE(GameManager)

    void Start() override;
    void Update() override;

    static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);
    // The stage template (1..TOTAL_LEVEL) for a player's level; past TOTAL_LEVEL a random draw.
    static int ChooseStage(int level);
    // Which sky and sea material a stage uses: one per group of ten stages.
    static int MaterialGroup(int stage);
    static int WinBonus(int level);

    engine::Routine Preload();
    engine::Routine LoadLevel();
    void FinishGame(bool win);
    engine::Routine FinishGameRoutine(bool win);
    // Both stop at the largest int instead of wrapping round.
    void AddLatestLevel();
    void AddMoney(int amount);

    void LoadSkinBought();
    void SaveSkinBought();
    void LoadWeaponBought();
    void SaveWeaponBought();

    // The saved record; every setter saves and flushes it.
    bool Sound() const { return userData.sound; }
    void SetSound(bool value) { Store(userData.sound, value); }
    bool Vibrate() const { return userData.vibrate; }
    void SetVibrate(bool value) { Store(userData.vibrate, value); }
    bool BGM() const { return userData.BGM; }
    void SetBGM(bool value) { Store(userData.BGM, value); }
    bool Tutorial() const { return userData.tutorial; }
    void SetTutorial(bool value) { Store(userData.tutorial, value); }
    int Level() const { return userData.level; }
    void SetLevel(int value) { Store(userData.level, value); }
    int Money() const { return userData.money; }
    void SetMoney(int value) { Store(userData.money, value); }
    int TotalSkin() const { return userData.totalSkin; }
    void SetTotalSkin(int value) { Store(userData.totalSkin, value); }
    int SkinUsed() const { return userData.skinUsed; }
    void SetSkinUsed(int value) { Store(userData.skinUsed, value); }
    int TotalWeapon() const { return userData.totalWeapon; }
    void SetTotalWeapon(int value) { Store(userData.totalWeapon, value); }
    int WeaponUsed() const { return userData.weaponUsed; }
    void SetWeaponUsed(int value) { Store(userData.weaponUsed, value); }
    int UpgradeWeapon() const { return userData.upgradeIncome; }
    void SetUpgradeWeapon(int value) { Store(userData.upgradeIncome, value); }
    int UpgradeDefense() const { return userData.upgradeHP; }
    void SetUpgradeDefense(int value) { Store(userData.upgradeHP, value); }
    int UpgradeReload() const { return userData.upgradeReload; }
    void SetUpgradeReload(int value) { Store(userData.upgradeReload, value); }
    // The reward on the win or lose screen that the coins have not yet counted into Money.
    int PendingMoney() const { return userData.pendingMoney; }
    void SetPendingMoney(int value) { Store(userData.pendingMoney, value); }

    // The payout in steps that each keep what was shown: the screen shows the battle's money and it is
    // saved as pending at once; each coin moves its share from pending into money in one write; the
    // last sets the money the payout promised and leaves nothing pending. Money stops at the largest
    // int instead of wrapping round.
    void KeepShownReward();
    void PayCoin(int share);
    void SettlePayout(int total);
    // A reward still pending when the record is loaded (the game was closed during a payout) is paid.
    void PayLeftPending();

    // The options (UserData's option fields); each setter also keeps its key in the record.
    int HapticStrength() const { return userData.haptics; }
    void SetHapticStrength(int value) { StoreOption("haptics", userData.haptics, value); }
    int Palette() const { return userData.palette; }
    void SetPalette(int value) {
        StoreOption("palette", userData.palette, value);
        ++lookRevision;
    }
    bool LeftHanded() const { return userData.leftHanded; }
    void SetLeftHanded(bool value) {
        StoreOption("leftHanded", userData.leftHanded, value);
        ++lookRevision;
    }
    bool BatterySaver() const { return userData.batterySaver; }
    void SetBatterySaver(bool value) { StoreOption("batterySaver", userData.batterySaver, value); }
    bool ReducedMotion() const { return userData.reducedMotion; }
    void SetReducedMotion(bool value) { StoreOption("reducedMotion", userData.reducedMotion, value); }
    bool TimingAssist() const { return userData.timingAssist; }
    void SetTimingAssist(bool value) {
        StoreOption("timingAssist", userData.timingAssist, value);
        ++lookRevision;  // the gauge shows the wider zone
    }
    int RenderQuality() const { return userData.RenderQuality; }
    void SetRenderQuality(int value) { StoreOption("RenderQuality", userData.RenderQuality, value); }
    // Moves on whenever the palette, the hand or the timing assist changes, so what follows them knows to redraw.
    int LookRevision() const { return lookRevision; }
    // The progress a travelling code carries (ProgressCode), and taking one in: every field and
    // purchase flag in one flush; the settings and options stay as they are.
    ProgressCode::Progress Progress() const;
    void ImportProgress(const ProgressCode::Progress& progress);

    // The battle in progress; plain values, not saved.
    // The stage's level controller, typed where the caller sees the battle (the stage root is all
    // this manager knows of it).
    template <class T = game::LevelController>
    T* LevelController() const {
        return dynamic_cast<T*>(levelController.Get());
    }
    void SetLevelController(StageRoot* value);
    int TempMoney() const { return tempMoney; }
    void SetTempMoney(int value) { tempMoney = value; }
    int CurrLevel() const { return currLevel; }
    void SetCurrLevel(int value) { currLevel = value; }
    int KillCount() const { return killCount; }
    void SetKillCount(int value) { killCount = value; }
    bool IsGameplay() const { return isGameplay; }
    void SetIsGameplay(bool value) { isGameplay = value; }
    bool IsPerfectShot() const { return isPerfectShot; }
    void SetIsPerfectShot(bool value) { isPerfectShot = value; }
    engine::Object* Player() const { return player.Get(); }
    void SetPlayer(engine::Object* value) { player.Reset(value); }

    // The stage root loaded last, if it still exists.
    engine::Object* Environment() const { return environment.Get(); }

    // Runs `writes` (property setters and flag saves) and stores and flushes the record once, after
    // the last of them: a purchase takes the money and raises what it bought in one write, so a
    // crash between the two can never keep the payment without the purchase. Nests.
    template <class Writes>
    void StoreTogether(Writes&& writes) {
        struct Hold {
            int& depth;
            explicit Hold(int& d) : depth(++d) {}
            ~Hold() { --depth; }
        };
        {
            Hold hold(holdingSaves);
            writes();
        }
        if (holdingSaves == 0) SaveRecord();
    }

private:
    template <class V>
    void Store(V& field, V value) {
        field = value;
        if (holdingSaves == 0) SaveRecord();
    }
    template <class V>
    void StoreOption(const char* key, V& field, V value) {
        userData.KeepOption(key);
        Store(field, value);
    }
    int holdingSaves = 0;  // StoreTogether calls in progress
    // Saves the record; a save that got the store back after it ran in memory may have merged in
    // what another run saved meanwhile, which the record in memory then takes over.
    void SaveRecord();
    void TakeMergedRecord();
    static void KeepMergeRules();
    int storeRevision = 0;  // the preference store's Revision() the record in memory has seen
    int lookRevision = 0;
    static void LoadFlags(std::vector<bool>& flags, const char* key);
    static void SaveFlags(const std::vector<bool>& flags, const char* key);
    void ResetBattleState();
    void PlaceMenuView();
    void RemovePreviousStage();
    void ApplyStageLook(int stage);
    engine::Object* InstantiateStage(int stage);
    void PrefetchStage(int level);
    bool PrepareLabels();
    void ShowScreen(UISTATE state);

    UserData userData;
    engine::Ref<engine::Object> environment;
    engine::RoutineHandle IFinishGame;
    engine::Ref<StageRoot> levelController;
    int tempMoney = 0;
    int currLevel = 0;
    int killCount = 0;
    bool isGameplay = false;
    bool isPerfectShot = false;
    engine::Ref<engine::Object> player;
};

}  // namespace game
