/*
 * Checks how a scene becomes a RenderFrame. Tests place objects with mesh, line, particle, camera
 * or light components in an engine's scene, let RenderFrameBuilder gather them and then compare
 * the frame's lists, camera, light and sky. The screen and the render settings are shared by the
 * whole process, so the fixture resets them around each test. Settings must be in place before
 * Build, since the frame takes what it finds at that moment. The last two tests build no frame and
 * check the line renderer's point list and the application's focus events directly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Primitives.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/RenderWarmUp.h"
#include "engine/render/scene/SceneSettings.h"

namespace engine {
namespace {

// A running engine with a clean screen and render settings, and helpers to place renderers.
class SceneRender : public ::testing::Test {
protected:
    // The members are built before this body runs, so the engine already exists when the shared
    // screen and settings are reset.
    SceneRender() {
        Device::Instance().Reset();
        RenderSettings::Current().Reset();
    }
    // Leaves the shared state clean for the next test. The body runs before the members are
    // destroyed, so the engine is still alive during the reset.
    ~SceneRender() override {
        Device::Instance().Reset();
        RenderSettings::Current().Reset();
    }

    Scene& GetScene() { return engine.GetScene(); }

    // Gives each renderer a material of its own but the same box mesh. Tests can therefore tell
    // draws apart by comparing material pointers. Without a parent, the object stands at the top
    // of the scene.
    MeshRenderer* AddMesh(const std::string& name, Object* parent = nullptr) {
        Object* object = GetScene().CreateObject(name, parent);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = box;
        renderer->material = std::make_shared<Material>();
        return renderer;
    }
    Camera* AddCamera(const std::string& name, const std::string& tag = "") {
        Object* object = GetScene().CreateObject(name);
        object->tag = tag;
        return object->AddComponent<Camera>();
    }
    // Returns a fresh frame each time but keeps using the same builder, so HadCamera answers for
    // the latest call. The mesh entries point at the scene's own meshes and materials, so those
    // have to outlive the frame.
    RenderFrame Build() {
        RenderFrame frame;
        builder.Build(engine, frame);
        return frame;
    }

    Engine engine;
    RenderFrameBuilder builder;
    std::shared_ptr<const Mesh> box = std::make_shared<Mesh>(Primitives::Box(), "box");
};

// Each left-out renderer fails exactly one condition: its object is inactive, its parent is
// inactive, it is disabled, or it lacks a material or a mesh. Only Shown and its child remain.
TEST_F(SceneRender, DrawsOnlyActiveEnabledRenderersThatHaveWhatTheyNeed) {
    MeshRenderer* shown = AddMesh("Shown");
    AddMesh("Hidden")->GetObject().SetActive(false);
    Object* folder = GetScene().CreateObject("Inactive Folder");
    AddMesh("Under Inactive", folder);
    // The folder is switched off after the mesh was put under it, and the mesh's own object stays
    // active itself. Being left out therefore comes from the parent.
    folder->SetActive(false);
    AddMesh("Disabled")->SetEnabled(false);
    AddMesh("No Material")->material.reset();
    AddMesh("No Mesh")->mesh.reset();
    MeshRenderer* child = AddMesh("Child", &shown->GetObject());

    RenderFrame frame = Build();
    ASSERT_EQ(frame.meshes.size(), 2u);
    EXPECT_EQ(frame.meshes[0].material, shown->material.get()) << "hierarchy order: parent first";
    EXPECT_EQ(frame.meshes[1].material, child->material.get());
    EXPECT_EQ(frame.meshes[0].mesh, box.get());
}

// The warm-up asked for under a root takes every renderer there, shown or not (pooled shells, hidden
// effects), once: the next frame built carries them, the one after nothing.
TEST_F(SceneRender, AWarmUpTakesEveryRendererUnderItsRootOnceShownOrNot) {
    // Four renderers under this stage are expected: a shown one, an inactive one, a disabled one
    // and a particle system. The mesh outside the stage and the destroyed one must not appear.
    Object* stage = GetScene().CreateObject("Stage");
    MeshRenderer* shown = AddMesh("Shown", stage);
    MeshRenderer* pooled = AddMesh("Pooled", stage);
    pooled->GetObject().SetActive(false);
    MeshRenderer* disabled = AddMesh("Disabled", stage);
    disabled->SetEnabled(false);
    Object* effect = GetScene().CreateObject("Smoke", stage);
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->material = std::make_shared<Material>();
    AddMesh("Elsewhere");
    GetScene().Destroy(&AddMesh("Gone", stage)->GetObject());  // being destroyed: not drawn again
    // The request is not handed to the builder. It waits until the next Build takes it, which is
    // why the second Build at the end finds nothing.
    RenderWarmUp::Request(*stage);

    RenderFrame frame = Build();
    ASSERT_EQ(frame.warmUp.size(), 4u);
    // The entries come in the order in which the objects were added under the stage, so each index
    // can be matched to one material.
    EXPECT_EQ(frame.warmUp[0].material.get(), shown->material.get());
    EXPECT_EQ(frame.warmUp[1].material.get(), pooled->material.get());
    EXPECT_EQ(frame.warmUp[2].material.get(), disabled->material.get());
    EXPECT_EQ(frame.warmUp[0].mesh.get(), box.get());
    EXPECT_EQ(frame.warmUp[3].material.get(), particles->material.get());
    EXPECT_EQ(frame.warmUp[3].mesh, nullptr) << "particles draw from a stream, not a mesh";
    // The two ordinary draws are Shown and Elsewhere. The pooled and disabled meshes are warmed up
    // but still not drawn.
    EXPECT_EQ(frame.meshes.size(), 2u) << "the frame's own draws are unchanged";
    EXPECT_TRUE(Build().warmUp.empty());
}

// The child's place has to come from the whole chain. The parent at (1, 2, 3) is turned to face
// +x, so the child's 2 units forward end at (3, 2, 3).
TEST_F(SceneRender, MeshModelIsTheObjectsWorldPlacement) {
    MeshRenderer* parentRenderer = AddMesh("Parent");
    Object& parent = parentRenderer->GetObject();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    MeshRenderer* child = AddMesh("Child", &parent);
    child->GetObject().SetLocalPosition({0, 0, 2});
    child->GetObject().SetLocalScale({2, 2, 2});

    RenderFrame frame = Build();
    ASSERT_EQ(frame.meshes.size(), 2u);
    // A w of 1 makes this a point, so the translation counts and the result is the child's origin
    // in the world.
    glm::vec3 origin = glm::vec3(frame.meshes[1].model * glm::vec4(0, 0, 0, 1));
    // Yawed 90 degrees, the parent's forward is +x: the child sits 2 along it.
    EXPECT_NEAR(origin.x, 3.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 2.0f, 1e-4f);
    EXPECT_NEAR(origin.z, 3.0f, 1e-4f);
    // A w of 0 drops the translation and leaves rotation and scale. The parent is unscaled, so the
    // length is the child's own scale of 2.
    glm::vec3 unitX = glm::vec3(frame.meshes[1].model * glm::vec4(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(unitX), 2.0f, 1e-4f) << "scale is part of the model";
}

// Each kind has one object with something to draw and one without: a line of three points beside
// one of a single point, and a system with 7 particles beside an empty one.
TEST_F(SceneRender, LinesAndParticlesJoinTheFrameWhenTheyHaveSomethingToDraw) {
    auto* line = GetScene().CreateObject("Arc")->AddComponent<LineRenderer>();
    line->material = std::make_shared<Material>();
    line->SetPositions(std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 1}, {0, 0, 2}});
    auto* stub = GetScene().CreateObject("Stub")->AddComponent<LineRenderer>();
    stub->material = std::make_shared<Material>();
    stub->SetPositions(std::vector<glm::vec3>{{0, 0, 0}});
    auto* sparks = GetScene().CreateObject("Sparks")->AddComponent<ParticleSystem>();
    sparks->material = std::make_shared<Material>();
    sparks->playOnAwake = false;
    // Emit adds particles at once, without Play and without a simulated step.
    sparks->Emit(7);
    // This system keeps its default emission, but no engine frame runs before Build, so it has had
    // no time to emit.
    auto* idle = GetScene().CreateObject("Idle")->AddComponent<ParticleSystem>();
    idle->material = std::make_shared<Material>();

    RenderFrame frame = Build();
    ASSERT_EQ(frame.lines.size(), 1u) << "one point is no line";
    EXPECT_EQ(frame.lines[0].line->points.size(), 3u);
    EXPECT_EQ(frame.lines[0].material, line->material.get());
    ASSERT_EQ(frame.particles.size(), 1u) << "a system with no live particle draws nothing";
    EXPECT_EQ(frame.particles[0].batch->particles.size(), 7u);
}

// Passes one frame to the builder twice, which the Build helper cannot do because it makes a new
// frame per call. Lists that were not emptied first would hold the box twice.
TEST_F(SceneRender, FramesReuseTheirListsWithoutRepeatingDraws) {
    AddMesh("Box");
    RenderFrame frame;
    builder.Build(engine, frame);
    builder.Build(engine, frame);
    EXPECT_EQ(frame.meshes.size(), 1u);
}

// With the object at x = 10, the local point (0, 0, 5) has to reach the frame as (10, 0, 5).
TEST_F(SceneRender, LocalSpaceLinesFollowTheirObject) {
    Object* object = GetScene().CreateObject("Arc");
    object->SetPosition({10, 0, 0});
    auto* line = object->AddComponent<LineRenderer>();
    line->material = std::make_shared<Material>();
    line->useWorldSpace = false;
    line->SetPositions(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 5}});

    RenderFrame frame = Build();
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.lines[0].line->points[0], glm::vec3(10, 0, 0));
    EXPECT_EQ(frame.lines[0].line->points[1], glm::vec3(10, 0, 5));
    // If the conversion wrote into the renderer's own points, the offset would be added again with
    // each frame, giving x = 20 on the second one.
    EXPECT_EQ(line->points[1], glm::vec3(0, 0, 5)) << "the renderer's own points stay local";
}

// The tagged camera is created second, so picking it cannot be explained by order. The different x
// positions tell which camera the frame took.
TEST_F(SceneRender, TheMainCameraIsTheTaggedOneElseTheFirstActive) {
    Camera* first = AddCamera("First");
    first->GetObject().SetPosition({1, 0, 0});
    Camera* tagged = AddCamera("Tagged", "MainCamera");
    tagged->GetObject().SetPosition({2, 0, 0});
    tagged->fieldOfView = 40;

    RenderFrame frame = Build();
    EXPECT_TRUE(builder.HadCamera());
    EXPECT_EQ(frame.camera.position, glm::vec3(2, 0, 0));
    EXPECT_EQ(frame.camera.fieldOfView, 40.0f);

    // With the tagged camera out, the choice falls back to the first active one, although that one
    // carries no tag.
    tagged->SetEnabled(false);
    frame = Build();
    EXPECT_EQ(frame.camera.position, glm::vec3(1, 0, 0)) << "a disabled camera is not the main one";
}

// The aspect is width over height and is worked out anew in each Build. A lowered resolution of
// 300 by 400 gives 0.75, and a later change of display size replaces that shape again.
TEST_F(SceneRender, CameraAspectFollowsTheScreensRenderResolution) {
    AddCamera("Camera", "MainCamera");
    Screen& screen = Device::Instance().screen;
    screen.SetDisplaySize(540, 1170);
    EXPECT_FLOAT_EQ(Build().camera.aspect, 540.0f / 1170.0f);
    screen.SetResolution(300, 400, true);
    EXPECT_FLOAT_EQ(Build().camera.aspect, 0.75f) << "the lowered resolution's shape, read every frame";
    screen.SetDisplaySize(1600, 900);
    EXPECT_FLOAT_EQ(Build().camera.aspect, 1600.0f / 900.0f);
}

// The builder reports that no camera was found but still fills in the aspect, here 1000 / 500 = 2.
TEST_F(SceneRender, WithoutACameraTheFrameStillHasTheScreensAspect) {
    Device::Instance().screen.SetDisplaySize(1000, 500);
    RenderFrame frame = Build();
    EXPECT_FALSE(builder.HadCamera());
    EXPECT_FLOAT_EQ(frame.camera.aspect, 2.0f);
}

TEST_F(SceneRender, SkyFogClearColourAndTimeComeFromTheSettingsAndTheClock) {
    RenderSettings& settings = RenderSettings::Current();
    settings.skybox = std::make_shared<Material>();
    settings.skybox->shader = ShaderKind::SKY;
    settings.fog.enabled = true;
    settings.fog.end = 99.0f;
    settings.clearColour = {0.1f, 0.2f, 0.3f, 1.0f};
    // Thirty frames bring the clock to 0.5 s, so each one advances it by a sixtieth of a second.
    engine.RunFrames(30);

    RenderFrame frame = Build();
    EXPECT_EQ(frame.sky, settings.skybox.get());
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.end, 99.0f);
    EXPECT_EQ(frame.clearColour, settings.clearColour);
    EXPECT_NEAR(frame.time, 0.5f, 1e-4f);

    // The settings still hold the same material. Changing its shader kind alone is enough to take
    // it out of the frame.
    settings.skybox->shader = ShaderKind::LIT;
    EXPECT_EQ(Build().sky, nullptr) << "only a sky material can be the background";
}

// An enabled light replaces the direction, colour and intensity from the settings, but not the
// ambient part.
TEST_F(SceneRender, AnEnabledLightIsTheSunAndTheFrameFollowsIt) {
    RenderSettings::Current().light.ambient = {0.3f, 0.3f, 0.3f};
    Object* sunObject = GetScene().CreateObject("Sun");
    // A pitch of 90 degrees turns the forward axis from +z to -y, which is the direction expected
    // in the frame.
    sunObject->SetEulerAngles({90, 0, 0});  // pointing straight down
    auto* sun = sunObject->AddComponent<Light>();
    sun->colour = {1, 0, 0, 1};
    sun->intensity = 2;

    RenderFrame frame = Build();
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.light.colour, glm::vec3(1, 0, 0));
    EXPECT_EQ(frame.light.intensity, 2.0f);
    EXPECT_EQ(frame.light.ambient, glm::vec3(0.3f)) << "ambient stays the scene's";

    // Without an enabled light, the frame goes back to the direction held in the render settings.
    sun->SetEnabled(false);
    EXPECT_EQ(Build().light.direction, RenderSettings::Current().light.direction);
}

// The object is built detached so that all fields are set before Publish wakes the component,
// because waking is when the values are written to the render settings and to physics.
TEST_F(SceneRender, SceneSettingsWriteTheLookAndGravityWhenTheyWake) {
    Object* object = GetScene().CreateDetached("Settings");
    auto* settings = object->AddComponent<SceneSettings>();
    settings->skybox = std::make_shared<Material>();
    settings->skybox->shader = ShaderKind::SKY;
    settings->skybox->SetColour("topColour", {0, 0, 1, 1});
    settings->fog = true;
    settings->fogMode = FogMode::EXPONENTIAL;
    settings->fogDensity = 0.02f;
    settings->lightDirection = {0, -1, 0};
    settings->ambient = {0.2f, 0.25f, 0.3f, 1};
    settings->gravity = {0, -3, 0};
    GetScene().Publish(object);

    const RenderSettings& current = RenderSettings::Current();
    // The pointer is dereferenced below, so a missing skybox has to stop the test here.
    ASSERT_NE(current.skybox, nullptr);
    EXPECT_NE(current.skybox, settings->skybox) << "the settings keep their own copy";
    // The stored material is a different object, so this shows that its colours were copied along
    // with it.
    EXPECT_EQ(current.skybox->GetColour("topColour"), glm::vec4(0, 0, 1, 1));
    EXPECT_TRUE(current.fog.enabled);
    EXPECT_EQ(current.fog.mode, FogMode::EXPONENTIAL);
    EXPECT_EQ(current.fog.density, 0.02f);
    EXPECT_EQ(current.light.direction, glm::vec3(0, -1, 0));
    // The component holds the ambient colour with four channels, but the light takes only the
    // first three.
    EXPECT_EQ(current.light.ambient, glm::vec3(0.2f, 0.25f, 0.3f));
    EXPECT_EQ(engine.GetPhysics().gravity, glm::vec3(0, -3, 0));
}

// Changes the clone's colour and expects the original to stay red, which would fail if both
// pointed at one material. The mesh is held as const, so sharing it cannot let one renderer alter
// the other's shape.
TEST_F(SceneRender, ClonedRenderersOwnTheirMaterials) {
    MeshRenderer* original = AddMesh("Original");
    original->material->colour = {1, 0, 0, 1};
    Object* copy = GetScene().Clone(original->GetObject());
    auto* cloned = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned->material, nullptr);
    EXPECT_NE(cloned->material, original->material);
    cloned->material->colour = {0, 1, 0, 1};
    EXPECT_EQ(original->material->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(cloned->mesh, original->mesh) << "meshes are shared";
}

// Resizing and indexed writes follow fixed rules: growing from 3 to 5 fills the new places with
// the last point, and a negative count is taken as zero.
TEST(LineRendererPositions, CountAndIndexedWritesBehaveLikeAnArray) {
    Engine engine;
    auto* line = engine.GetScene().CreateObject("Arc")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line->PositionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), glm::vec3(1, 2, 3));
    line->SetPositionCount(5);
    EXPECT_EQ(line->GetPosition(4), glm::vec3(1, 2, 3)) << "growing repeats the last point";
    line->SetPositionCount(-1);
    EXPECT_EQ(line->PositionCount(), 0);

    // Capturing starts just before the write, so the count covers this one call. With no points
    // left, index 0 is already out of range: the write only logs a warning and does not grow the
    // list.
    LogCapture log;
    line->SetPosition(0, {1, 1, 1});
    EXPECT_EQ(log.Count(LogLevel::WARNING, "outside"), 1);
    EXPECT_EQ(line->PositionCount(), 0);
}

// The application starts focused. Of the first four calls only two change the state, so the
// listener hears one loss and one gain, and the counters agree.
TEST(ApplicationFocus, ChangesAreCountedAndHeardOnceEach) {
    Application application;
    std::vector<bool> heard;
    int id = application.AddFocusListener([&](bool focus) { heard.push_back(focus); });
    application.SetFocus(true);  // already focused: no change
    application.SetFocus(false);
    application.SetFocus(false);
    application.SetFocus(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(application.FocusLostCount(), 1u);
    EXPECT_EQ(application.FocusGainedCount(), 1u);
    // After removal, the next loss still changes the application's state, but the list of heard
    // changes stays at two.
    application.RemoveFocusListener(id);
    application.SetFocus(false);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(application.HasFocus());
}

}  // namespace
}  // namespace engine
