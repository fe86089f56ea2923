// What effects need from a particle system beyond plain emission: keyed colour, alpha, size and
// speed over the life, bursts at set times and staggered parts of one effect template, sprite-sheet
// frames, streaks along the velocity and local-space simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/scene/ParticleSystem.h"

namespace engine {
namespace {

// One row of the key table: t is the time at which the keys are read and expected is the value
// there. The label goes into the trace, so a failing row names itself.
struct CurveCase {
    std::string label;
    std::vector<ParticleCurveKey> keys;
    float t;
    float expected;
};

// Checks Evaluate on number keys first and on colour keys after. The number rows are written in
// time order, while the colour keys are not and go through Sort before they are read.
TEST(ParticleKeysTest, KeysReadAsStraightLinesFlatOutsideTheirRange) {
    // The fade rises from 0 to 1 over the first quarter and falls back to 0 over the rest. Both
    // 0.125 and 0.625 are the middle of their segment, so each reads 0.5.
    const std::vector<ParticleCurveKey> fade = {{0.0f, 0.0f}, {0.25f, 1.0f}, {1.0f, 0.0f}};
    const std::vector<CurveCase> cases = {
        {"empty: the fallback", {}, 0.5f, 7.0f},
        {"one key holds everywhere", {{0.5f, 3.0f}}, 0.0f, 3.0f},
        {"before the first key", {{0.2f, 2.0f}, {0.8f, 4.0f}}, 0.1f, 2.0f},
        {"after the last key", {{0.2f, 2.0f}, {0.8f, 4.0f}}, 0.9f, 4.0f},
        {"rising segment", fade, 0.125f, 0.5f},
        {"at a middle key", fade, 0.25f, 1.0f},
        {"falling segment", fade, 0.625f, 0.5f},
        {"two keys at one time: a step", {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}, 0.75f, 1.0f},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The fallback 7 is no keyed row's expected value, so a fallback returned by mistake shows
        // up as a failure.
        EXPECT_NEAR(ParticleKeys::Evaluate(c.keys, c.t, 7.0f), c.expected, 1e-6f);
    }
    // The later key stands first here. Once sorted, time 0.5 is halfway from opaque red to
    // transparent blue, which gives 0.5 in red, blue and alpha.
    std::vector<ParticleColourKey> colours = {{1.0f, {0, 0, 1, 0}}, {0.0f, {1, 0, 0, 1}}};
    ParticleKeys::Sort(colours);
    glm::vec4 mid = ParticleKeys::Evaluate(colours, 0.5f, glm::vec4(9.0f));
    EXPECT_NEAR(mid.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.z, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-6f);
}

// One system on its own object, stepped straight through Simulate; one particle, no random spread.
class ParticleEffects : public ::testing::Test {
protected:
    // Builds the effect detached, so a test can still set fields before Wake publishes it. Each
    // call points object and system at a new effect, and Wake, Step and Drawn then work on that
    // latest one only.
    ParticleSystem& Make() {
        object = engine.GetScene().CreateDetached("Effect");
        system = object->AddComponent<ParticleSystem>();
        // A fixed seed makes whatever is still drawn at random the same in each run.
        system->randomSeed = 3;
        // With no steady emission and no start on waking, the particles a test counts are the ones
        // it asked for through Emit.
        system->rateOverTime = 0;
        system->playOnAwake = false;
        // Equal ends leave nothing to chance in a range. With a life of exactly 1 s, an age in
        // seconds is also the fraction of life at which keys are read.
        system->startLifetime = {1, 1};
        system->startSpeed = {0, 0};
        system->spreadAngle = 0;
        system->material = std::make_shared<Material>();
        return *system;
    }
    void Wake() { engine.GetScene().Publish(object); }
    // Calls Simulate directly instead of running engine frames, so the step length is exactly the
    // one the test gives.
    void Step(int steps, float dt) {
        for (int i = 0; i < steps; ++i) system->Simulate(dt);
    }
    // Reads particles back through Submit, so it returns what would be drawn, which can be fewer
    // than are alive. The default camera view is used, and the list is returned by value because
    // the frame ends with this call.
    std::vector<ParticleBatch::Particle> Drawn() {
        RenderFrame frame;
        system->Submit(frame, CameraView{});
        if (frame.particles.empty()) return {};
        return frame.particles[0].batch->particles;
    }

