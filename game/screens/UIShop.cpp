/*
 * Runs both tabs of the shop through one set of steps. Hull() and Weapon() each bundle the lists,
 * widgets and record counters of one kind of look into a Side, and the set-up, choice and purchase
 * code works on whichever Side it is handed. Init fills the cell lists, marks them from the record
 * and wires the presses; a tap then ends in Choose, and a purchase goes Buy, BuyRoutine, Hop once
 * per highlight step, Unlock and Pay. The record in GameManager is the shared state, and the money
 * is taken in Pay, after the draw.
 */
#include "game/screens/UIShop.h"

#include <string>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/battle/LevelController.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

// The price rises by one step per purchase already made: with a step of 50 and a base of 200, a
// total of 0 costs 200 and a total of 2 costs 300.
int UIShop::HullPrice(int totalSkin) { return Tuning::Current().priceStep * totalSkin + Tuning::Current().hullPrice; }

int UIShop::WeaponPrice(int totalWeapon) {
    return Tuning::Current().priceStep * totalWeapon + Tuning::Current().weaponPrice;
}

// One kind of look (hull or weapon): the shop's lists for it and the record's counters.
struct UIShop::Side {
    bool weapon;
    // References into the shop's own members: a Side can be copied freely and still writes to the
    // real lists, but it must not outlive the shop.
    std::vector<engine::Ref<engine::Object>>& cells;
    std::vector<engine::Ref<SkinButton>>& buttons;
    std::vector<engine::Ref<engine::Toggle>>& toggles;
    std::vector<engine::Ref<engine::UiImage>>& images;
    std::vector<engine::Ref<engine::UiImage>>& lockImages;
    std::vector<engine::Ref<SkinButton>>& lockButtons;
    std::vector<engine::Ref<engine::Animator>>& anims;
    engine::Ref<engine::ToggleGroup>& group;
    engine::Ref<engine::Button>& buy;
    engine::Ref<engine::Object>& busy;
    engine::Ref<engine::Object>& soldOutMark;
    engine::Ref<engine::Text>& priceLabel;
    // The number that can be bought, one fewer than the cells the order covers, because the cell
    // at position 0 is owned with a total of 0.
    int purchases;

    int Count() const { return static_cast<int>(cells.size()); }
    int Total(const GameManager& game) const { return weapon ? game.TotalWeapon() : game.TotalSkin(); }
    void SetTotal(GameManager& game, int value) const {
        weapon ? game.SetTotalWeapon(value) : game.SetTotalSkin(value);
    }
    int Used(const GameManager& game) const { return weapon ? game.WeaponUsed() : game.SkinUsed(); }
    void SetUsed(GameManager& game, int value) const { weapon ? game.SetWeaponUsed(value) : game.SetSkinUsed(value); }
    int Price(int total) const { return weapon ? WeaponPrice(total) : HullPrice(total); }
    // The draw has more than one locked cell to hop between.
    bool ManyLocked(int total) const { return weapon ? total < 1 : total < purchases - 1; }
    bool IsSoldOut(int total) const { return weapon ? total > 1 : total > 4; }
    bool ValidCell(int id) const { return id >= 0 && id < Count(); }
};

