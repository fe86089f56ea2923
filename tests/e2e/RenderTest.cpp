// The real salvo binary drawing the showcase scene with SDL's offscreen driver (a real OpenGL
// context, no display needed): the screenshot must show the sky, the sun, the sea and a lit mesh
// where the scene's own camera puts them, so a blank, black or misplaced frame fails; and the UI
// pass on top of it, a panel in its sprite's colours and label ink where the layout puts them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/vector_relational.hpp>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/Bitmap.h"
#include "engine/render/CameraView.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/text/Text.h"

#include "SalvoProcess.h"
#include "ShowcaseLayout.h"

namespace {

using e2e::ChildRun;
using e2e::ColourAt;
using e2e::Describe;
using e2e::LoadPng;
using e2e::ReadFile;
using e2e::ShowcaseLayout;

namespace fs = std::filesystem;
using Json = nlohmann::json;

using e2e::HEIGHT;
using e2e::WIDTH;

// Depth-first search that tests the node before its children, so with duplicate names the first in
// file order wins. The result points into the tree passed in and is valid only while that tree
// lives unchanged. The node must be a JSON object, since value() throws on other kinds.
const Json* FindObject(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const Json& child : node["children"])
            if (const Json* found = FindObject(child, name)) return found;
    return nullptr;
}