    Engine engine;
    Object* object = nullptr;
    ParticleSystem* system = nullptr;
};

// Colour keys give the red, green and blue, alpha keys scale the opacity and size keys multiply
// the start size. All three are read at the same fraction of life.
TEST_F(ParticleEffects, ColourAlphaAndSizeFollowTheirKeysOverTheLife) {
    ParticleSystem& p = Make();
    p.startSize = {2, 2};
    p.startColour = {0, 1, 0, 1};  // ignored: colour keys replace start and end colours
    p.colourKeys = {{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0.5f, 0, 1}}, {1.0f, {0.2f, 0.2f, 0.2f, 1}}};
    p.alphaKeys = {{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.0f}};
    // No Sort call follows in this test, so the system itself has to order the keys before it
    // reads them.
    p.sizeKeys = {{1.0f, 3.0f}, {0.0f, 0.5f}};  // out of order on purpose
    Wake();
    p.Play();
    p.Emit(1);
    struct Sample {
        float age;
        glm::vec4 colour;
        float size;
    };
    // At 0.1 the colour is a fifth of the way from white to orange, the alpha is 0.1 / 0.2 = 0.5
    // and the size factor is 0.5 + 2.5 x 0.1 = 0.75. At 0.5 the alpha has fallen by 0.3 / 0.8 to
    // 0.625, and at 0.75 the colour is halfway between its last two keys.
    const std::vector<Sample> samples = {
        {0.1f, {1, 0.9f, 0.8f, 0.5f}, 2 * 0.75f},
        {0.5f, {1, 0.5f, 0, 0.625f}, 2 * 1.75f},
        {0.75f, {0.6f, 0.35f, 0.1f, 0.3125f}, 2 * 2.375f},
    };
    float age = 0.0f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.age);
        // Advances by the difference to the next sample, so the steps are 0.1, 0.4 and 0.25 s. One
        // large step is enough, since these values depend on the age alone and not on how it was
        // reached.
        Step(1, s.age - age);
        age = s.age;
        auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(drawn[0].colour[k], s.colour[k], 1e-4f) << "channel " << k;
        EXPECT_NEAR(drawn[0].size, s.size, 1e-4f);
    }
}

// The speed factor applies to the launch velocity, while the velocity gained from gravity builds
// up apart from it. Key times are fractions of life: 0.25 of a 4 s life is 1 s.
TEST_F(ParticleEffects, SpeedKeysScaleTheLaunchButNotWhatGravityAdds) {
    ParticleSystem& p = Make();
    p.direction = {0, 0, 1};
    p.startSpeed = {10, 10};
    p.startLifetime = {4, 4};
    p.gravityModifier = 1.0f;
    p.speedKeys = {{0.0f, 1.0f}, {0.25f, 0.0f}};  // stopped after 1 s of a 4 s life
    Wake();
    // A round gravity with a modifier of 1 keeps the expected fall easy to work out by hand.
    engine.GetPhysics().gravity = {0, -10, 0};
    p.Emit(1);
    Step(20, 0.1f);  // 2 s
    // The checked at() throws if no particle is left, so a lost particle fails here instead of
    // reading past the end.
    glm::vec3 at = p.ParticlePositions().at(0);
    // Forward: 10 x 0.1 x (0.9 + 0.8 + ... + 0) over the first second (the factor at each step's
    // end), nothing after it; without keys it would be 20.
    EXPECT_NEAR(at.z, 4.5f, 1e-3f);
    // Down: the same semi-implicit fall as without keys, 10 x 0.01 x (1 + ... + 20) = 21.
    EXPECT_NEAR(at.y, -21.0f, 1e-3f);
}

