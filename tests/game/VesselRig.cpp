/*
 * Builds a small battle around one vessel for the tests: a game manager at the chosen levels, an
 * optional display and sound, and a vessel with six armour pieces, three smokes and six cannon
 * tiers. Objects are wired while detached and then published, and the constructor runs one frame
 * before handing over. Tests then feed pointer events through the engine's input, run frames, and
 * read the outcome from active shells, target recorders and the effect probes. The probes write to
 * one process-wide map, which is emptied when a rig is built and again when it is destroyed.
 */
#include "tests/game/VesselRig.h"

#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/Material.h"
#include "engine/ui/UiImage.h"
#include "game/audio/AudioManager.h"
#include "game/battle/Cannon.h"
#include "game/battle/Crosshair.h"
#include "game/battle/RangeTarget.h"
#include "game/core/GameManager.h"
#include "game/screens/UIGameplay.h"

using namespace game;

namespace battletest {

// A local static, made on first use and shared by all probes, so positions outlive the effect
// objects that reported them.
std::map<std::string, std::vector<glm::vec3>>& EffectProbe::Seen() {
    static std::map<std::string, std::vector<glm::vec3>> seen;
    return seen;
}

// Effects are grouped by object name, and each start appends. Two effects of one name thus give
// two positions in the order they started.
void EffectProbe::Start() { Seen()[GetObject().name].push_back(GetObject().Position()); }

namespace {
std::filesystem::path BattleStore() { return std::filesystem::path(SALVO_TEST_DATA) / "battle_store"; }
}  // namespace

VesselRig::VesselRig(const RigOptions& options) : world(BattleStore()) {
    // The battle store's effect templates are all probes; its templates name the process's types.
    engine::ComponentRegistry::Process().RegisterAll<EffectProbe>();
    EffectProbe::Seen().clear();
    // Seeded before anything is placed, so random draws made during set-up repeat from one rig to
    // the next as well.
    engine::Random::Seed(7);
    game = &world.PlaceGameManager();
    game->SetUpgradeWeapon(options.weaponLevel);
    game->SetUpgradeDefense(options.defenseLevel);
    // The rig's battle is not a first battle: no tutorial overlay.
    game->SetTutorial(false);
    game->SetIsGameplay(true);
    // The display and sound come before the vessel, so both are in the scene by the time the
    // vessel is published and gets its first frame.
    if (options.withDisplay) {
        PlaceDisplay();
        PlaceAudio();
    }
    engine::Object* root = BuildVessel(options);
    world.Scene().Publish(root);
    vessel = root->GetComponent<PlayerControl>();
    game->SetPlayer(root);
    world.Frames(1);
}

VesselRig::~VesselRig() { EffectProbe::Seen().clear(); }

// Wires just the timing gauge, the perfect label and the reload fill. The display's other fields,
// such as home and level, are left unset, so a test that needs them needs a fuller display.
void VesselRig::PlaceDisplay() {
    engine::Scene& scene = world.Scene();
    engine::Object* screen = scene.CreateDetached("Gameplay");
    display = screen->AddComponent<UIGameplay>();
    engine::Object* barObject = scene.CreateDetached("Timing Bar", screen);
    barObject->SetActive(false);
    display->bar = barObject;
    display->barKnob = scene.CreateDetached("Knob", barObject);
    perfectLabel = scene.CreateDetached("Perfect", screen);
    perfectLabel->SetActive(false);
    display->perfect = perfectLabel;
    engine::Object* reload = scene.CreateDetached("Reload", screen);
    display->reloadFill = scene.CreateDetached("Fill", reload)->AddComponent<engine::UiImage>();
    scene.Publish(screen);
}

void VesselRig::PlaceAudio() {
    engine::Object* host = world.Scene().CreateObject("AudioManager");
    audio = host->AddComponent<AudioManager>();
    audio->audioSourceSFX.Reset(host->AddComponent<engine::AudioSource>());
    // Every effect gets an entry, so any SFX value is a valid index, but the explosion alone gets
    // a clip.
    audio->SFXClip.assign(Const::TOTAL_SFX, nullptr);
    // 22050 samples at a rate of 22050 on one channel make one second of sound, long enough to be
    // caught playing some frames after an explosion.
    std::vector<float> samples(22050, 0.25f);
    audio->SFXClip[static_cast<std::size_t>(SFX::EXPLODE)] =
        engine::AudioClip::FromBytes(engine::WavEncoder::Encode(samples, 22050, 1), "Explode");
}

// Returns the vessel still detached. The caller must publish it, which lets all references between
// control, guns and shells be set first.
engine::Object* VesselRig::BuildVessel(const RigOptions& options) {
    engine::Scene& scene = world.Scene();
    engine::Object* root = scene.CreateDetached("Vessel");
    root->tag = "Player";
    root->AddComponent<engine::BoxVolume>()->size = {3.0f, 2.0f, 10.0f};
    auto* control = root->AddComponent<PlayerControl>();
    control->shootSpeed = 1.0f;
    control->angleMultiplier = 1.0f;
    control->_step = 0.05f;
    control->baseLine = scene.CreateDetached("BaseLine", root);
    control->baseLine->SetLocalPosition({0.0f, 1.5f, 2.0f});
    // As on the real vessel, the marker rests well ahead of the bow.
    engine::Object* markerRoot = scene.CreateDetached("Crosshair Root", root);
    markerRoot->SetLocalPosition({0.0f, 0.0f, 12.0f});
    engine::Object* marker = scene.CreateDetached("Crosshair", markerRoot);
    marker->AddComponent<Crosshair>();
    marker->SetLocalPosition(PlayerControl::CROSSHAIR_REST);
    control->crosshair = marker;
    auto* line = scene.CreateDetached("Path", root)->AddComponent<engine::LineRenderer>();
    line->material = std::make_shared<engine::Material>();
    line->startWidth = 0.5f;
    line->SetEnabled(false);
    control->lineRenderer = line;
    for (int i = 0; i < 6; ++i) control->armors.emplace_back(scene.CreateDetached("Armour" + std::to_string(i), root));
    for (int i = 0; i < 3; ++i) {
        engine::Object* smoke = scene.CreateDetached("Smoke" + std::to_string(i), root);
        smoke->SetActive(false);
        control->smokes.emplace_back(smoke);
    }
    bar = scene.CreateDetached("HpBar", root);
    bar->SetActive(false);
    control->hpFill = scene.CreateDetached("Fill", bar)->AddComponent<engine::UiImage>();
    control->hpFillWhite = scene.CreateDetached("FillWhite", bar)->AddComponent<engine::UiImage>();
    // Sized once before the loop, because BuildTier holds a reference to its element and growing
    // the vector meanwhile could leave that dangling.
    control->cannonDetails.resize(6);
    for (int t = 0; t < 6; ++t) BuildTier(root, control->cannonDetails[t], t, options.muzzlesPerTier);
    return root;
}

// Muzzles take turns on the two guns and move 0.3 aside after each pair. With four, muzzles 0 and
// 2 sit on gun 0 at x = 0 and 0.3, and muzzles 1 and 3 on gun 1 at the same offsets.
void VesselRig::BuildTier(engine::Object* root, CannonDetails& tier, int tierIndex, int muzzles) {
    engine::Scene& scene = world.Scene();
    auto* control = root->GetComponent<PlayerControl>();
    std::string prefix = "Tier" + std::to_string(tierIndex);
    for (int w = 0; w < 2; ++w) {
        engine::Object* gun = scene.CreateDetached(prefix + "Gun" + std::to_string(w), root);
        gun->SetLocalPosition({0.0f, 1.0f, w == 0 ? 2.0f : -2.0f});
        tier.weapons.emplace_back(gun);
    }
    for (int m = 0; m < muzzles; ++m) {
        engine::Object* gun = tier.weapons[static_cast<std::size_t>(m % 2)].Get();
        engine::Object* muzzle = scene.CreateDetached(prefix + "Muzzle" + std::to_string(m), gun);
        muzzle->SetLocalPosition({0.3f * static_cast<float>(m / 2), 0.3f, 1.2f});
        tier.muzzle.emplace_back(muzzle);
        // Each muzzle has a shell at the same index. It hangs from the vessel's root rather than
        // the gun, and starts inactive because AnyShellFlying takes an active shell for one in
        // flight.
        engine::Object* shell = scene.CreateDetached(prefix + "Shell" + std::to_string(m), root);
        shell->SetActive(false);
        shell->AddComponent<engine::SphereVolume>()->radius = 0.3f;
        auto* cannon = shell->AddComponent<Cannon>();
        cannon->playerControl = control;
        tier.cannon.emplace_back(cannon);
    }
}

// Tag, position and volume are set before publishing, so the target enters the scene complete. The
// returned recorder is a component of the target and goes when the target does.
RangeTarget* VesselRig::AddTarget(const std::string& tag, const glm::vec3& position, const glm::vec3& size) {
    engine::Object* target = world.Scene().CreateDetached(tag + " target");
    target->tag = tag;
    target->SetPosition(position);
    target->AddComponent<engine::BoxVolume>()->size = size;
    auto* recorder = target->AddComponent<RangeTarget>();
    world.Scene().Publish(target);
    return recorder;
}

// Pointer events go to the current engine, so the rig's own engine must be the current one when a
// test calls these.
void VesselRig::Down(const glm::vec2& p) {
    engine::Engine::Current()->GetInput().Feed({engine::InputEventKind::DOWN, p});
}
void VesselRig::Move(const glm::vec2& p) {
    engine::Engine::Current()->GetInput().Feed({engine::InputEventKind::MOVE, p});
}
void VesselRig::Up(const glm::vec2& p) { engine::Engine::Current()->GetInput().Feed({engine::InputEventKind::UP, p}); }

// Press and release each get a frame of their own, so they are not handled together. The whole
// shot takes holdFrames + 2 frames: Shoot(30) runs 32.
void VesselRig::Shoot(int holdFrames) {
    Down({200.0f, 300.0f});
    Frames(1);
    for (int i = 0; i < holdFrames; ++i) Frames(1);
    Up({200.0f, 300.0f});
    Frames(1);
}

bool VesselRig::AnyShellFlying() const {
    // Looks at the current tier alone, so a shell fired before a change of tier is not counted.
    for (const auto& shell : vessel->CurrentTier()->cannon)
        if (shell && shell->GetObject().ActiveSelf()) return true;
    return false;
}

bool VesselRig::WaitForLanding(int limit) {
    // A negative result from RunUntil means that shells were still flying at the limit. Effects
    // are settled in either case, and the return value tells the two apart.
    bool landed = world.RunUntil([this] { return !AnyShellFlying(); }, limit) >= 0;
    SettleEffects();
    return landed;
}

// False too when the rig has no audio manager, as happens without the display option.
bool VesselRig::ExplosionSounding() const { return audio && audio->audioSourceSFX->IsPlaying(); }

}  // namespace battletest
