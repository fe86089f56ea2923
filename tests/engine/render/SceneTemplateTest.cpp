// Renderer and engine components as template data: asset kinds, field tables, primitive meshes,
// material files, and what the asset check makes of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateChecker.h"
#include "engine/data/TemplateKind.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/assets/MaterialFile.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/assets/RenderAssetKinds.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/RenderComponents.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/SceneSettings.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// A store in a fresh folder that each test fills with the files it needs.
class SceneTemplates : public ::testing::Test {
protected:
    // Order matters here: the folder exists before the store is opened on it, and the component
    // types are in the registry before the template kind is registered with it. The render
    // settings are reset because SceneSettings components write to them.
    SceneTemplates() {
        fs::create_directories(root);
        EngineComponents::Register(registry);
        RenderComponents::Register(registry);
        RenderComponents::Register(registry);  // a second call changes nothing
        store = std::make_unique<ResourceStore>(root);
        TemplateKind::Register(*store, registry);
        RenderAssetKinds::Register(*store);
        RenderSettings::Current().Reset();
    }
    // The store is released before its folder is deleted. The engine, being a member, is destroyed
    // only after this body has run.
    ~SceneTemplates() override {
        store.reset();
        fs::remove_all(root);
        RenderSettings::Current().Reset();
    }

    // Creates missing parent folders, so tests can write to nested paths directly. The stream is a
    // temporary that closes at the end of its statement, so the file is complete before a test
    // loads it.
    void Write(const std::string& relative, const std::string& text) {
        fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Takes the path without its extension, as the store does. A template that fails to load gives
    // null, which callers assert on before using the object.
    Object* Instantiate(const std::string& path) {
        auto source = Prefab::Load(*store, path);
        return source ? Prefab::Instantiate(engine.GetScene(), *source) : nullptr;
    }

    // The process id and the test name keep parallel runs out of each other's folders. A
    // parameterised test has a slash in its name, so its root is a nested folder.
    fs::path root = fs::temp_directory_path() / ("salvo-scene-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ComponentRegistry registry;
    std::unique_ptr<ResourceStore> store;
    Engine engine;
};

// Sets both a colour and a named float, so a test can see that the two survive the copy into a
// renderer.
const char* RED = R"({"shader": "lit", "colour": "#ff0000", "floats": {"wrap": 0.5}})";

TEST_F(SceneTemplates, MeshRenderersGetTheirMeshByPrimitiveNameOrAssetAndOwnMaterials) {
    Write("Materials/Red.mat.json", RED);
    Write("Meshes/Tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Both children name the same material but take their meshes from different sources, a
    // built-in primitive and a file. One template thus shows sharing and copying side by side.
    Write("Prefabs/Ship.json", R"({"name": "Ship", "children": [
        {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Primitive/Box", "material": "Materials/Red"}}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Meshes/Tri", "material": "Materials/Red"}}]}]})");
    Object* ship = Instantiate("Prefabs/Ship");
    ASSERT_NE(ship, nullptr);
    auto* a = ship->Find("A")->GetComponent<MeshRenderer>();
    auto* b = ship->Find("B")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a->mesh && b->mesh && a->material && b->material);
    EXPECT_EQ(a->mesh, PrimitiveMeshes::Get("Primitive/Box")) << "primitives are shared";
    EXPECT_EQ(b->mesh->Data().TriangleCount(), 1u);
    // A mesh from a file is named by its asset path without the extension.
    EXPECT_EQ(b->mesh->Name(), "Meshes/Tri");
    EXPECT_EQ(a->material->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a->material->GetFloat("wrap"), 0.5f);
    EXPECT_NE(a->material, b->material) << "each renderer owns a copy";
    // Writes through one renderer's copy, then loads the material again to show that the store's
    // cached one was not touched.
    a->material->colour = glm::vec4(0, 1, 0, 1);
    EXPECT_EQ(store->Load<Material>("Materials/Red")->colour, glm::vec4(1, 0, 0, 1)) << "the store's stays as loaded";
}