namespace {
// A press answered: its sound and the short vibration.
void Feedback(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
    Haptics::Vibrate(Haptics::PRESS_MS);
}

void PlaySound(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

void BlockInput(bool on) {
    if (UIManager* ui = UIManager::Instance()) ui->RaycastTarget(on);
}

void Show(engine::Ref<engine::Object>& object, bool on) {
    if (object) object->SetActive(on);
}

void SetInteractable(engine::Ref<engine::Button>& button, bool on) {
    if (button) button->SetInteractable(on);
}

template <class T>
T* At(std::vector<engine::Ref<T>>& list, int index) {
    // An index out of range and an empty reference both give null, so callers can pass the -1 of
    // OrderCell or a saved number straight in and test just the result.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

void Wire(engine::Ref<engine::Button>& button, const char* name, std::function<void()> action) {
    if (!button) {
        DevLog::LogWarning(std::string("UIShop: no ") + name + " button");
        return;
    }
    button->onClick.AddListener(std::move(action));
}

game::LevelController* Stage() {
    GameManager* game = GameManager::Instance();
    return game ? game->LevelController() : nullptr;
}
}  // namespace

UIShop::Side UIShop::Hull() {
    return {.weapon = false,
            .cells = skin,
            .buttons = skinButton,
            .toggles = skinBtn,
            .images = skinImg,
            .lockImages = lockedSkin,
            .lockButtons = lockedSkinButton,
            .anims = skinAnim,
            .group = toggleGroup,
            .buy = buyTank,
            .busy = purchasingTank,
            .soldOutMark = soldOutTank,
            .priceLabel = priceTank,
            .purchases = skinTotal};
}

UIShop::Side UIShop::Weapon() {
    return {.weapon = true,
            .cells = skinWeapon,
            .buttons = skinButtonWeapon,
            .toggles = skinBtnWeapon,
            .images = skinImgWeapon,
            .lockImages = lockedSkinWeapon,
            .lockButtons = lockedSkinButtonColor,
            .anims = skinAnimColor,
            .group = toggleGroupWeapon,
            .buy = buyWeapon,
            .busy = purchasing,
            .soldOutMark = soldOut,
            .priceLabel = price,
            .purchases = WEAPON_PURCHASES};
}

// Turns a position in the unlock order into a cell index. With the order "021453", position 3
// holds '4' and gives cell 4; a position past the end or a character that is not a digit gives -1,
// which ValidCell and At both turn away.
int UIShop::OrderCell(int position) const {
    if (position < 0 || position >= static_cast<int>(skinOrder.size())) return -1;
    const char digit = skinOrder[position];
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

void UIShop::SetLook(engine::UiImage* image, int look) {
    if (!image) return;
    if (look < 0 || look >= static_cast<int>(skinSpr.size())) {
        DevLog::LogWarning("UIShop: no cell look " + std::to_string(look) + " in skinSpr");
        return;
    }
    image->spriteName = skinSpr[look];
}

// The order matters: the cell lists must be filled before anything is marked, and the toggles need
// their listeners before ChooseSaved, which turns a toggle on and counts on ChangeSkin or
// ChangeSkinColor being called back to make the choice.
engine::Routine UIShop::Init() {
    skinTotal = 5;
    co_await InitCells(Hull());
    co_await InitCells(Weapon());
    MarkOwnership(Hull());
    MarkOwnership(Weapon());
    // Listeners add up, so a second Init must not wire again: each press would then be answered
    // twice.
    if (!wired) {
        for (int i = 0; i < static_cast<int>(skin.size()); ++i) InitSkinButton(i);
        for (int i = 0; i < static_cast<int>(skinWeapon.size()); ++i) InitSkinButtonWeapon(i);
    }
    ChooseSaved(Hull());
    ChooseSaved(Weapon());
    if (!wired) WireButtons();
    wired = true;
}

// Takes the Side by value because the coroutine suspends halfway and its parameters have to live
// on in its frame; the references inside still reach the shop's lists.
engine::Routine UIShop::InitCells(Side side) {
    const std::size_t count = side.cells.size();
    // These lists end up as long as the cells and keep empty entries for missing parts, so that
    // one index means the same cell in each of them.
    side.buttons.assign(count, {});
    side.toggles.assign(count, {});
    side.images.assign(count, {});
    side.lockImages.clear();
    side.lockButtons.clear();
    for (std::size_t i = 0; i < count; ++i) {
        engine::Object* cell = side.cells[i].Get();
        if (!cell) DevLog::LogWarning("UIShop: cell " + std::to_string(i) + " is missing");
        side.images[i].Reset(PreLoader::Get<engine::UiImage>(cell));
        side.toggles[i].Reset(PreLoader::Get<engine::Toggle>(cell));
        side.buttons[i].Reset(PreLoader::Get<SkinButton>(cell));
        if (side.buttons[i]) side.buttons[i]->skinID = static_cast<int>(i);
    }
    // One fixed step for every cell together (one each made the shop's set-up take a frame a cell).
    co_await engine::WaitFixedStep{};
    for (std::size_t i = 0; i < count; ++i) {
        engine::Object* cell = side.cells[i].Get();
        engine::Object* lockObject = cell && cell->ChildCount() > 1 ? cell->Child(1) : nullptr;
        side.lockImages.emplace_back(PreLoader::Get<engine::UiImage>(lockObject));
        side.lockButtons.push_back(side.buttons[i]);
        if (side.toggles[i]) side.toggles[i]->SetGroup(side.group.Get());
    }
}

// Position 0 is owned from the start and each purchase adds the next position. With a total of 2
// and the order "021453", cells 0, 2 and 1 are marked owned and 4, 5 and 3 locked.
void UIShop::MarkOwnership(const Side& side) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const int total = side.Total(*game);
    for (int position = 0; position < side.Count(); ++position) {
        const int cell = OrderCell(position);
        if (!side.ValidCell(cell)) {
            DevLog::LogWarning("UIShop: the unlock order \"" + skinOrder + "\" has no cell at position " +
                               std::to_string(position));
            continue;
        }
        const bool owned = position <= total;
        SetLook(At(side.images, cell), owned ? LOOK_OWNED : LOOK_LOCKED);
        // A locked cell's toggle is not interactable; BuyRoutine later reads this flag to tell
        // owned cells from locked ones.
        if (engine::Toggle* toggle = At(side.toggles, cell)) toggle->SetInteractable(owned);
        SkinButton* button = At(side.buttons, cell);
        if (button && button->locked) button->locked->SetActive(!owned);
    }
}

void UIShop::ChooseSaved(const Side& side) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const int used = side.Used(*game);
    engine::Toggle* toggle = At(side.toggles, used);
    if (!toggle) {
        DevLog::LogWarning("UIShop: no cell " + std::to_string(used) + " for the saved look");
        return;
    }
    // A toggle already on would not notify: the choice is made by hand then.
    if (toggle->IsOn()) {
        Choose(side, true, used);
    } else {
        toggle->SetIsOn(true);
    }
}

// A press on a cell whose toggle does not change (still on from before an unlock: the unlock chooses
// the new cell while the group keeps the old toggle) still chooses that cell, with the press's sound
// and buzz, so no tap on a cell goes unanswered.
void UIShop::InitSkinButton(int id) {
    if (engine::Toggle* toggle = At(skinBtn, id)) {
        toggle->onValueChanged.AddListener([this, id](bool on) { ChangeSkin(on, id); });
        toggle->onClick.AddListener([this, id](bool changed) {
            if (!changed) Choose(Hull(), true, id);
        });
        AnswerRefused(toggle);
    }
}

void UIShop::InitSkinButtonWeapon(int id) {
    if (engine::Toggle* toggle = At(skinBtnWeapon, id)) {
        toggle->onValueChanged.AddListener([this, id](bool on) { ChangeSkinColor(on, id); });
        toggle->onClick.AddListener([this, id](bool changed) {
            if (!changed) Choose(Weapon(), true, id);
        });
        AnswerRefused(toggle);
    }
}

void UIShop::WireButtons() {
    Wire(buyWeapon, "weapon purchase", [this] { BuySkin(); });
    Wire(buyTank, "hull purchase", [this] { BuyCar(); });
    Wire(backHome, "home", [this] { Home(); });
    Wire(tankBtn, "hull tab", [this] { SelectCars(); });
    Wire(weaponBtn, "weapon tab", [this] { SelectColor(); });
    for (engine::Button* button : {buyWeapon.Get(), buyTank.Get(), tankBtn.Get(), weaponBtn.Get()})
        AnswerRefused(button);
}

// A press the widget refuses (a purchase without the money, a locked cell, the tab already shown)
// still shows it was taken: the widget shakes (the toolkit's own answer) and this adds the sound and
// the buzz of a press turned down.
void UIShop::AnswerRefused(engine::Selectable* widget) {
    if (widget) widget->onRefused.AddListener([] { Feedback(SFX::DECLINE); });
}

void UIShop::EnableUI() {
    UpdatePrice();
    GameManager* game = GameManager::Instance();
    if (game && playerCoin) playerCoin->SetText(std::to_string(game->Money()));
}

// Refreshes both tabs, the hidden one too, since they are paid from the same money. The buy button
// needs the price in hand and a total below the limit: hulls at a total of 5 stay off however much
// money there is.
void UIShop::UpdatePrice() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    for (const Side& side : {Weapon(), Hull()}) {
        const int total = side.Total(*game);
        const int cost = side.Price(total);
        if (side.priceLabel) side.priceLabel->SetText(std::to_string(cost));
        SetInteractable(side.buy, game->Money() >= cost && total < side.purchases);
        Show(side.soldOutMark, side.IsSoldOut(total));
    }
}

