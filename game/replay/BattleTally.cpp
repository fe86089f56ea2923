/*
 * Derives a battle's result by watching the game's state once a frame, and folds that state into
 * one number for comparing two runs. Observe works on differences between frames, so it has to be
 * called on every frame of the battle, with Reset before the first. Its flags go one way until the
 * next Reset, and nothing more is counted once an end screen has shown. BattleChecksum keeps no
 * state of its own and only reads the game.
 */
#include "game/replay/BattleTally.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <bit>
#include "engine/core/Engine.h"
#include "game/autoplay/NodeOpponents.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"
#include "game/screens/UIManager.h"

namespace game {

BattleTally::BattleTally() {
    tracked.reserve(RESERVED_OPPONENTS);
    opponents.reserve(RESERVED_OPPONENTS);
}

void BattleTally::Reset() {
    result = BattleRecording::Result{};
    tracked.clear();
    opponents.clear();
    // Negative means no reading yet, so the first reload value seen is not taken for a shot.
    lastReload = -1.0f;
    started = decided = leftMenu = ended = abandoned = false;
}

void BattleTally::Observe(std::uint32_t frame) {
    GameManager* game = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (!game || !ui || ended) return;
    if (game->IsGameplay()) started = true;
    ObserveOpponents();
    ObserveVolleys();
    // The battle is decided on the first frame gameplay is off after having been on; kills and
    // purse are read at that moment only.
    if (started && !decided && !game->IsGameplay()) {
        decided = true;
        result.decidedFrame = frame;
        result.kills = game->KillCount();
        result.reward = game->TempMoney();
    }
    const UISTATE state = ui->currState;
    if (state == UISTATE::WIN || state == UISTATE::LOSE) {
        ended = true;
        result.win = state == UISTATE::WIN;
    }
    // The battle starts from the menu, so being there counts as leaving the battle only after
    // another state has been seen.
    if (state != UISTATE::MENU) leftMenu = true;
    if (leftMenu && state == UISTATE::MENU && !ended) abandoned = true;
}

void BattleTally::ObserveOpponents() {
    GameManager* game = GameManager::Instance();
    LevelController* controller = game ? game->LevelController() : nullptr;
    if (!controller) return;
    NodeOpponents::Of(*controller, 1.0f, opponents);
    for (const auto& o : opponents) {
        auto it =
            std::find_if(tracked.begin(), tracked.end(), [&](const Tracked& t) { return t.object.Get() == o.object; });
        // A newcomer only gives its starting hit points. Readings of 10, 7, 7 and 9 make one hit,
        // at the 7; the rise to 9 just becomes the new base.
        if (it == tracked.end()) {
            tracked.push_back({engine::Ref<engine::Object>(o.object), o.hp});
            continue;
        }
        // The margin keeps float noise from counting as a hit. However many shells land on one
        // opponent within a frame, they count once.
        if (o.hp < it->hp - 1e-3f) ++result.hits;
        it->hp = o.hp;
    }
    std::erase_if(tracked, [](const Tracked& t) { return !t.object; });
}

// A volley starts the reload from nothing: the reload count falling is one shot fired.
void BattleTally::ObserveVolleys() {
    GameManager* game = GameManager::Instance();
    engine::Object* vessel = game ? game->Player() : nullptr;
    PlayerControl* player = vessel ? vessel->GetComponent<PlayerControl>() : nullptr;
    if (!player) return;
    // Readings of 0.4, 0.9 and 0.0 count one volley, at the fall to 0.0.
    if (lastReload >= 0.0f && player->reloadCD < lastReload) ++result.volleys;
    lastReload = player->reloadCD;
}

namespace {
// 64-bit FNV-1a over the values in the order they are added; the same values in another order give
// another sum.
class Hash {
public:
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (v >> (8 * i)) & 0xff;
            hash *= 1099511628211ULL;
        }
    }
    // The exact bits are hashed, so a replay has to reproduce each float to the last bit, not just
    // closely.
    void Add(float v) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    // Mixes the upper half into the lower, so that all 64 bits have a say in the 32 kept.
    std::uint32_t Folded() const { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }

private:
    std::uint64_t hash = 14695981039346656037ULL;
};

// The list is kept from one checksum to the next, so a checksum in a battle frame allocates nothing.
template <class T>
void AddAll(Hash& hash, engine::Scene& scene) {
    constexpr std::size_t ROOM = 128;  // a stage's vessels
    // Each vessel type has its own list, as the template makes one per T.
    thread_local std::vector<T*> vessels;
    if (vessels.capacity() < ROOM) vessels.reserve(ROOM);
    vessels.clear();
    for (const auto& root : scene.Roots()) root->CollectComponentsInChildren(vessels, false);
    for (T* vessel : vessels) {
        hash.Add(vessel->hp);
        hash.Add(vessel->GetObject().Position());
    }
}
}  // namespace

std::uint32_t BattleChecksum::Of(engine::Engine& engine) {
    Hash hash;
    if (GameManager* game = GameManager::Instance()) {
        // Widened with its sign first, so a negative purse has one fixed 64-bit form.
        hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(game->TempMoney())));
        hash.Add(static_cast<std::uint64_t>(game->KillCount()));
        hash.Add(static_cast<std::uint64_t>(game->IsGameplay()));
        if (engine::Object* vessel = game->Player()) {
            hash.Add(vessel->Position());
            if (auto* player = vessel->GetComponent<PlayerControl>()) hash.Add(player->hp);
        }
    }
    AddAll<Enemy>(hash, engine.GetScene());
    AddAll<Boss>(hash, engine.GetScene());
    AddAll<Cargo>(hash, engine.GetScene());
    // The draw is made on a copy, which leaves the battle's generator where it stands. A run that
    // has drawn once more or less shows up here even if nothing visible differs yet.
    std::mt19937_64 probe = engine.GetRandom();
    hash.Add(probe());
    return hash.Folded();
}

}  // namespace game