TEST_F(SceneTemplates, EveryRendererFieldCanBeSetFromATemplate) {
    Write("Materials/Red.mat.json", RED);
    // The values are chosen to be told apart from one another, and they cover the JSON forms a
    // field can take: numbers, flags, text, vectors, lists of points, asset paths, and colours as
    // hex or as numbers.
    Write("Prefabs/All.json", R"({"name": "All", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 45, "nearClip": 0.5, "farClip": 300}},
        {"type": "LineRenderer", "fields": {"points": [[0, 0, 0], [1, 2, 3]], "useWorldSpace": false,
            "startWidth": 0.2, "endWidth": 0.4, "startColour": "#ff000080", "material": "Materials/Red"}},
        {"type": "ParticleSystem", "fields": {"playOnAwake": false, "burstCount": 12, "startSpeed": [2, 3],
            "gravityModifier": 1.5, "collideWithSea": true, "collisionMessage": "Splash", "material": "Materials/Red"}},
        {"type": "Light", "fields": {"colour": [1, 0.5, 0], "intensity": 0.8}},
        {"type": "SphereVolume", "fields": {"radius": 2.5, "center": [0, 1, 0]}},
        {"type": "BoxVolume", "fields": {"size": [2, 1, 4], "enabled": false}}]})");
    Object* all = Instantiate("Prefabs/All");
    ASSERT_NE(all, nullptr);
    auto* camera = all->GetComponent<Camera>();
    EXPECT_EQ(camera->fieldOfView, 45.0f);
    EXPECT_EQ(camera->farClip, 300.0f);
    auto* line = all->GetComponent<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(1, 2, 3));
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->endWidth, 0.4f);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(line->startColour.w, 128.0f / 255.0f, 1e-6f);
    ASSERT_NE(line->material, nullptr);
    auto* particles = all->GetComponent<ParticleSystem>();
    // Instantiating has already placed the object in the scene, so this shows that the field was
    // set in time to stop automatic play.
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_EQ(particles->burstCount, 12);
    EXPECT_EQ(particles->startSpeed, glm::vec2(2, 3));
    EXPECT_TRUE(particles->collideWithSea);
    EXPECT_EQ(particles->collisionMessage, "Splash");
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(all->GetComponent<Light>()->colour, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(all->GetComponent<SphereVolume>()->radius, 2.5f);
    EXPECT_EQ(all->GetComponent<SphereVolume>()->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(all->GetComponent<BoxVolume>()->size, glm::vec3(2, 1, 4));
    // The enabled flag is set through the same field table as the component's own fields, and
    // GetComponent still finds a disabled component.
    EXPECT_FALSE(all->GetComponent<BoxVolume>()->enabled);
}

TEST_F(SceneTemplates, SceneSettingsFromTheSceneTemplateSetTheLook) {
    Write("Materials/Sky.mat.json", R"({"shader": "sky", "colours": {"topColour": "#0000ff"}})");
    Write("Scenes/Main.json", R"({"name": "Main", "components": [{"type": "SceneSettings", "fields": {
        "skybox": "Materials/Sky", "fog": true, "fogMode": "EXPONENTIAL_SQUARED", "fogColour": "#808080",
        "lightDirection": [0, -1, 1], "gravity": [0, -20, 0]}}]})");
    // The returned object isn't needed: waking the component during instantiation is what writes
    // the settings checked below.
    ASSERT_NE(Instantiate("Scenes/Main"), nullptr);
    const RenderSettings& settings = RenderSettings::Current();
    ASSERT_NE(settings.skybox, nullptr);
    EXPECT_EQ(settings.skybox->shader, ShaderKind::SKY);
    EXPECT_EQ(settings.skybox->GetColour("topColour"), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(settings.fog.mode, FogMode::EXPONENTIAL_SQUARED);
    EXPECT_NEAR(settings.fog.colour.x, 128.0f / 255.0f, 1e-6f);
    // Stored just as the template gives it. This vector's length is the square root of 2, so
    // normalising it here would fail the comparison.
    EXPECT_EQ(settings.light.direction, glm::vec3(0, -1, 1));
    EXPECT_EQ(engine.GetPhysics().gravity, glm::vec3(0, -20, 0));
}

// One broken MeshRenderer: a label for the test's name, the raw JSON for its fields, and a piece
// of text the warning has to contain.
struct BadField {
    const char* name;
    const char* fields;
    const char* reason;
};

// SceneTemplates already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class SceneTemplateErrors : public SceneTemplates, public ::testing::WithParamInterface<BadField> {};

TEST_P(SceneTemplateErrors, FailTheLoadNamingTheField) {
    // Splices the case's JSON object in as the value of "fields"; the closing text then ends the
    // component, the list and the template.
    Write("Prefabs/Bad.json", std::string(R"({"name": "Bad", "components": [{"type": "MeshRenderer", "fields": )") +
                                  GetParam().fields + "}]}");
    LogCapture log;
    EXPECT_EQ(Prefab::Load(*store, "Prefabs/Bad"), nullptr);
    // One bad field refuses the whole template, with a single warning that gives the path to the
    // field inside the JSON. Component 0 is the only one in the template.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "/components/0/fields/"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, GetParam().reason), 1) << log.All();
}