void UIShop::ShowTab(bool weapons) {
    Feedback(SFX::ACCEPT);
    SetInteractable(tankBtn, weapons);
    SetInteractable(weaponBtn, !weapons);
    for (auto& part : tanksObj) Show(part, !weapons);
    for (auto& part : weaponsObj) Show(part, weapons);
}

void UIShop::SelectCars() { ShowTab(false); }

void UIShop::SelectColor() { ShowTab(true); }

void UIShop::Home() {
    Feedback(SFX::ACCEPT);
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, Tuning::Current().shopHomeDelay);
}

void UIShop::ChangeSkin(bool act, int skinID) { Choose(Hull(), act, skinID); }

void UIShop::ChangeSkinColor(bool act, int skinID) { Choose(Weapon(), act, skinID); }

// Makes skinID the look in use: the record first, then the vessel and the preview. The off branch
// changes just the cell's look, because the record is rewritten by the cell that is switched on.
void UIShop::Choose(const Side& side, bool act, int skinID) {
    if (!act) {
        SetLook(At(side.images, skinID), LOOK_OWNED);
        return;
    }
    // A choice made while the shop is hidden, such as one from ChooseSaved at start-up, stays
    // silent.
    if (GetObject().ActiveInHierarchy()) Feedback(SFX::ACCEPT);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Must come before SetUsed, while Used still names the old cell. When the same cell is chosen
    // again it turns owned here and chosen again below, so it ends up right.
    SetLook(At(side.images, side.Used(*game)), LOOK_OWNED);
    side.SetUsed(*game, skinID);
    SetLook(At(side.images, skinID), LOOK_CHOSEN);
    ApplyToVessel(side, skinID);
    ShowPreview();
}

