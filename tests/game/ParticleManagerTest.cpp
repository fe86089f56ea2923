#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/WorldPopup.h"
#include "game/battle/ParticleCollision.h"
#include "game/battle/ParticleManager.h"
#include "game/core/AssetNames.h"
#include "game/core/Const.h"

using namespace game;

using coretest::CoreTestWorld;
using engine::Object;

namespace {

constexpr int FPS = 60;
// Length of a fixed step in seconds, longer than a frame of 1/60 s. The timing limits below
// therefore allow for both.
constexpr double FIXED = 0.02;

// Top-level objects of that name that are not on their way out.
int CountLive(engine::Scene& scene, const std::string& name) {
    int count = 0;
    for (const auto& root : scene.Roots())
        if (root->name == name && !root->IsBeingDestroyed()) ++count;
    return count;
}

// Each test gets its own world and manager, so effects left alive by one test cannot disturb the
// counts of another.
class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        manager = world.Scene().CreateObject("ParticleManager")->AddComponent<ParticleManager>();
        // Guards against the test talking to one manager while game code reaches another through
        // the static accessor.
        ASSERT_EQ(ParticleManager::Instance(), manager);
    }

    CoreTestWorld world{SALVO_SOURCE_ASSETS};
    ParticleManager* manager = nullptr;
};

// Every effect the game names has a template that loads and shows at the asked place.
TEST_F(EffectFixture, EveryCatalogueEffectAppearsWhereAsked) {
    const char* names[] = {"Cannon_Fire",  "Water_Splash", "Shell_Splash", "Explode",    "Impact_Explosion",
                           "Ship_Explode", "AddHP",        "AddMoney",     "AddMoney_0", "AddMoney_1",
                           "AddMoney_2",   "Upgrade_Red",  "Upgrade_Blue"};
    engine::LogCapture log;
    const glm::vec3 at{3.0f, 0.0f, -7.0f};
    for (const char* name : names) manager->StartParticle(name, at, 0.0f, 0.0f);
    world.Frames(FPS / 2);
    for (const char* name : names) {
        ASSERT_EQ(CountLive(world.Scene(), name), 1) << name << "\n" << log.All();
        Object* effect = nullptr;
        for (const auto& root : world.Scene().Roots())
            if (root->name == name) effect = root.get();
        EXPECT_EQ(effect->Position(), at) << name;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR), 0) << log.All();
}

// Two effects of one name differ only in lifetime, so the count falling from 2 to 1 shows that the
// timed one expired and the other did not. Thirty seconds is far beyond the 2 s lifetime.
TEST_F(EffectFixture, LifetimeZeroIsNeverDestroyed) {
    manager->StartParticle("Explode", glm::vec3(0.0f), 0.0f, 0.0f);
    manager->StartParticle("Explode", glm::vec3(0.0f), 2.0f, 0.0f);
    world.Frames(FPS / 2);
    ASSERT_EQ(CountLive(world.Scene(), "Explode"), 2);
    world.Frames(30 * FPS);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 1) << "the 2 s one is gone, the lifetime-0 one stays";
}

// How far a splash's water reaches over its life: the highest and widest live particle, and the
// most particles alive at once (what it costs to draw).
struct SplashReach {
    float height = 0.0f;
    float radius = 0.0f;
    int mostParticles = 0;
};

SplashReach Measure(CoreTestWorld& world, const std::string& name, glm::vec3 at) {
    SplashReach reach;
    for (int frame = 0; frame < 3 * FPS; ++frame) {
        world.Frames(1);
        int alive = 0;
        for (const auto& root : world.Scene().Roots()) {
            if (root->name != name || root->IsBeingDestroyed()) continue;
            for (engine::ParticleSystem* system : root->GetComponentsInChildren<engine::ParticleSystem>(true)) {
                alive += system->ParticleCount();
                for (const glm::vec3& p : system->ParticlePositions()) {
                    reach.height = std::max(reach.height, p.y - at.y);
                    reach.radius = std::max(reach.radius, glm::length(glm::vec2(p.x - at.x, p.z - at.z)));
                }
            }
        }
        reach.mostParticles = std::max(reach.mostParticles, alive);
    }
    return reach;
}