// Follows one JSON template through the parser and Prefab::Instantiate to two live systems, then
// steps both side by side to compare when their bursts fire.
TEST_F(ParticleEffects, BurstsAtSetTimesAndStaggeredPartsOfOneEffectTemplate) {
    ComponentRegistry registry;
    // The parser finds component types by name through this registry, so the type used in the JSON
    // has to be registered before parsing.
    registry.Register<ParticleSystem>();
    TemplateSource source;
    source.path = "Prefabs/VFX/Test";
    source.registry = &registry;
    TemplateError error;
    // The 9 s life outlasts the 1.5 s timeline, so no particle dies and each count is the total
    // emitted so far. The second Flash burst repeats three times, 0.2 s apart, which adds 6 to the
    // first 4.
    auto effect = TemplateParser::Parse(R"({"name": "Test", "children": [
        {"name": "Flash", "components": [{"type": "ParticleSystem", "fields": {
            "looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": [9, 9],
            "bursts": [{"time": 0, "count": 4}, {"time": 0.5, "count": 2, "cycles": 3, "interval": 0.2}]}}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": {
            "looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": [9, 9], "startDelay": 0.35,
            "bursts": [{"count": 5}]}}]}]})",
                                        source, error);
    ASSERT_NE(effect, nullptr) << error.Message();
    Object* root = Prefab::Instantiate(engine.GetScene(), *effect);
    auto* flash = root->Find("Flash")->GetComponent<ParticleSystem>();
    auto* smoke = root->Find("Smoke")->GetComponent<ParticleSystem>();
    // Play is not called on either part. The template leaves playOnAwake unset, and instantiating
    // it is enough to start them.
    ASSERT_TRUE(flash->IsPlaying() && smoke->IsPlaying());
    struct Expect {
        float at;  // seconds after Play, stepped in 0.05 s steps
        int flash;
        int smoke;
    };
    // Flash: 4 at 0, 2 each at 0.5, 0.7, 0.9. Smoke: 5 at 0.35 (its delay).
    const std::vector<Expect> timeline = {{0.05f, 4, 0}, {0.3f, 4, 0},  {0.4f, 4, 5},
                                          {0.55f, 6, 5}, {0.75f, 8, 5}, {1.5f, 10, 5}};
    // Kept outside the loop, so each row continues the same run instead of starting again from
    // zero.
    int steps = 0;
    for (const Expect& e : timeline) {
        SCOPED_TRACE(e.at);
        // The small margin keeps float rounding from adding a step: the row at 0.3 s is reached
        // after exactly 6 steps. Rows that expect a new burst lie at least one step after it, so
        // rounding does not decide whether it has fired.
        for (; static_cast<float>(steps) * 0.05f < e.at - 1e-4f; ++steps) {
            flash->Simulate(0.05f);
            smoke->Simulate(0.05f);
        }
        // The last row lies past the 1 s duration, so a total still at 10 also shows that a system
        // that does not loop does not fire its bursts again.
        EXPECT_EQ(flash->ParticleCount(), e.flash);
        EXPECT_EQ(smoke->ParticleCount(), e.smoke);
    }
}

