#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/SkinButton.h"
#include "game/screens/SkinPreview.h"

namespace game {

class GameManager;

// The shop: hull looks (six cells) and weapon looks (three cells) on two tabs. A purchase runs a
// draw in which a highlight hops between the locked cells, slowing down, and stops on the next cell
// of the fixed unlock order; that cell becomes the chosen look. Owned cells are chosen by tapping.
// ("Car" in the names means hull; "Skin" and "Color" on the weapon side mean weapon.)
class UIShop : public engine::Behaviour, public ScreenActions {
    SALVO_COMPONENT(UIShop)
public:
    static constexpr int WEAPON_PURCHASES = 2;
    // Looks of a cell: indices into skinSpr.
    static constexpr int LOOK_OWNED = 0;
    static constexpr int LOOK_CHOSEN = 1;
    static constexpr int LOOK_LOCKED = 2;

    UIShop() = default;

    engine::Ref<engine::Button> backHome;
    engine::Ref<engine::Button> buyTank;
    engine::Ref<engine::Button> buyWeapon;
    engine::Ref<engine::Button> tankBtn;
    engine::Ref<engine::Button> weaponBtn;
    engine::Ref<engine::Object> soldOut;
    engine::Ref<engine::Object> soldOutTank;
    engine::Ref<engine::Object> purchasing;
    engine::Ref<engine::Object> purchasingTank;
    // One digit per position: the cell unlocked at that position. Weapons use the first three.
    std::string skinOrder = "021453";
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Text> priceTank;
    engine::Ref<engine::Text> playerCoin;
    std::vector<engine::Ref<engine::Object>> tanksObj;
    std::vector<engine::Ref<engine::Object>> weaponsObj;
    int skinTotal = 5;
    // Sprite name of a locked cell's lock image while the highlight is on it.
    std::string selectedLockedSkin;
    // Sprite names of the cell looks: owned, chosen, locked.
    std::vector<std::string> skinSpr;
    engine::Ref<engine::ToggleGroup> toggleGroup;
    std::vector<engine::Ref<engine::UiImage>> lockedSkin;
    std::vector<engine::Ref<SkinButton>> lockedSkinButton;
    std::vector<engine::Ref<engine::Object>> skin;
    std::vector<engine::Ref<SkinButton>> skinButton;
    std::vector<engine::Ref<engine::Toggle>> skinBtn;
    std::vector<engine::Ref<engine::UiImage>> skinImg;
    std::vector<engine::Ref<engine::Animator>> skinAnim;
    engine::Ref<engine::ToggleGroup> toggleGroupWeapon;
    std::vector<engine::Ref<engine::UiImage>> lockedSkinWeapon;
    std::vector<engine::Ref<SkinButton>> lockedSkinButtonColor;
    std::vector<engine::Ref<engine::Object>> skinWeapon;
    std::vector<engine::Ref<SkinButton>> skinButtonWeapon;
    std::vector<engine::Ref<engine::Toggle>> skinBtnWeapon;
    std::vector<engine::Ref<engine::UiImage>> skinImgWeapon;
    std::vector<engine::Ref<engine::Animator>> skinAnimColor;
    int tempRnd = -1;
    // The turntable showing the chosen looks. Whenever the shop opens it is placed previewDistance
    // units from the main camera, under the centre of previewSpot (the screen centre without one),
    // upright and turned previewYaw degrees from the camera's heading.
    engine::Ref<SkinPreview> preview;
    engine::Ref<engine::RectTransform> previewSpot;
    float previewDistance = 9.0f;
    float previewYaw = 120.0f;

    SALVO_FIELDS(UIShop, SALVO_FIELD(backHome), SALVO_FIELD(buyTank), SALVO_FIELD(buyWeapon), SALVO_FIELD(tankBtn),
                 SALVO_FIELD(weaponBtn), SALVO_FIELD(soldOut), SALVO_FIELD(soldOutTank), SALVO_FIELD(purchasing),
                 SALVO_FIELD(purchasingTank), SALVO_FIELD(skinOrder), SALVO_FIELD(price), SALVO_FIELD(priceTank),
                 SALVO_FIELD(playerCoin), SALVO_FIELD(tanksObj), SALVO_FIELD(weaponsObj),
                 SALVO_FIELD(selectedLockedSkin), SALVO_FIELD(skinSpr), SALVO_FIELD(toggleGroup), SALVO_FIELD(skin),
                 SALVO_FIELD(skinAnim), SALVO_FIELD(toggleGroupWeapon), SALVO_FIELD(skinWeapon),
                 SALVO_FIELD(skinAnimColor), SALVO_FIELD(preview), SALVO_FIELD(previewSpot),
                 SALVO_FIELD(previewDistance), SALVO_FIELD(previewYaw))

    static int HullPrice(int totalSkin);
    static int WeaponPrice(int totalWeapon);

    // The set-up, once at start-up after the saved record is loaded: finds the cells' parts, marks
    // owned and locked cells, wires the toggles and buttons and chooses the saved looks.
    engine::Routine Init();
    void InitSkinButton(int id);
    void InitSkinButtonWeapon(int id);
    // On every entry to the shop.
    void EnableUI() override;
    void UpdatePrice();
    void SelectCars();
    void SelectColor();
    void Home();
    // A cell's toggle changed: `act` true chooses hull (weapon) cell `skinID`.
    void ChangeSkin(bool act, int skinID);
    void ChangeSkinColor(bool act, int skinID);
    void BuyCar();
    void BuySkin();
    // The unlock draws, `rand` hops each.
    engine::Routine BuyCarRoutine(int rand);
    engine::Routine BuySkinRoutine(int rand);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Side;
    Side Hull();
    Side Weapon();
    engine::Routine InitCells(Side side);
    void MarkOwnership(const Side& side);
    void Choose(const Side& side, bool act, int skinID);
    void Buy(const Side& side);
    engine::Routine BuyRoutine(Side side, int rand);
    void Hop(const Side& side, int rand, int& lastSelected);
    void Unlock(const Side& side, int cell);
    void ChooseSaved(const Side& side);
    void WireButtons();
    static void AnswerRefused(engine::Selectable* widget);
    void ShowTab(bool weapons);
    void ApplyToVessel(const Side& side, int id);
    bool CanDraw(const Side& side, int total) const;
    int DrawLocked(const Side& side) const;
    void StartPunch(const Side& side, engine::Object& cellObject);
    void Pay(const Side& side, GameManager& game);
    void SetLook(engine::UiImage* image, int look);
    void ShowPreview();
    void PlacePreview();
    // The cell at position `position` of the unlock order, or -1.
    int OrderCell(int position) const;

    bool wired = false;
    // The vessel put away while the shop is open.
    engine::Ref<engine::Object> hiddenVessel;
};

}  // namespace game