// The player's shells land 40-60 units out, where a column under 8 units tall is a speck on a phone;
// hostile misses land a few units from the camera, where the same column would fill the screen. Both
// stay cheap: few particles at once.
TEST_F(EffectFixture, ShellSplashReadsFarOffWhileTheNearSplashStaysSmall) {
    struct Case {
        const char* name;
        float minHeight, maxHeight, minRadius;
        int maxParticles;
    };
    for (Case c : {Case{"Shell_Splash", 9.0f, 16.0f, 3.0f, 45}, Case{"Water_Splash", 2.0f, 8.0f, 1.0f, 90}}) {
        SCOPED_TRACE(c.name);
        const glm::vec3 at{0.0f, 0.0f, 50.0f};
        manager->StartParticle(c.name, at, 3.0f, 0.0f);
        const SplashReach reach = Measure(world, c.name, at);
        EXPECT_GE(reach.height, c.minHeight);
        EXPECT_LE(reach.height, c.maxHeight);
        EXPECT_GE(reach.radius, c.minRadius);
        EXPECT_GT(reach.mostParticles, 0);
        EXPECT_LE(reach.mostParticles, c.maxParticles);
    }
}

// Nothing hangs in the air after an explosion or a splash: a particle that dies of age above the sea
// has faded out first (it does not pop out of view still dark or white), and every particle of the
// effect is gone by the lifetime the game plays it with (the pool hides it then, cutting off what is
// left). Each effect at the height the game starts it.
TEST_F(EffectFixture, EffectsFadeOrSinkBeforeTheyGo) {
    struct Case {
        const char* name;
        float life;  // as the game plays it (the tuning record's values)
        float height;
    };
    const float shortLife = 2.0f, shipLife = 9.0f, deck = 1.0f, aim = 1.5f;
    const float faded = 0.15f, step = 1.0f / FPS;
    for (Case c : {Case{"Explode", shortLife, aim}, Case{"Impact_Explosion", shipLife, deck},
                   Case{"Ship_Explode", shipLife, deck}, Case{"Cannon_Fire", shortLife, 2.0f},
                   Case{"Water_Splash", shortLife, 0.0f}, Case{"Shell_Splash", shortLife, 0.0f}}) {
        SCOPED_TRACE(c.name);
        manager->StartParticle(c.name, {0.0f, c.height, 50.0f}, 0.0f, 0.0f);
        world.Frames(FPS / 2);
        Object* effect = nullptr;
        for (const auto& root : world.Scene().Roots())
            if (root->name == c.name && !root->IsBeingDestroyed()) effect = root.get();
        ASSERT_NE(effect, nullptr);
        auto systems = effect->GetComponentsInChildren<engine::ParticleSystem>(true);
        // Started with a life of 0 (kept for good), so what is left past the game's life shows; looked
        // at up to a tenth of a second before it (the copy shows a fixed step after the start).
        int popped = 0;
        for (int frame = FPS / 2; frame < static_cast<int>((c.life - 0.1f) * FPS); ++frame) {
            for (engine::ParticleSystem* system : systems) {
                const std::vector<engine::ParticleBatch::Particle> shown = system->DrawnParticles();
                const std::vector<glm::vec2> ages = system->ParticleAges();
                for (std::size_t i = 0; i < ages.size(); ++i) {
                    const bool lastFrame = ages[i].x + step >= ages[i].y;
                    if (lastFrame && shown[i].position.y > 0.05f && shown[i].colour.w > faded) {
                        if (popped++ == 0)
                            ADD_FAILURE() << system->GetObject().name << " particle dies at alpha " << shown[i].colour.w
                                          << ", " << shown[i].position.y << " above the sea";
                    }
                }
            }
            world.Frames(1);
        }
        int left = 0;
        for (engine::ParticleSystem* system : systems) left += system->ParticleCount();
        EXPECT_EQ(left, 0) << "particles still live " << c.life << " s after the start";
        EXPECT_EQ(popped, 0);
        world.Scene().Destroy(effect);
        world.Frames(1);
    }
}