// The copy constructor lists every field by hand: a field left out of it is lost by every clone.
TEST_F(ParticleEffects, ACloneKeepsEveryFieldATemplateSet) {
    ComponentRegistry registry;
    registry.Register<ParticleSystem>();
    TemplateSource source;
    source.registry = &registry;
    TemplateError error;
    // Every value here should differ from the field's default. A field left at its default would
    // compare equal even if the copy constructor dropped it, so a new field needs an entry of its
    // own in this template.
    auto effect = TemplateParser::Parse(R"({"components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": false, "looping": false, "duration": 2, "startDelay": 0.5, "maxParticles": 9, "worldSpace": false,
        "useUnscaledTime": true, "startLifetime": [2, 3], "startSpeed": [1, 2], "startSize": [3, 4],
        "startRotation": [5, 6], "rotationSpeed": [7, 8], "startColour": "#102030", "endColour": "#405060",
        "sizeOverLifetime": [2, 0.5], "colourKeys": [{"time": 0.5, "colour": "#FF0000"}],
        "alphaKeys": [{"time": 0.2, "value": 0.3}], "sizeKeys": [{"time": 0.4, "value": 2}],
        "speedKeys": [{"time": 0.6, "value": 0.1}], "gravityModifier": -0.5, "drag": 0.25, "sheetColumns": 4,
        "sheetRows": 2, "frameFirst": 1, "frameLast": 3, "frameCycles": 2, "stretch": 0.1, "nearFade": [0.2, 0.6],
        "direction": [1, 0, 0],
        "spreadAngle": 33, "shapeRadius": 1.5, "rateOverTime": 4, "burstCount": 3, "burstTime": 0.1,
        "burstCycles": 2, "burstInterval": 0.3, "bursts": [{"time": 0.7, "count": 5, "cycles": 2, "interval": 0.1}],
        "collideWithSea": true, "seaLevel": -1, "collideWithVolumes": true, "killOnCollision": false,
        "bounce": 0.6, "collisionMessage": "Splash", "randomSeed": 42}}]})",
                                        source, error);
    ASSERT_NE(effect, nullptr) << error.Message();
    Object* root = Prefab::Instantiate(engine.GetScene(), *effect);
    Object* copy = engine.GetScene().Clone(*root);
    // Dumping through the field table compares all the listed fields at once, without naming them
    // here. A new member has to be in that table to be covered.
    const FieldTable& fields = ParticleSystem::Fields();
    std::string original = fields.DumpText(*root->GetComponent<ParticleSystem>());
    EXPECT_EQ(fields.DumpText(*copy->GetComponent<ParticleSystem>()), original);
    // Without this check, a template that set nothing would pass, since two default systems also
    // dump the same text.
    EXPECT_NE(original, fields.DumpText(ParticleSystem{})) << "the template set the fields";
}

// Frames are numbered row by row from the top left, while v grows upward. In a sheet of 4 by 2,
// frame 5 is the second column of the bottom row: u from 0.25 to 0.5 and v from 0 to 0.5.
TEST_F(ParticleEffects, SheetFramesPlayOverTheLifeOrHoldOneDrawnAtBirth) {
    ParticleSystem& p = Make();
    p.sheetColumns = 4;
    p.sheetRows = 2;
    p.frameFirst = 4;
    p.frameLast = 7;  // the bottom row
    // One cycle plays the range once over the life. Zero, used further down, holds a single frame
    // picked at birth.
    p.frameCycles = 1;
    Wake();
    p.Emit(1);
    struct FrameCase {
        float age;
        glm::vec4 uv;
    };
    // The range has 4 frames, so the frame is 4 plus the whole part of age x 4: 0.1 gives 4, 0.3
    // gives 5 and 0.8 gives 7.
    const std::vector<FrameCase> frames = {
        {0.1f, {0.0f, 0.0f, 0.25f, 0.5f}},  // frame 4: first of the bottom row
        {0.3f, {0.25f, 0.0f, 0.5f, 0.5f}},  // frame 5
        {0.8f, {0.75f, 0.0f, 1.0f, 0.5f}},  // frame 7
    };
    float age = 0.0f;
    for (const FrameCase& f : frames) {
        SCOPED_TRACE(f.age);
        Step(1, f.age - age);
        age = f.age;
        auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(drawn[0].uv[k], f.uv[k], 1e-6f);
    }

    // Removes the particle of the first half, so the lists below hold only the 40 new ones.
    p.Clear();
    p.frameFirst = 0;
    p.frameLast = 3;  // the top row
    p.frameCycles = 0;
    // With 40 draws from 4 frames, the chance of missing one is below 1 in 10,000, and the fixed
    // seed makes the outcome repeatable.
    p.Emit(40);
    auto atBirth = Drawn();
    // A playing sheet would have moved on by two frames after 0.6 s, so an unchanged rectangle
    // shows that the frame is held. The 1 s life keeps all particles alive, so the two lists can
    // be compared index by index.
    Step(1, 0.6f);
    auto later = Drawn();
    ASSERT_EQ(later.size(), atBirth.size());
    // Left edges are exact quarters, so equal columns give equal floats and the set counts
    // distinct frames.
    std::set<float> columns;
    for (std::size_t i = 0; i < later.size(); ++i) {
        EXPECT_EQ(later[i].uv, atBirth[i].uv) << "a held frame does not change with age";
        EXPECT_FLOAT_EQ(later[i].uv.y, 0.5f) << "top row";
        columns.insert(later[i].uv.x);
    }
    EXPECT_EQ(columns.size(), 4u) << "every frame of the range is drawn";
}