// An absent key gives the fallback; a present one must hold at least three numbers, as its length
// is not checked.
glm::vec3 Vec3(const Json& node, const char* key, glm::vec3 fallback) {
    if (!node.contains(key)) return fallback;
    const Json& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The scene file's placements, turned into world rotations by the engine's own Euler rule.
class Showcase {
public:
    Showcase() {
        // With exceptions turned off, a missing or malformed file leaves a discarded value in
        // scene instead of throwing, and Ok() reports it.
        std::ifstream in(fs::path(SALVO_SOURCE_DIR) / "assets/Scenes/Showcase.json");
        scene = Json::parse(in, nullptr, false);
    }
    // The discarded check has to come first: FindObject calls value(), which throws on a discarded
    // document. The other methods dereference what Find() returns, so a test must assert Ok()
    // before using them.
    bool Ok() const { return !scene.is_discarded() && Find("Main Camera") && Find("Sun") && Find("Target"); }
    const Json* Find(const std::string& name) const { return FindObject(scene, name); }

    glm::quat Rotation(const std::string& name) const {
        // Every call adds another probe to the private engine's scene, which is why engine is
        // mutable in this const method. Only the node's own rotation is read from the file, so the
        // result is a world rotation just for an object without a rotated parent.
        engine::Object* probe = engine.GetScene().CreateObject("probe");
        probe->SetLocalEulerAngles(Vec3(*Find(name), "rotation", glm::vec3(0.0f)));
        return probe->Rotation();
    }
    engine::CameraView Camera() const {
        const Json& node = *Find("Main Camera");
        engine::CameraView view;
        // The cast keeps this from being an integer division, which for a 540 by 1170 window would
        // give 0.
        view.aspect = static_cast<float>(WIDTH) / HEIGHT;
        view.position = Vec3(node, "position", glm::vec3(0.0f));
        view.rotation = Rotation("Main Camera");
        // A Camera component without the field gives 60; with no such component, or one without
        // fields, the view keeps its own default.
        for (const Json& component : node.value("components", Json::array()))
            if (component.value("type", "") == "Camera" && component.contains("fields"))
                view.fieldOfView = component["fields"].value("fieldOfView", 60.0f);
        return view;
    }
    // Casting drops the fraction, so 270.8 becomes column 270. Nothing is clamped: a point outside
    // the view gives coordinates outside the picture, and the caller has to check them where that
    // can happen.
    glm::ivec2 Pixel(const glm::vec3& world) const {
        engine::ScreenPoint p = Camera().WorldToScreenPoint(world, WIDTH, HEIGHT);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

private:
    Json scene;
    mutable engine::Engine engine;
};

// Appends the screen rectangles of all descendants, but not of the object itself; otherwise the
// panel would count as covering its whole area and leave no bare spot.
void CollectRects(const engine::Object& object, std::vector<engine::UiRect>& out) {
    for (const auto& child : object.Children()) {
        out.push_back(ShowcaseLayout::ScreenRect(*child));
        CollectRects(*child, out);
    }
}

// Distance to the nearest rectangle, taking the larger of the horizontal and vertical gaps, so a
// square of that half-width around p touches none of them. For a rectangle spanning 10 to 20 on
// both axes, the point (25, 12) has gaps 5 and 0, giving 5. A point inside gives 0, and an empty
// list gives 1e9.
float Clearance(glm::vec2 p, const std::vector<engine::UiRect>& rects) {
    float nearest = 1e9f;
    for (const engine::UiRect& r : rects) {
        const float dx = std::max({r.x - p.x, 0.0f, p.x - r.XMax()});
        const float dy = std::max({r.y - p.y, 0.0f, p.y - r.YMax()});
        nearest = std::min(nearest, std::max(dx, dy));
    }
    return nearest;
}

// The point of a sliced panel's plain middle (inside its borders) farthest from every widget on it.
glm::ivec2 BarePanelPoint(const engine::Object& panel, const engine::UiImage& image) {
    const engine::UiRect rect = ShowcaseLayout::ScreenRect(panel);
    engine::UiResolved resolved;
    engine::UiLayout::Resolve(panel, resolved);
    // Sliced borders keep their sprite pixels per canvas unit, like the image draws them.
    const glm::vec4 border = image.CurrentSprite()->border * resolved.scale * image.pixelsPerUnitMultiplier;
    std::vector<engine::UiRect> covered;
    CollectRects(panel, covered);
    // Stays at (-1, -1) if the borders leave no room for a grid point; the negative clearance then
    // fails the expectation below.
    glm::vec2 best{-1.0f};
    float bestClearance = -1.0f;
    for (float y = rect.y + border.y + 4; y < rect.YMax() - border.w - 4; y += 4)
        for (float x = rect.x + border.x + 4; x < rect.XMax() - border.z - 4; x += 4)
            if (float c = Clearance({x, y}, covered); c > bestClearance) {
                // The strict comparison keeps the first of equally clear points, so the choice is
                // repeatable. The grid has a step of 4 pixels and starts 4 inside the borders.
                bestClearance = c;
                best = {x, y};
            }
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_GT(bestClearance, 6.0f) << "no bare spot on " << panel.name;
    return glm::ivec2(best);
}

// A box of colours with each channel bounded separately. It starts inverted, lo at 255 and hi at
// 0, so the first colour merged in sets both ends, and a range that received nothing rejects every
// colour at small slack.
struct ColourRange {
    glm::ivec3 lo{255};
    glm::ivec3 hi{0};
    bool Holds(const glm::ivec3& c, int slack) const {
        return glm::all(glm::greaterThanEqual(c, lo - slack)) && glm::all(glm::lessThanEqual(c, hi + slack));
    }
};

// What the middle of a sliced sprite, tinted, can turn into over any background: each texel blended
// over black up to each texel blended over white.
ColourRange SlicedMiddleOverAnything(const engine::UiImage& image) {
    const engine::Sprite& sprite = *image.CurrentSprite();
    const engine::Bitmap& pixels = image.sprite.Get()->Texture().Pixels();
    ColourRange range;
    for (int row = sprite.y + static_cast<int>(sprite.border.w); row < sprite.y + sprite.height - sprite.border.y;
         ++row)
        for (int x = sprite.x + static_cast<int>(sprite.border.x); x < sprite.x + sprite.width - sprite.border.z; ++x) {
            // Sprite rows count from the opposite end to the bitmap's, hence the flip. The tint
            // multiplies alpha as well as colour.
            const glm::vec4 texel = glm::vec4(pixels.At(x, pixels.height - 1 - row)) / 255.0f * image.color;
            const glm::vec3 overBlack = glm::vec3(texel) * texel.w;
            // Blending is linear in the background, so black and white give the extremes. A tinted
            // channel of 0.5 at alpha 0.8 gives 0.4 over black and 0.4 + 0.2 = 0.6 over white,
            // about 102 to 153. An opaque texel gives the same value for both.
            const glm::vec3 overWhite = overBlack + (1.0f - texel.w);
            // Rounding down here and up for hi widens the range, so rounding cannot exclude a
            // colour that belongs to it.
            range.lo = glm::min(range.lo, glm::ivec3(glm::floor(overBlack * 255.0f)));
            range.hi = glm::max(range.hi, glm::ivec3(glm::ceil(overWhite * 255.0f)));
        }
    return range;
}

// Coverage the renderer samples (linear filtering) from a font atlas at a texture coordinate.
float SampledAlpha(const engine::Bitmap& atlas, glm::vec2 uv) {
    // Texel centres lie at half coordinates, so half a texel comes off before splitting into index
    // and fraction. In an atlas 4 wide, u = 0.5 gives 2 - 0.5 = 1.5: base 1, fraction 0.5, an even
    // mix of texels 1 and 2.
    const glm::vec2 at = uv * glm::vec2(atlas.width, atlas.height) - 0.5f;
    const glm::ivec2 base = glm::ivec2(glm::floor(at));
    const glm::vec2 f = at - glm::vec2(base);
    auto a = [&](int dx, int dy) { return atlas.At(base.x + dx, base.y + dy).w / 255.0f; };
    return glm::mix(glm::mix(a(0, 0), a(1, 0), f.x), glm::mix(a(0, 1), a(1, 1), f.x), f.y);
}

// Coverage 0 means no glyph was found, and pixel is then meaningless.
struct InkSpot {
    glm::ivec2 pixel{0};
    float coverage = 0.0f;
};

// The screen pixel of the label where its glyphs (not their outline or shadow copies) cover the
// most, by sampling the font atlas through each glyph quad as the renderer does.
InkSpot InkPixel(engine::Text& label) {
    const engine::TextLayoutResult& layout = label.Refresh();
    const engine::UiRect rect = ShowcaseLayout::ScreenRect(label.GetObject());
    InkSpot best;
    for (const engine::UiQuad& quad : layout.quads) {
        // Glyph quads are told from outline and shadow copies by colour alone, alpha aside, so a
        // copy in exactly the label's colour would be counted too.
        if (!quad.texture || glm::vec3(quad.color) != glm::vec3(label.color)) continue;
        const glm::vec2 min{rect.x + quad.dest.x, rect.y + quad.dest.y};
        for (int y = static_cast<int>(min.y); y < min.y + quad.dest.height; ++y)
            for (int x = static_cast<int>(min.x); x < min.x + quad.dest.width; ++x) {
                const glm::vec2 t = (glm::vec2(x, y) + 0.5f - min) / quad.dest.Size();
                // The loops start at the truncated corner, whose pixel centre may lie outside the
                // quad. With min.x = 10.7 the first column is 10, its centre 10.5 gives a negative
                // t.x, and it is skipped.
                if (t.x < 0.0f || t.y < 0.0f || t.x > 1.0f || t.y > 1.0f) continue;
                const float coverage = SampledAlpha(quad.texture->Pixels(), quad.uv.At(t));
                if (coverage > best.coverage) best = {{x, y}, coverage};
            }
    }
    return best;
}

// Channels as numbers, so failures print them as such.
class RenderTest : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run in parallel from sharing files. The
    // fixture is built anew for each test, so current_test_info() is set by the time this
    // initializer runs.
    fs::path dir = fs::temp_directory_path() / ("salvo-render-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Begins with a space because it is appended straight to a test's own arguments. The fixed
    // step is about 1/30 s, so 45 frames simulate 1.5 s whatever the machine's speed.
    std::string Common() const {
        return " --window 540x1170 --fixed-dt 0.0333333 --data-dir " + (dir / "data").string() + " --screenshot " +
               (dir / "shot.png").string();
    }
};

TEST_F(RenderTest, ShowcaseShowsSkySunSeaAndALitMeshWhereTheCameraPutsThem) {
    Showcase showcase;
    ASSERT_TRUE(showcase.Ok()) << "assets/Scenes/Showcase.json lacks the camera, the sun or the target";
    ChildRun run = e2e::RunSalvoOffscreen("--scene Scenes/Showcase --frames 45" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << "the showcase loads cleanly:\n" << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << "the showcase runs cleanly:\n" << run.output;
    engine::Bitmap shot = LoadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, WIDTH);
    ASSERT_EQ(shot.height, HEIGHT);

    // Picture rows count upwards, so this is 20 pixels below the top edge. Requiring blue to
    // exceed red by 40 rejects a white or grey frame that the brightness check would accept.
    glm::ivec3 sky = ColourAt(shot, {WIDTH / 2, HEIGHT - 20});
    EXPECT_GT(sky.z, 150) << "sky " << Describe(sky);
    EXPECT_GT(sky.z, sky.x + 40) << "sky " << Describe(sky);

    glm::vec3 sunWay = showcase.Rotation("Sun") * glm::vec3(0, 0, -1);  // back along the light
    // Starting at the camera's own position makes this a pure direction: any positive distance
    // along it projects to the same pixel, so 500 is not critical.
    glm::ivec2 sunAt = showcase.Pixel(showcase.Camera().position + sunWay * 500.0f);
    ASSERT_TRUE(sunAt.x > 0 && sunAt.x < WIDTH && sunAt.y > 0 && sunAt.y < HEIGHT) << "the sun is in view";
    glm::ivec3 sun = ColourAt(shot, sunAt);
    // The weakest channel must be bright, which a saturated blue sky would not satisfy.
    EXPECT_GT(std::min({sun.x, sun.y, sun.z}), 200) << "sun " << Describe(sun) << " at " << sunAt.x << "," << sunAt.y;

    // A world point at height 0, projected through the scene's camera so that the sample follows
    // if the camera is moved.
    glm::ivec2 seaAt = showcase.Pixel({4.5f, 0.0f, 6.0f});
    glm::ivec3 sea = ColourAt(shot, seaAt);
    EXPECT_GT(sea.z, sea.x + 60) << "sea " << Describe(sea) << " at " << seaAt.x << "," << seaAt.y;
    EXPECT_GT(sea.z, 90) << "sea " << Describe(sea);

    // The file's position is used as a world position, which holds only while no parent moves the
    // target.
    glm::ivec2 targetAt = showcase.Pixel(Vec3(*showcase.Find("Target"), "position", glm::vec3(0.0f)));
    glm::ivec3 target = ColourAt(shot, targetAt);
    EXPECT_GT(target.x, 90) << "lit red target " << Describe(target) << " at " << targetAt.x << "," << targetAt.y;
    EXPECT_GT(target.x, target.y + 50) << "lit red target " << Describe(target);
    EXPECT_GT(target.x, target.z + 50) << "lit red target " << Describe(target);

    // One sample every 7 pixels both ways, 78 by 168 = 13104 for this window. Packing each colour
    // into an integer gives the set an ordering, which glm vectors lack.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < HEIGHT; y += 7)
        for (int x = 0; x < WIDTH; x += 7) {
            glm::u8vec4 c = shot.At(x, y);
            colours.insert(c.x << 16 | c.y << 8 | c.z);
        }
    EXPECT_GT(colours.size(), 500u) << "a real picture has many colours";
}

TEST_F(RenderTest, ShowcaseDrawsItsPanelAndLabelInkOverThe3DView) {
    ShowcaseLayout ui;
    engine::Object* panel = ui.Find("Canvas/Control Panel");
    ASSERT_NE(panel, nullptr) << "the showcase has its control panel";
    auto* panelImage = panel->GetComponent<engine::UiImage>();
    // Both the bare point and the expected colours are worked out from the sprite's borders, so
    // they apply only to a sliced image.
    ASSERT_TRUE(panelImage && panelImage->CurrentSprite() && panelImage->type == engine::ImageType::SLICED);
    ChildRun run = e2e::RunSalvoOffscreen("--scene Scenes/Showcase --frames 45" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::Bitmap shot = LoadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, WIDTH);

    const glm::ivec2 bareAt = BarePanelPoint(*panel, *panelImage);
    const glm::ivec3 bare = ColourAt(shot, bareAt);
    // The panel may be translucent over a moving scene, so its colour is tested against a range
    // instead of one value.
    const ColourRange panelColours = SlicedMiddleOverAnything(*panelImage);
    EXPECT_TRUE(panelColours.Holds(bare, 6))
        << "panel " << Describe(bare) << " at " << bareAt.x << "," << bareAt.y << ", its sprite gives "
        << Describe(panelColours.lo) << " to " << Describe(panelColours.hi);

    // Ink of a caption on the panel and of the outlined title on the sky: the label's colour inside
    // a stroke, so neither the panel nor the sky behind it.
    for (const char* path : {"Canvas/Control Panel/Shell Caption", "Canvas/Title"}) {
        SCOPED_TRACE(path);
        engine::Object* object = ui.Find(path);
        ASSERT_NE(object, nullptr);
        auto* label = object->GetComponent<engine::Text>();
        ASSERT_NE(label, nullptr);
        const InkSpot inkAt = InkPixel(*label);
        // At this coverage the background contributes at most 3 percent, so the pixel can be
        // compared with the label's colour directly. Coverage 0, when no glyph matched, stops here
        // before the meaningless pixel is read.
        ASSERT_GT(inkAt.coverage, 0.97f) << "no solid stroke in '" << label->text << "'";
        const glm::ivec3 ink = ColourAt(shot, inkAt.pixel);
        const glm::ivec3 expected = glm::ivec3(glm::round(glm::vec3(label->color) * 255.0f));
        const glm::ivec3 off = glm::abs(ink - expected);
        EXPECT_LE(std::max({off.x, off.y, off.z}), 40) << "ink " << Describe(ink) << " at " << inkAt.pixel.x << ","
                                                       << inkAt.pixel.y << ", label colour " << Describe(expected);
    }
    // No null checks are needed: the loop's assertions have already ended the test if this label
    // is missing.
    auto* caption = ui.Find("Canvas/Control Panel/Shell Caption")->GetComponent<engine::Text>();
    const glm::ivec3 captionInk = ColourAt(shot, InkPixel(*caption).pixel);
    // The ink check alone would also pass on a panel of the label's own colour with no text drawn.
    // The summed channel difference rules that out.
    const glm::ivec3 difference = glm::abs(captionInk - bare);
    EXPECT_GT(difference.x + difference.y + difference.z, 200)
        << "caption ink " << Describe(captionInk) << " stands out of the panel " << Describe(bare);
}

TEST_F(RenderTest, TheSameFramesGiveTheSamePicture) {
    ASSERT_EQ(e2e::RunSalvoOffscreen("--scene Scenes/Showcase --frames 20" + Common()).exitCode, 0);
    // Both runs write to the same path, so the first picture is moved away before the second
    // replaces it. This call throws if the first run left no screenshot.
    fs::rename(dir / "shot.png", dir / "first.png");
    ASSERT_EQ(e2e::RunSalvoOffscreen("--scene Scenes/Showcase --frames 20" + Common()).exitCode, 0);
    engine::Bitmap first = LoadPng(dir / "first.png");
    engine::Bitmap second = LoadPng(dir / "shot.png");
    // Two empty bitmaps would compare equal, so a failed decode has to be caught first.
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(first.pixels == second.pixels) << "--fixed-dt makes waves and particles reproducible";
}

TEST_F(RenderTest, AMissingSceneIsAWarningAndAnEmptyFrame) {
    ChildRun run = e2e::RunSalvoOffscreen("--scene Scenes/Nowhere --frames 3" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Scenes/Nowhere"), std::string::npos) << run.output;
    engine::Bitmap shot = LoadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, WIDTH);
    // Diagonally opposite corners, which would differ if a sky above a sea were still drawn.
    glm::ivec3 a = ColourAt(shot, {10, 10}), b = ColourAt(shot, {WIDTH - 10, HEIGHT - 10});
    EXPECT_EQ(a, b) << "nothing but the clear colour: " << Describe(a) << " and " << Describe(b);
    EXPECT_GT(a.x + a.y + a.z, 0) << "not black";
}

}  // namespace
