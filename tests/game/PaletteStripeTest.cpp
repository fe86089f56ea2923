// The friend and foe colours follow the palette on vessels already sailing and on those that come
// after a switch: the floating health bar's fill and the stripe painted into each model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/render/Mesh.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiImage.h"
#include "game/battle/PaletteStripe.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"

using namespace game;

namespace {

glm::vec4 Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}

bool Near(const glm::vec4& a, const glm::vec4& b) {
    return glm::all(glm::lessThan(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(0.01f)));
}

int VerticesOf(const engine::Object& model, const glm::vec4& colour) {
    const auto* renderer = model.GetComponent<engine::MeshRenderer>();
    int count = 0;
    if (renderer && renderer->mesh)
        for (const engine::Vertex& v : renderer->mesh->Data().vertices) count += Near(v.colour, colour) ? 1 : 0;
    return count;
}

// A shipped vessel: where its model and its bar's fill are, and its colours in both palettes.
struct Vessel {
    const char* path;
    const char* model;
    const char* fill;
    unsigned stripe, safeStripe, bar, safeBar;
};

const Vessel FOE{"Prefabs/Enemies/Gunboat", "Model", "HealthBar/Bar/Fill", 0x8c3a22, 0xff9a2e, 0xe5533d, 0xff9a2e};
const Vessel FORTRESS{"Prefabs/Boss/Fortress", "Model", "HealthBar/Bar/Fill", 0x8c3a22, 0xff9a2e, 0xe5533d, 0xff9a2e};
const Vessel FRIEND{"Prefabs/Player/PlayerShip", "Hull", "HpBar/Bar/Fill", 0xffffff, 0x3d8bff, 0x4ee07c, 0x3d8bff};

struct PaletteCase {
    const char* name;
    int atSpawn;
    int afterSwitch;
};

TEST(PaletteStripe, BarsAndStripesOfSpawnedVesselsFollowThePalette) {
    const PaletteCase cases[] = {
        {"standard throughout", UserData::PALETTE_STANDARD, UserData::PALETTE_STANDARD},
        {"standard, then red-green safe", UserData::PALETTE_STANDARD, UserData::PALETTE_RED_GREEN},
        {"red-green safe, then standard", UserData::PALETTE_RED_GREEN, UserData::PALETTE_STANDARD},
        {"red-green safe throughout", UserData::PALETTE_RED_GREEN, UserData::PALETTE_RED_GREEN},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::CoreTestWorld world(SALVO_SOURCE_ASSETS);
        GameManager& game = world.PlaceGameManager();
        game.SetPalette(c.atSpawn);
        std::vector<std::pair<const Vessel*, engine::Ref<engine::Object>>> sailing;
        // Far apart: vessels that touch ram each other.
        auto launch = [&](const Vessel& v) {
            engine::Object* made = engine::Prefab::Instantiate(world.Resources(), v.path);
            if (made) made->SetPosition({200.0f * static_cast<float>(sailing.size()), 0.0f, 0.0f});
            sailing.emplace_back(&v, engine::Ref<engine::Object>(made));
        };
        for (const Vessel* v : {&FOE, &FOE, &FORTRESS, &FRIEND}) launch(*v);
        world.Frames(1);
        game.SetPalette(c.afterSwitch);
        world.Frames(1);
        // One more foe after the switch takes the palette of now at once.
        launch(FOE);
        world.Frames(1);
        for (const auto& [vessel, object] : sailing) ASSERT_TRUE(object) << vessel->path << " still sails";
        // A bar shows only while a hit plays on it: shown, it wears the palette of now.
        for (const auto& [vessel, object] : sailing)
            if (engine::Object* fill = object->Find(vessel->fill)) fill->Parent()->SetActive(true);
        world.Frames(1);
        const bool safe = c.afterSwitch == UserData::PALETTE_RED_GREEN;
        for (const auto& [vessel, object] : sailing) {
            SCOPED_TRACE(vessel->path);
            const engine::Object* model = object->Find(vessel->model);
            ASSERT_NE(model, nullptr);
            const int painted = VerticesOf(*model, Hex(vessel->stripe));
            const int recoloured = VerticesOf(*model, Hex(vessel->safeStripe));
            if (safe) {
                EXPECT_EQ(painted, 0) << "no vertex keeps the standard stripe";
                EXPECT_GT(recoloured, 20) << "the stripe shows in the safe colour";
            } else {
                EXPECT_GT(painted, 20) << "the model as made";
                EXPECT_EQ(recoloured, 0);
            }
            const engine::Object* fill = object->Find(vessel->fill);
            ASSERT_NE(fill, nullptr);
            const glm::vec4 bar = fill->GetComponent<engine::UiImage>()->Color();
            EXPECT_TRUE(Near(bar, Hex(safe ? vessel->safeBar : vessel->bar))) << bar.x << " " << bar.y << " " << bar.z;
        }
    }
}

// Vessels of one model share one recoloured copy; the model itself is never changed.
TEST(PaletteStripe, ARecolouredModelIsOneSharedCopy) {
    engine::MeshData data;
    data.vertices.resize(3);
    data.vertices[0].colour = Hex(0x8c3a22);
    data.vertices[1].colour = Hex(0x2f343b);
    data.vertices[2].colour = glm::vec4(glm::vec3(Hex(0x8c3a22)) + 0.004f, 0.5f);  // as an .obj rounds it
    data.indices = {0, 1, 2};
    auto model = std::make_shared<const engine::Mesh>(data, "model");
    auto first = PaletteStripe::Recoloured(model, Hex(0x8c3a22), Hex(0xff9a2e));
    auto second = PaletteStripe::Recoloured(model, Hex(0x8c3a22), Hex(0xff9a2e));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, model);
    EXPECT_NE(PaletteStripe::Recoloured(model, Hex(0x8c3a22), Hex(0x3d8bff)), first) << "another colour, another copy";
    const auto& v = first->Data().vertices;
    EXPECT_TRUE(Near(v[0].colour, Hex(0xff9a2e)));
    EXPECT_TRUE(Near(v[1].colour, Hex(0x2f343b))) << "the hull keeps its paint";
    EXPECT_TRUE(Near(v[2].colour, Hex(0xff9a2e)));
    EXPECT_FLOAT_EQ(v[2].colour.w, 0.5f) << "alpha kept";
    EXPECT_TRUE(Near(model->Data().vertices[0].colour, Hex(0x8c3a22))) << "the model as made";
}

}  // namespace