// The particle is emitted and moved first, and only then is its object shifted and turned. This
// separates the two modes, which look alike as long as the object stands still at the origin.
TEST_F(ParticleEffects, LocalSpaceParticlesMoveWithTheirObjectWorldSpaceOnesStay) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem& p = Make();
        p.worldSpace = world;
        p.direction = {0, 0, 1};
        p.startSpeed = {1, 1};
        p.startLifetime = {10, 10};
        Wake();
        p.Emit(1);
        Step(1, 1.0f);  // one unit along the object's forward
        object->SetPosition({5, 0, 0});
        // A quarter turn about y takes +z to +x. The local particle, 1 unit ahead of its object,
        // is therefore read at (6, 0, 0), while the world one is still at (0, 0, 1).
        object->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        glm::vec3 at = p.ParticlePositions().at(0);
        glm::vec3 expected = world ? glm::vec3(0, 0, 1) : glm::vec3(5, 0, 0) + object->Rotation() * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-4f);
        // The second step checks the velocity as well as the position: the local particle now
        // travels along +x to (7, 0, 0).
        Step(1, 1.0f);
        glm::vec3 next = p.ParticlePositions().at(0);
        glm::vec3 heading = world ? glm::vec3(0, 0, 1) : object->Rotation() * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(next - at, heading), 0.0f, 1e-4f) << "local particles turn with the object";
    }
}

