// The real salvo binary drawing the showcase scene with SDL's offscreen driver (a real OpenGL
// context, no display needed): the screenshot must show the sky, the sun, the sea and a lit mesh
// where the scene's own camera puts them, so a blank, black or misplaced frame fails.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Bitmap.h"
#include "engine/render/CameraView.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 1170;

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// Mesa keeps allocations until exit that a leak check would blame on the child.
ChildRun RunSalvo(const std::string& args) {
    std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") +
                          SALVO_BIN + " " + args + " 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

engine::Bitmap LoadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return engine::Bitmap::Decode(span, file.string());
}

const Json* FindObject(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const Json& child : node["children"])
            if (const Json* found = FindObject(child, name)) return found;
    return nullptr;
}

glm::vec3 Vec3(const Json& node, const char* key, glm::vec3 fallback) {
    if (!node.contains(key)) return fallback;
    const Json& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The scene file's placements, turned into world rotations by the engine's own Euler rule.
class Showcase {
public:
    Showcase() {
        std::ifstream in(fs::path(SALVO_SOURCE_DIR) / "assets/Scenes/Showcase.json");
        scene = Json::parse(in, nullptr, false);
    }
    bool Ok() const { return !scene.is_discarded() && Find("Main Camera") && Find("Sun") && Find("Target"); }
    const Json* Find(const std::string& name) const { return FindObject(scene, name); }

    glm::quat Rotation(const std::string& name) const {
        engine::Object* probe = engine.GetScene().CreateObject("probe");
        probe->SetLocalEulerAngles(Vec3(*Find(name), "rotation", glm::vec3(0.0f)));
        return probe->Rotation();
    }
    engine::CameraView Camera() const {
        const Json& node = *Find("Main Camera");
        engine::CameraView view;
        view.aspect = static_cast<float>(WIDTH) / HEIGHT;
        view.position = Vec3(node, "position", glm::vec3(0.0f));
        view.rotation = Rotation("Main Camera");
        for (const Json& component : node.value("components", Json::array()))
            if (component.value("type", "") == "Camera" && component.contains("fields"))
                view.fieldOfView = component["fields"].value("fieldOfView", 60.0f);
        return view;
    }
    glm::ivec2 Pixel(const glm::vec3& world) const {
        engine::ScreenPoint p = Camera().WorldToScreenPoint(world, WIDTH, HEIGHT);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

private:
    Json scene;
    mutable engine::Engine engine;
};

// Channels as numbers, so failures print them as such.
glm::ivec3 ColourAt(const engine::Bitmap& shot, const glm::ivec2& at) { return glm::ivec3(shot.At(at.x, at.y)); }

std::string Describe(const glm::ivec3& c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

class RenderTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("salvo-render-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Common() const {
        return " --window 540x1170 --fixed-dt 0.0333333 --data-dir " + (dir / "data").string() + " --screenshot " +
               (dir / "shot.png").string();
    }
};

TEST_F(RenderTest, ShowcaseShowsSkySunSeaAndALitMeshWhereTheCameraPutsThem) {
    Showcase showcase;
    ASSERT_TRUE(showcase.Ok()) << "assets/Scenes/Showcase.json lacks the camera, the sun or the target";
    ChildRun run = RunSalvo("--scene Scenes/Showcase --frames 45" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << "the showcase loads cleanly:\n" << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << "the showcase runs cleanly:\n" << run.output;
    engine::Bitmap shot = LoadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, WIDTH);
    ASSERT_EQ(shot.height, HEIGHT);

    glm::ivec3 sky = ColourAt(shot, {WIDTH / 2, HEIGHT - 20});
    EXPECT_GT(sky.z, 150) << "sky " << Describe(sky);
    EXPECT_GT(sky.z, sky.x + 40) << "sky " << Describe(sky);

    glm::vec3 sunWay = showcase.Rotation("Sun") * glm::vec3(0, 0, -1);  // back along the light
    glm::ivec2 sunAt = showcase.Pixel(showcase.Camera().position + sunWay * 500.0f);
    ASSERT_TRUE(sunAt.x > 0 && sunAt.x < WIDTH && sunAt.y > 0 && sunAt.y < HEIGHT) << "the sun is in view";
    glm::ivec3 sun = ColourAt(shot, sunAt);
    EXPECT_GT(std::min({sun.x, sun.y, sun.z}), 200) << "sun " << Describe(sun) << " at " << sunAt.x << "," << sunAt.y;

    glm::ivec2 seaAt = showcase.Pixel({4.5f, 0.0f, 6.0f});
    glm::ivec3 sea = ColourAt(shot, seaAt);
    EXPECT_GT(sea.z, sea.x + 60) << "sea " << Describe(sea) << " at " << seaAt.x << "," << seaAt.y;
    EXPECT_GT(sea.z, 90) << "sea " << Describe(sea);

    glm::ivec2 targetAt = showcase.Pixel(Vec3(*showcase.Find("Target"), "position", glm::vec3(0.0f)));
    glm::ivec3 target = ColourAt(shot, targetAt);
    EXPECT_GT(target.x, 90) << "lit red target " << Describe(target) << " at " << targetAt.x << "," << targetAt.y;
    EXPECT_GT(target.x, target.y + 50) << "lit red target " << Describe(target);
    EXPECT_GT(target.x, target.z + 50) << "lit red target " << Describe(target);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < HEIGHT; y += 7)
        for (int x = 0; x < WIDTH; x += 7) {
            glm::u8vec4 c = shot.At(x, y);
            colours.insert(c.x << 16 | c.y << 8 | c.z);
        }
    EXPECT_GT(colours.size(), 500u) << "a real picture has many colours";
}

TEST_F(RenderTest, TheSameFramesGiveTheSamePicture) {
    ASSERT_EQ(RunSalvo("--scene Scenes/Showcase --frames 20" + Common()).exitCode, 0);
    fs::rename(dir / "shot.png", dir / "first.png");
    ASSERT_EQ(RunSalvo("--scene Scenes/Showcase --frames 20" + Common()).exitCode, 0);
    engine::Bitmap first = LoadPng(dir / "first.png");
    engine::Bitmap second = LoadPng(dir / "shot.png");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(first.pixels == second.pixels) << "--fixed-dt makes waves and particles reproducible";
}

TEST_F(RenderTest, AMissingSceneIsAWarningAndAnEmptyFrame) {
    ChildRun run = RunSalvo("--scene Scenes/Nowhere --frames 3" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Scenes/Nowhere"), std::string::npos) << run.output;
    engine::Bitmap shot = LoadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, WIDTH);
    glm::ivec3 a = ColourAt(shot, {10, 10}), b = ColourAt(shot, {WIDTH - 10, HEIGHT - 10});
    EXPECT_EQ(a, b) << "nothing but the clear colour: " << Describe(a) << " and " << Describe(b);
    EXPECT_GT(a.x + a.y + a.z, 0) << "not black";
}

}  // namespace