// The cases are a name missing from the primitives, a number where a path belongs, a path that
// climbs out of the asset folder, and a key the component doesn't have. The lambda turns each
// label into a test name, so labels keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SceneTemplateErrors,
                         ::testing::Values(BadField{"unknown_primitive", R"({"mesh": "Primitive/Torus"})",
                                                    "unknown primitive"},
                                           BadField{"mesh_not_a_path", R"({"mesh": 3})", "asset path"},
                                           BadField{"material_escapes", R"({"material": "../Secrets"})", "'..'"},
                                           BadField{"unknown_field", R"({"colour": "#fff"})", "colour"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTemplates, AMissingMaterialIsAWarningAndDrawsNothing) {
    Write("Prefabs/Ship.json", R"({"name": "Ship", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Primitive/Sphere", "material": "Materials/Nowhere"}}]})");
    LogCapture log;
    Object* ship = Instantiate("Prefabs/Ship");
    ASSERT_NE(ship, nullptr);
    // Unlike a malformed field, a well-formed path to a file that isn't there doesn't refuse the
    // template. The object is created with a null material, and the frame builder skips such a
    // renderer.
    EXPECT_EQ(ship->GetComponent<MeshRenderer>()->material, nullptr);
    // Asks for at least one warning, so it doesn't matter if the path is reported more than once.
    EXPECT_GE(log.Count(LogLevel::WARNING, "Materials/Nowhere"), 1);
}

TEST_F(SceneTemplates, TheAssetCheckLooksForFilesButNotForPrimitives) {
    Write("Materials/Red.mat.json", RED);
    Write("Prefabs/Good.json", R"({"name": "Good", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Primitive/Capsule", "material": "Materials/Red"}}]})");
    Write("Prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Meshes/Missing", "material": "Materials/Red"}}]})");
    // Works on the folder and the registry alone; nothing is instantiated.
    TemplateChecker::Report report = TemplateChecker::CheckFolder(root, registry);
    // The folder holds three JSON files, but the material is not counted as a template.
    EXPECT_EQ(report.templates, 2);
    ASSERT_EQ(report.errors.size(), 1u);
    // The message has to name both the template at fault and the asset it asks for, so that it can
    // be acted on. Good.json adds no error although no file stands behind Primitive/Capsule.
    EXPECT_NE(report.errors[0].find("Prefabs/Broken.json"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("Meshes/Missing"), std::string::npos) << report.errors[0];
}

TEST_F(SceneTemplates, MaterialTexturesAndMeshesLoadThroughTheStore) {
    // Width and height differ, so a swapped pair would show up in the width check below.
    Bitmap dot = Bitmap::Filled(4, 2, {255, 0, 0, 255});
    ASSERT_TRUE(dot.SavePng((root / "Dot.png").string()));
    Write("Materials/Dotted.mat.json", R"({"shader": "unlit", "blend": "additive", "texture": "Dot",
        "textureScale": [2, 0.5], "textureOffset": [0.25, 0]})");
    auto material = store->Load<Material>("Materials/Dotted");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->mainTexture, nullptr);
    EXPECT_EQ(material->mainTexture->Width(), 4);
    // Materials are copied for each renderer, but the texture they point to is one shared object.
    EXPECT_EQ(material->mainTexture, store->Load<Texture>("Dot")) << "textures are shared through the store's cache";
    EXPECT_EQ(material->mainTextureScale, glm::vec2(2, 0.5f));
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.25f, 0));
    EXPECT_EQ(material->blend, BlendMode::ADDITIVE);
    EXPECT_EQ(material->name, "Materials/Dotted");

    // A file with only a comment has no triangles. The load is refused with a warning instead of
    // handing out an empty mesh.
    Write("Meshes/Empty.obj", "# nothing\n");
    LogCapture log;
    EXPECT_EQ(store->Load<Mesh>("Meshes/Empty"), nullptr);
    EXPECT_GE(log.Count(LogLevel::WARNING, "Meshes/Empty"), 1);
}

// One material text and the result expected of it; a refusal is matched by a fragment of its
// message.
struct MaterialCase {
    const char* name;
    const char* text;
    const char* error;  // empty: the file is accepted
};