// The launch is 4 along the object's own +z, and the quarter turn makes that +x in the world. The
// batch has to carry the turned velocity, because the quads are built in world space.
TEST_F(ParticleEffects, StretchedParticlesCarryTheirWorldVelocity) {
    ParticleSystem& p = Make();
    p.worldSpace = false;
    p.direction = {0, 0, 1};
    p.startSpeed = {4, 4};
    p.stretch = 0.5f;
    object->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Wake();
    p.Emit(1);
    Step(1, 0.1f);
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(glm::distance(drawn[0].velocity, glm::vec3(4, 0, 0)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(drawn[0].stretch, 0.5f);
}

// A puff that fills much of the view fades out and then is not drawn at all; one behind the camera
// or too faint to show is never drawn. The camera looks down +z with a 60 degree view, so a quad
// 2 units tall fills a quarter of the view's height 6.93 units out and half of it 3.46 units out.
TEST_F(ParticleEffects, PuffsFillingTheViewFadeOutAndUnseenOnesAreNotDrawn) {
    // One puff at a given distance, with the number of particles expected in the frame and their
    // opacity. The alpha is compared only when something is drawn.
    struct Case {
        const char* label;
        float depth;
        glm::vec2 nearFade;
        int drawn;
        float alpha;
    };
    // The fade's start and end are shares of the view's height. At distance d the view is 2 x d x
    // tan 30 degrees tall, so at 4.6188 it is 5.333 and the puff covers 2 / 5.333 = 0.375 of it.
    // That is midway between 0.25 and 0.5, hence an alpha of 0.5.
    const glm::vec2 quarterToHalf{0.25f, 0.5f};
    for (const Case& c : {Case{"far: untouched", 10.0f, quarterToHalf, 1, 1.0f},
                          Case{"on the fade's start", 6.9282f, quarterToHalf, 1, 1.0f},
                          Case{"a third of the view: half faded", 4.6188f, quarterToHalf, 1, 0.5f},
                          Case{"over half the view: not drawn", 3.0f, quarterToHalf, 0, 0.0f},
                          Case{"no fade asked for", 3.0f, {0.0f, 0.0f}, 1, 1.0f},
                          Case{"behind the camera", -5.0f, quarterToHalf, 0, 0.0f}}) {
        SCOPED_TRACE(c.label);
        ParticleSystem& p = Make();
        p.startSize = {2, 2};
        p.nearFade = c.nearFade;
        object->SetPosition({0.0f, 0.0f, c.depth});
        Wake();
        p.Emit(1);
        CameraView camera;
        camera.fieldOfView = 60.0f;
        // Submits only this case's system to a frame of its own, so puffs from earlier cases do
        // not enter the count.
        RenderFrame frame;
        p.Submit(frame, camera);
        const int drawn = frame.particles.empty() ? 0 : static_cast<int>(frame.particles[0].batch->particles.size());
        ASSERT_EQ(drawn, c.drawn);
        if (drawn) {
            EXPECT_NEAR(frame.particles[0].batch->particles[0].colour.w, c.alpha, 1e-3f);
        }
        EXPECT_EQ(p.DrawnParticles().size(), 1u) << "the particle lives on";
    }
    // Smoke faded in from nothing is not drawn at birth, and is once it shows.
    ParticleSystem& p = Make();
    // Over the 1 s life the alpha equals the age: 0 at birth, when nothing is submitted, and 0.5
    // after the step below.
    p.alphaKeys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    object->SetPosition({0.0f, 0.0f, 10.0f});
    Wake();
    p.Emit(1);
    EXPECT_TRUE(Drawn().empty());
    Step(1, 0.5f);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_NEAR(Drawn()[0].colour.w, 0.5f, 1e-4f);
}

// The stretch uses only the velocity across the view. The spark's full speed is about 6.71, but 6
// of it shows, so its quad is 0.2 + 6 x 0.5 = 3.2 long and not 3.55.
TEST(ParticleBatchStretch, AStretchedQuadLiesAlongTheOnScreenVelocity) {
    CameraView camera;  // at the origin looking down +z
    ParticleBatch batch;
    ParticleBatch::Particle spark;
    spark.position = {0, 0, 10};
    spark.size = 0.2f;
    spark.velocity = {6, 0, 3};  // the part toward the camera's axis does not show
    spark.stretch = 0.5f;
    ParticleBatch::Particle headOn = spark;
    // The on-screen part of this velocity is zero and has no direction, so the quad must fall back
    // to its unstretched shape.
    headOn.velocity = {0, 0, -5};  // straight at the camera: nothing to stretch along
    batch.particles = {spark, headOn};
    MeshData quads;
    batch.BuildQuads(camera, quads);
    ASSERT_EQ(quads.vertices.size(), 8u);
    // Measures how far one quad reaches along an axis. It relies on four vertices per particle in
    // the batch's order: first is 0 for the spark and 4 for the head-on one, and first / 4 is the
    // particle itself.
    auto extent = [&](int first, const glm::vec3& axis) {
        float lo = 1e9f, hi = -1e9f;
        for (int k = first; k < first + 4; ++k) {
            float d = glm::dot(quads.vertices[k].position - batch.particles[first / 4].position, axis);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return hi - lo;
    };
    EXPECT_NEAR(extent(0, {1, 0, 0}), 0.2f + 6.0f * 0.5f, 1e-4f) << "size + on-screen speed x stretch";
    EXPECT_NEAR(extent(0, {0, 1, 0}), 0.2f, 1e-4f);
    EXPECT_NEAR(extent(4, {1, 0, 0}), 0.2f, 1e-4f) << "head-on: a plain square";
    EXPECT_NEAR(extent(4, {0, 1, 0}), 0.2f, 1e-4f);
}

// The rectangle is stored as left, bottom, right, top. Collecting the corners in a set makes the
// check independent of the order in which the vertices are written.
TEST(ParticleBatchStretch, QuadsSpanTheirUvRectangle) {
    ParticleBatch batch;
    ParticleBatch::Particle p;
    p.uv = {0.25f, 0.5f, 0.5f, 1.0f};
    batch.particles = {p};
    MeshData quads;
    batch.BuildQuads(CameraView{}, quads);
    ASSERT_EQ(quads.vertices.size(), 4u);
    std::set<std::pair<float, float>> corners;
    for (const Vertex& v : quads.vertices) corners.insert({v.uv.x, v.uv.y});
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{0.25f, 0.5f}, {0.25f, 1.0f}, {0.5f, 0.5f}, {0.5f, 1.0f}}));
}

}  // namespace
}  // namespace engine