// Visible after the delay, two fixed steps and the load; destroyed a lifetime plus a step later.
TEST_F(EffectFixture, DelayedRewardAppearsAndExpiresOnTime) {
    const double start = world.GameTime();
    manager->StartParticle("AddHP", glm::vec3(1.0f, 0.0f, 2.0f), 1.5f, 0.5f);
    ASSERT_GE(world.RunUntil([&] { return CountLive(world.Scene(), "AddHP") == 1; }, 2 * FPS), 0);
    // The lower limit is 0.5 + 2 * 0.02 = 0.54 s. The upper one adds four frames for loading,
    // about 0.607 s.
    const double shown = world.GameTime() - start;
    EXPECT_GE(shown, 0.5 + 2 * FIXED);
    EXPECT_LE(shown, 0.5 + 2 * FIXED + 4.0 / FPS) << "the load of a cached template takes a frame or two";
    const double placed = world.GameTime();
    ASSERT_GE(world.RunUntil([&] { return CountLive(world.Scene(), "AddHP") == 0; }, 4 * FPS), 0);
    // Measured from the frame in which the effect was first seen, so the result is only exact to a
    // frame. The accepted range is 1.52 s less one frame to 1.52 s plus two, about 1.503 to 1.553
    // s.
    const double lived = world.GameTime() - placed;
    EXPECT_GE(lived, 1.5 + FIXED - 1.0 / FPS);
    EXPECT_LE(lived, 1.5 + FIXED + 2.0 / FPS);
}

// The delay is zero, yet nothing appears in five seconds of frames at time scale 0: a request
// waits on game time, not on frames. It is kept rather than dropped, and shows once the scale is
// back at 1.
TEST_F(EffectFixture, PausedGameHoldsPendingEffects) {
    engine::Time::SetTimeScale(0.0f);
    manager->StartParticle("Explode", glm::vec3(0.0f), 2.0f, 0.0f);
    world.Frames(5 * FPS);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 0);
    engine::Time::SetTimeScale(1.0f);
    world.Frames(FPS / 2);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 1);
}

TEST_F(EffectFixture, MisspeltNameShowsNothingAndWarns) {
    engine::LogCapture log;
    // Comparing the number of roots catches a placeholder object of any name, which a count by
    // name would miss.
    const std::size_t before = world.Scene().Roots().size();
    manager->StartParticle("Explod", glm::vec3(0.0f), 2.0f, 0.0f);
    world.Frames(FPS);
    EXPECT_EQ(world.Scene().Roots().size(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "effect 'Prefabs/VFX/Explod' has no template; nothing shown"), 1)
        << log.All();
    manager->StartParticle("Explode", glm::vec3(0.0f), 2.0f, 0.0f);
    world.Frames(FPS / 2);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 1) << "the manager goes on";
}

// The point given with a parent is in world space. With the ship at x = 10, a point taken as local
// would end up at x = 20, not 10. The second form takes no point at all, and both effects become
// children of the ship.
TEST_F(EffectFixture, ParentFormsFollowTheirParent) {
    Object* ship = world.Scene().CreateObject("Ship");
    ship->SetPosition({10.0f, 0.0f, 0.0f});
    manager->StartParticle("Explode", glm::vec3(10.0f, 2.0f, 0.0f), 0.0f, ship);
    manager->StartParticle("Cannon_Fire", 0.0f, ship);
    world.Frames(FPS / 2);
    ASSERT_EQ(ship->ChildCount(), 2u);
    EXPECT_EQ(ship->Child(0)->Position(), glm::vec3(10.0f, 2.0f, 0.0f));
    world.Scene().Destroy(ship);
    world.Frames(2);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 0);
}

// A manager whose catalogue pools two copies of "Explode", one of "AddHP" and one of "Ship_Explode".
class PooledFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        manager->catalogue = {{"Explode", 2}, {"AddHP", 1}, {"Ship_Explode", 1}};
        ASSERT_GE(world.RunUntil([&] { return manager->CatalogueReady(); }, FPS), 0);
    }
    // Top-level objects of that name, showing (active) or idle (inactive).
    std::vector<Object*> Copies(const std::string& name, bool showing) {
        std::vector<Object*> found;
        for (const auto& root : world.Scene().Roots())
            if (root->name == name && !root->IsBeingDestroyed() && root->ActiveSelf() == showing)
                found.push_back(root.get());
        return found;
    }
};