void UIShop::ApplyToVessel(const Side& side, int id) {
    game::LevelController* stage = Stage();
    if (!stage) return;
    if (side.weapon) {
        stage->ChangeWeapon(id);
    } else {
        stage->ChangeSkin(id);
    }
}

void UIShop::BuyCar() { Buy(Hull()); }

void UIShop::BuySkin() { Buy(Weapon()); }

// A draw needs a next cell in the order and at least one lock on view. A hull total of 4 still
// passes the first test, with position 5 giving cell 3 of "021453"; a total of 5 fails it.
bool UIShop::CanDraw(const Side& side, int total) const {
    if (total >= side.purchases || !side.ValidCell(OrderCell(total + 1))) return false;
    for (const auto& button : side.lockButtons)
        if (button && button->IsLockedShown()) return true;
    return false;
}

void UIShop::Buy(const Side& side) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const int total = side.Total(*game);
    const int cost = side.Price(total);
    if (game->Money() < cost) return;
    if (!CanDraw(side, total)) {
        DevLog::LogWarning("UIShop: nothing left to unlock on this tab, or its cells are not shown");
        return;
    }
    if (side.priceLabel) side.priceLabel->SetText(std::to_string(cost));
    // The label runs ahead of the record: it shows the sum after payment at once, while the money
    // itself is taken in Pay when the draw is over.
    if (playerCoin) playerCoin->SetText(std::to_string(game->Money() - cost));
    BlockInput(true);
    Feedback(SFX::BUY);
    // The + 1 lets drawMaxHops itself come up, the upper end being exclusive. With a single locked
    // cell left there is nothing to hop between, so one hop goes straight to the result.
    const int hops = side.ManyLocked(total)
                         ? engine::Random::Range(Tuning::Current().drawMinHops, Tuning::Current().drawMaxHops + 1)
                         : 1;
    StartRoutine(side.weapon ? BuySkinRoutine(hops) : BuyCarRoutine(hops));
}