class MaterialFiles : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialFiles, AcceptOrRefuseWithAReason) {
    std::string error;
    // Parses straight from text, with no files involved: none of the cases names a texture, so
    // nothing has to be loaded.
    auto material = MaterialFile::Parse(GetParam().text, "Materials/Case", nullptr, error);
    if (std::string(GetParam().error).empty()) {
        // The parser's message is printed on failure, which shows why a text meant to be valid was
        // refused.
        EXPECT_NE(material, nullptr) << error;
    } else {
        EXPECT_EQ(material, nullptr);
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    }
}

// The accepted texts show that every key is optional, that a key starting with // passes as a
// note, and that renderOrder may be negative. The refused ones show that unknown keys are errors,
// so a misspelt "color" can't go unnoticed, that renderOrder has to be whole, and that a colour
// needs more than two numbers. Messages name the key, with nested ones written as
// floats/waveHeight.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialFiles,
    ::testing::Values(
        MaterialCase{"everything",
                     R"({"// note": "x", "name": "N", "shader": "sea", "blend": "alpha", "colour": [0, 0.5, 1],
            "emission": "#102030", "fog": false, "doubleSided": true, "renderOrder": -2,
            "floats": {"waveHeight": 0.4}, "colours": {"crestColour": [1, 1, 1, 0.5]}})",
                     ""},
        MaterialCase{"empty_object", "{}", ""}, MaterialCase{"not_json", "{shader: lit", "parse"},
        MaterialCase{"not_an_object", "[1, 2]", "one JSON object"},
        MaterialCase{"unknown_key", R"({"color": "#ffffff"})", "unknown key \"color\""},
        MaterialCase{"unknown_shader", R"({"shader": "toon"})", "shader: expected"},
        MaterialCase{"bad_hex", R"({"colour": "#ff00zz"})", "colour: expected"},
        MaterialCase{"short_colour", R"({"colour": [1, 0]})", "colour: expected"},
        MaterialCase{"float_not_number", R"({"floats": {"waveHeight": "high"}})", "floats/waveHeight"},
        MaterialCase{"render_order_fraction", R"({"renderOrder": 1.5})", "renderOrder"},
        MaterialCase{"scale_three_numbers", R"({"textureScale": [1, 2, 3]})", "textureScale"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialColours, HexDigitsMapToUnitChannels) {
    glm::vec4 colour{0.0f};
    // ff is 255 and gives 1, 80 is 128 and gives 128 / 255, 00 gives 0. Six digits leave alpha at
    // 1.
    ASSERT_TRUE(MaterialFile::ParseColour("#ff8000", colour));
    EXPECT_EQ(colour, glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // With eight digits the last pair is alpha, here 128 / 255.
    ASSERT_TRUE(MaterialFile::ParseColour("#00000080", colour));
    EXPECT_EQ(colour.w, 128.0f / 255.0f);
    // Refused for lacking the leading #; the next one has it but carries four digits.
    EXPECT_FALSE(MaterialFile::ParseColour("ff8000", colour));
    EXPECT_FALSE(MaterialFile::ParseColour("#ff80", colour));
}

TEST(PrimitiveMeshNames, KnownNamesBuildOnceAndOthersAreNone) {
    for (const char* name : {"Box", "Plane", "Cylinder", "Cone", "Sphere", "Capsule", "DensePlane"}) {
        std::string path = std::string("Primitive/") + name;
        auto mesh = PrimitiveMeshes::Get(path);
        ASSERT_NE(mesh, nullptr) << path;
        EXPECT_FALSE(mesh->Data().IsEmpty()) << path;
        EXPECT_EQ(mesh->Name(), path);
        // The same pointer comes back on the second call, which is what lets renderers share a
        // primitive.
        EXPECT_EQ(PrimitiveMeshes::Get(path), mesh) << "built once";
    }
    EXPECT_EQ(PrimitiveMeshes::Get("Primitive/Torus"), nullptr);
    EXPECT_EQ(PrimitiveMeshes::Get("Box"), nullptr) << "only under the Primitive/ prefix";
    // IsPrimitivePath judges the form of the path alone, while IsKnown also needs the name to
    // exist. Keeping them apart lets a wrong name be reported as an unknown primitive instead of a
    // missing file.
    EXPECT_TRUE(PrimitiveMeshes::IsPrimitivePath("Primitive/Torus"));
    EXPECT_FALSE(PrimitiveMeshes::IsKnown("Primitive/Torus"));
}

}  // namespace
}  // namespace engine