TEST_F(PooledFixture, StartsShowPooledCopiesAndGiveThemBackHidden) {
    const std::size_t roots = world.Scene().Roots().size();
    const std::vector<Object*> idle = Copies("Explode", false);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_TRUE(Copies("Explode", true).empty()) << "the copies wait hidden";
    const glm::vec3 first{1.0f, 0.0f, 2.0f}, second{-4.0f, 0.0f, 9.0f};
    manager->StartParticle("Explode", first, 1.0f, 0.0f);
    manager->StartParticle("Explode", second, 1.0f, 0.0f);
    ASSERT_GE(world.RunUntil([&] { return Copies("Explode", true).size() == 2; }, FPS), 0);
    std::vector<Object*> shown = Copies("Explode", true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(world.Scene().Roots().size(), roots) << "nothing is made for a pooled start";
    EXPECT_TRUE(std::is_permutation(shown.begin(), shown.end(), idle.begin()));
    std::vector<glm::vec3> at{shown[0]->Position(), shown[1]->Position()};
    EXPECT_TRUE(std::is_permutation(at.begin(), at.end(), std::vector<glm::vec3>{first, second}.begin()));
    auto* system = shown[0]->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsAlive()) << "a shown copy plays from the start";
    world.Frames(FPS);
    EXPECT_TRUE(Copies("Explode", true).empty()) << "hidden once the lifetime is over";
    EXPECT_EQ(Copies("Explode", false).size(), 2u);
    EXPECT_EQ(system->ParticleCount(), 0) << "a hidden copy keeps no particles";
    // Handed out again: the same copies, playing again.
    manager->StartParticle("Explode", first, 1.0f, 0.0f);
    ASSERT_GE(world.RunUntil([&] { return Copies("Explode", true).size() == 1; }, FPS), 0);
    shown = Copies("Explode", true);
    EXPECT_NE(std::find(idle.begin(), idle.end(), shown[0]), idle.end());
    EXPECT_TRUE(shown[0]->GetComponentInChildren<engine::ParticleSystem>()->IsAlive());
    EXPECT_EQ(world.Scene().Roots().size(), roots);
}

TEST_F(PooledFixture, AStartBeyondThePoolMakesOneMoreCopyAndSaysSoOnce) {
    engine::LogCapture log;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) manager->StartParticle("Explode", glm::vec3(static_cast<float>(i)), 0.5f, 0.0f);
        world.Frames(FPS / 4);
        EXPECT_EQ(Copies("Explode", true).size(), 3u) << "round " << round;
        world.Frames(FPS);
        EXPECT_EQ(Copies("Explode", false).size(), 3u) << "the extra copy stays in the pool";
    }
    EXPECT_EQ(manager->Pool("Explode")->Made(), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "effect 'Explode': all 2 pooled copies are showing"), 1)
        << log.All();
}

// As the loading path: shown a fixed step after the delay, held while the game is paused, the
// rotation of the rotated form not kept by the next start.
TEST_F(PooledFixture, DelayPauseAndRotationActAsForALoadedEffect) {
    const double start = world.GameTime();
    manager->StartParticle("AddHP", glm::vec3(1.0f, 0.0f, 2.0f), 1.5f, 0.5f);
    ASSERT_GE(world.RunUntil([&] { return Copies("AddHP", true).size() == 1; }, 2 * FPS), 0);
    EXPECT_GE(world.GameTime() - start, 0.5 + FIXED);
    EXPECT_LE(world.GameTime() - start, 0.5 + FIXED + 2.0 / FPS);
    auto* popup = Copies("AddHP", true)[0]->GetComponent<engine::WorldPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsPlaying());
    const double placed = world.GameTime();
    ASSERT_GE(world.RunUntil([&] { return Copies("AddHP", true).empty(); }, 4 * FPS), 0);
    EXPECT_GE(world.GameTime() - placed, 1.5 - 1.0 / FPS);
    EXPECT_LE(world.GameTime() - placed, 1.5 + 2.0 / FPS);
    // Paused: the start waits; then the same pop-up plays again from its beginning.
    engine::Time::SetTimeScale(0.0f);
    manager->StartParticle("AddHP", glm::vec3(0.0f), 1.5f, 0.0f);
    world.Frames(2 * FPS);
    EXPECT_TRUE(Copies("AddHP", true).empty());
    engine::Time::SetTimeScale(1.0f);
    world.Frames(FPS / 4);
    ASSERT_EQ(Copies("AddHP", true).size(), 1u);
    EXPECT_TRUE(popup->IsPlaying());
    EXPECT_LT(popup->Elapsed(), 0.3f);
    // Rotated, then the plain form: the template's own rotation again.
    const glm::quat rest = Copies("Explode", false)[0]->Rotation();
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 2; ++i) manager->StartParticle("Explode", glm::vec3(0.0f), turned, 0.5f);
    world.Frames(FPS / 4);
    for (Object* copy : Copies("Explode", true)) EXPECT_NEAR(glm::dot(copy->Rotation(), turned), 1.0f, 1e-5f);
    world.Frames(FPS);
    for (int i = 0; i < 2; ++i) manager->StartParticle("Explode", glm::vec3(0.0f), 0.5f, 0.0f);
    world.Frames(FPS / 4);
    for (Object* copy : Copies("Explode", true)) EXPECT_NEAR(glm::dot(copy->Rotation(), rest), 1.0f, 1e-5f);
}