engine::Routine UIShop::BuyCarRoutine(int rand) { return BuyRoutine(Hull(), rand); }

engine::Routine UIShop::BuySkinRoutine(int rand) { return BuyRoutine(Weapon(), rand); }

// Holds the Side by value for the same reason as InitCells: it waits between hops, long after the
// temporary made by Hull() or Weapon() is gone.
engine::Routine UIShop::BuyRoutine(Side side, int rand) {
    for (int i = 0; i < side.Count(); ++i) {
        engine::Toggle* toggle = At(side.toggles, i);
        if (toggle && toggle->Interactable()) SetLook(At(side.images, i), LOOK_OWNED);
    }
    SetInteractable(side.buy, false);
    int lastSelected = 0;
    tempRnd = -1;
    Show(side.busy, true);
    BlockInput(true);
    while (rand > 0) {
        Hop(side, rand, lastSelected);
        --rand;
        // The waits grow 1/(N-1), 1/(N-2), ... 1 s: the highlight slows down; the last one is the pause
        // before the unlock.
        co_await engine::WaitSeconds{rand > 0 ? 1.0 / rand : 1.0};
    }
    Unlock(side, lastSelected);
}

// Draws again until it meets a locked cell, which gives each locked cell the same chance without
// building a list of them. The -1 after the last try makes Hop fall back to the next cell of the
// order.
int UIShop::DrawLocked(const Side& side) const {
    // The caller made sure a locked cell is shown; the bound only keeps a broken template from
    // hanging the frame.
    for (int tries = 0; tries < 10000; ++tries) {
        const int cell = engine::Random::Range(0, side.Count());
        SkinButton* button = At(side.lockButtons, cell);
        if (button && button->IsLockedShown()) return cell;
    }
    return -1;
}

// The hopping is for show: the result does not depend on chance. On the last hop, when rand is 1,
// the draw is replaced by the next position of the order, so a hull total of 2 lands on position
// 3, cell 4.
void UIShop::Hop(const Side& side, int rand, int& lastSelected) {
    for (auto& animator : side.anims)
        if (animator) animator->SetEnabled(false);
    int cell = DrawLocked(side);
    GameManager* game = GameManager::Instance();
    if (rand == 1 || cell < 0) cell = OrderCell((game ? side.Total(*game) : 0) + 1);
    if (cell != tempRnd) PlaySound(SFX::RANDOM);
    if (engine::UiImage* previous = At(side.lockImages, lastSelected)) SetLook(previous, LOOK_LOCKED);
    tempRnd = cell;
    lastSelected = cell;
    if (engine::UiImage* highlight = At(side.lockImages, cell)) highlight->spriteName = selectedLockedSkin;
}

// Ends the draw: opens the cell, chooses it and pays. If the cell, its button or the game manager
// is missing it gives the input back and leaves before the record is touched, so nothing is paid.
void UIShop::Unlock(const Side& side, int cell) {
    engine::Object* cellObject = At(side.cells, cell);
    SkinButton* button = At(side.lockButtons, cell);
    GameManager* game = GameManager::Instance();
    if (!cellObject || !button || !game) {
        DevLog::LogWarning("UIShop: cell " + std::to_string(cell) + " cannot be unlocked");
        Show(side.busy, false);
        BlockInput(false);
        return;
    }
    StartPunch(side, *cellObject);
    SetLook(At(side.lockImages, cell), LOOK_LOCKED);
    if (engine::Toggle* toggle = At(side.toggles, cell)) toggle->SetInteractable(true);
    if (button->locked) button->locked->SetActive(false);
    // The unlock, the choice and the payment reach the store in one write.
    game->StoreTogether([&] {
        if (side.weapon) {
            button->UnlockWeapon();
        } else {
            button->UnlockSkin();
        }
        BlockInput(false);
        // The group's old toggle is not switched off here, so no off event clears the old look; it
        // is done by hand before SetUsed replaces the number.
        SetLook(At(side.images, side.Used(*game)), LOOK_OWNED);
        side.SetUsed(*game, button->skinID);
        Choose(side, true, side.Used(*game));
        Pay(side, *game);
    });
}