// A sinking ship's debris splashes where it lands; the copy handed out again starts with none of
// the first showing's points.
TEST_F(PooledFixture, APooledCopyForgetsItsLandingsWhenShownAgain) {
    manager->StartParticle("Ship_Explode", glm::vec3(0.0f, 2.0f, 0.0f), 3.0f, 0.0f);
    world.Frames(FPS / 4);
    ASSERT_EQ(Copies("Ship_Explode", true).size(), 1u);
    auto* landings = Copies("Ship_Explode", true)[0]->GetComponentInChildren<ParticleCollision>();
    ASSERT_NE(landings, nullptr);
    ASSERT_GE(world.RunUntil([&] { return !landings->pos.empty(); }, 3 * FPS), 0) << "the debris lands";
    ASSERT_GE(world.RunUntil([&] { return Copies("Ship_Explode", true).empty(); }, 4 * FPS), 0);
    manager->StartParticle("Ship_Explode", glm::vec3(0.0f, 2.0f, 0.0f), 3.0f, 0.0f);
    ASSERT_GE(world.RunUntil([&] { return Copies("Ship_Explode", true).size() == 1; }, FPS), 0);
    EXPECT_EQ(Copies("Ship_Explode", true)[0]->GetComponentInChildren<ParticleCollision>(), landings);
    EXPECT_TRUE(landings->pos.empty());
}

// Every effect the game starts by name is pooled in the catalogue the scenes embed: one left out
// would be loaded and instantiated in a battle frame.
TEST(EffectCatalogue, EveryEffectTheGameNamesIsPooled) {
    CoreTestWorld world{SALVO_SOURCE_ASSETS};
    Object* made = engine::Prefab::Instantiate("Prefabs/ParticleManager");
    ASSERT_NE(made, nullptr);
    auto* manager = made->GetComponent<ParticleManager>();
    ASSERT_NE(manager, nullptr);
    int effects = 0;
    for (const AssetNames::Entry& entry : AssetNames::Required()) {
        if (entry.path.rfind(Const::PARTICLE_PATH, 0) != 0) continue;
        ++effects;
        const std::string name = entry.path.substr(Const::PARTICLE_PATH.size());
        const auto listed = std::find_if(manager->catalogue.begin(), manager->catalogue.end(),
                                         [&](const ParticleManager::CatalogueEntry& e) { return e.effect == name; });
        ASSERT_NE(listed, manager->catalogue.end()) << name << " is not in Prefabs/ParticleManager's catalogue";
        EXPECT_GT(listed->pool, 0) << name;
    }
    EXPECT_GE(effects, 10);
}