void UIShop::StartPunch(const Side& side, engine::Object& cellObject) {
    if (auto* animator = cellObject.GetComponent<engine::Animator>()) animator->SetEnabled(false);
    engine::Ref<UIShop> self(this);
    // The callback takes this flag and not the Side, whose references would dangle if the shop
    // were gone when the tween ends; self is tested for that.
    const bool weapon = side.weapon;
    engine::Tween::PunchScale(&cellObject, glm::vec3(Tuning::Current().drawPunch), Tuning::Current().drawPunchSeconds,
                              10, 1.0f)
        .OnComplete([self, weapon] {
            if (!self) return;
            for (auto& animator : weapon ? self->skinAnimColor : self->skinAnim)
                if (animator) animator->SetEnabled(true);
        });
}

void UIShop::Pay(const Side& side, GameManager& game) {
    // Read once, before SetTotal: the price belongs to the total before this purchase, and the
    // next price applies from total + 1.
    const int total = side.Total(game);
    game.SetMoney(game.Money() - side.Price(total));
    side.SetTotal(game, total + 1);
    SetInteractable(side.buy, true);
    PlaySound(SFX::GETSKIN);
    ApplyToVessel(side, side.Used(game));
    // Judges the button again with the new sum and the next price, so the switch-on above lasts
    // just when another purchase can be paid for.
    UpdatePrice();
    if (side.weapon ? side.IsSoldOut(side.Total(game)) : side.Total(game) >= skinTotal) {
        Show(side.soldOutMark, true);
        SetInteractable(side.buy, false);
    }
    Haptics::Vibrate(Haptics::UNLOCK_MS);
    Show(side.busy, false);
    BlockInput(false);
    ShowPreview();
}

void UIShop::ShowPreview() {
    GameManager* game = GameManager::Instance();
    if (!preview || !game) return;
    preview->SetSkin(game->SkinUsed());
    preview->SetWeapon(game->WeaponUsed());
}

void UIShop::OnEnable() {
    // The turntable is drawn in the 3D pass under every screen, so the menu cannot stay shown
    // over it (entering the menu state shows it again), and the vessel itself would stand beside
    // its own preview on a tall screen: it is put away while the shop is open.
    UIManager* ui = UIManager::Instance();
    if (ui && ui->mainMenu) ui->mainMenu->SetActive(false);
    GameManager* game = GameManager::Instance();
    engine::Object* vessel = game ? game->Player() : nullptr;
    // A vessel that was hidden already is not remembered, so OnDisable does not bring it out.
    if (vessel && vessel->ActiveSelf()) {
        vessel->SetActive(false);
        hiddenVessel.Reset(vessel);
    }
    PlacePreview();
    ShowPreview();
}

void UIShop::OnDisable() {
    if (hiddenVessel) hiddenVessel->SetActive(true);
    hiddenVessel.Reset();
}

void UIShop::PlacePreview() {
    if (!preview) return;
    GameManager* game = GameManager::Instance();
    engine::Camera* camera = game && game->cam ? game->cam.Get() : engine::Camera::Main();
    if (!camera) return;
    const engine::Screen& screen = engine::Device::Instance().screen;
    const glm::vec2 spot =
        previewSpot ? previewSpot->ScreenPosition() : glm::vec2(screen.Width(), screen.Height()) * 0.5f;
    const engine::Ray ray = camera->ScreenPointToRay(spot);
    engine::Object& turntable = preview->GetObject();
    turntable.SetPosition(ray.origin + ray.direction * previewDistance);
    // Only the camera's heading is taken, not its tilt, so the turntable stays upright: a heading
    // of 30 and the default yaw of 120 turn it to 150 degrees.
    const float heading = camera->GetObject().EulerAngles().y;
    turntable.SetRotation(engine::MathUtil::EulerToQuat({0.0f, heading + previewYaw, 0.0f}));
}

}  // namespace game