TEST(EffectCatalogue, BadEntriesWarnAndThoseEffectsLoadAsBefore) {
    CoreTestWorld world{SALVO_SOURCE_ASSETS};
    auto* manager = world.Scene().CreateObject("ParticleManager")->AddComponent<ParticleManager>();
    manager->catalogue = {{"Explod", 2}, {"Explode", 0}, {"AddHP", 1}, {"AddHP", 1}};
    engine::LogCapture log;
    ASSERT_GE(world.RunUntil([&] { return manager->CatalogueReady(); }, FPS), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "effect catalogue: 'Explod' has no template"), 1) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "effect catalogue: 'Explode' has no pool size"), 1) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "effect catalogue: 'AddHP' is listed twice"), 1) << log.All();
    EXPECT_EQ(manager->Pool("Explode"), nullptr);
    ASSERT_NE(manager->Pool("AddHP"), nullptr);
    EXPECT_EQ(manager->Pool("AddHP")->Made(), 1);
    manager->StartParticle("Explode", glm::vec3(0.0f), 1.0f, 0.0f);
    world.Frames(FPS / 2);
    EXPECT_EQ(CountLive(world.Scene(), "Explode"), 1) << "an effect left out of the pools still shows";
}

// An emitter right above the sea whose burst lands within one step, at distinct points.
class SplashFixture : public EffectFixture {
protected:
    // Particles leave at 60 units a second from 0.5 above the sea. One fixed step of 0.02 s
    // carries them 1.2 units, so a burst lands within a single step. The radius spreads the
    // landing points and the fixed seed makes them repeatable. The object stays detached until the
    // system is set up, so it starts with these values.
    ParticleCollision* MakeEmitter(int burst, int cycles) {
        Object* host = world.Scene().CreateDetached("Debris");
        host->SetPosition({0.0f, 0.5f, 0.0f});
        auto* system = host->AddComponent<engine::ParticleSystem>();
        system->looping = false;
        system->duration = 2.0f;
        system->rateOverTime = 0.0f;
        system->burstCount = burst;
        system->burstCycles = cycles;
        system->burstInterval = 0.25f;
        system->startSpeed = {60.0f, 60.0f};
        system->startLifetime = {3.0f, 3.0f};
        system->direction = {0.0f, -1.0f, 0.0f};
        system->spreadAngle = 0.0f;
        system->shapeRadius = 0.2f;
        system->collideWithSea = true;
        system->randomSeed = 7;
        auto* splash = host->AddComponent<ParticleCollision>();
        world.Scene().Publish(host);
        return splash;
    }
};

// The limit is tested before a report, not within it: a report is taken whole while fewer than
// four points are stored. Three points leave room, so the next three are taken as well and the
// total is 6. With two per report, the total reaches 4 after the second and the third is ignored.
TEST_F(SplashFixture, FirstReportsSplashUntilFourPointsThenNever) {
    struct Case {
        const char* what;
        int burst;
        int cycles;
        int splashes;
    };
    const Case cases[] = {
        {"six points in the first report, six more later", 6, 2, 6},
        {"two points, then two, then two", 2, 3, 4},
        {"one point", 1, 1, 1},
        {"three points take reports still: three more", 3, 2, 6},
        {"one point per report: the fourth is the last", 1, 6, 4},
    };
    for (const Case& c : cases) {
        ParticleCollision* splash = MakeEmitter(c.burst, c.cycles);
        world.Frames(3 * FPS / 2);  // every burst has landed, no splash has expired
        EXPECT_EQ(splash->pos.size(), static_cast<std::size_t>(c.splashes)) << c.what;
        EXPECT_EQ(CountLive(world.Scene(), ParticleCollision::SPLASH_EFFECT), c.splashes) << c.what;
        // The emitter goes first, then the wait outlasts the splashes' 2 s, so the next case
        // counts from zero.
        world.Scene().Destroy(&splash->GetObject());
        world.Frames(3 * FPS);
        ASSERT_EQ(CountLive(world.Scene(), ParticleCollision::SPLASH_EFFECT), 0) << "splashes live 2 s";
    }
}

// Two stored points are below the limit of four, so the limit would let the repeated report
// through. Only the comparison with points already stored keeps the total at 2 instead of 4.
TEST_F(SplashFixture, SamePointReportedTwiceSplashesOnce) {
    ParticleCollision* splash = MakeEmitter(2, 1);
    ASSERT_GE(world.RunUntil([&] { return !splash->pos.empty(); }, FPS), 0);
    // The events of the last step stay readable: the same report again adds nothing.
    splash->OnParticleCollision(nullptr);
    world.Frames(FPS / 2);
    EXPECT_EQ(splash->pos.size(), 2u);
    EXPECT_EQ(CountLive(world.Scene(), ParticleCollision::SPLASH_EFFECT), 2);
}

}  // namespace
