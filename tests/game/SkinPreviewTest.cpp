// The shop's turntable: which hull and weapon models it shows, and how fast it turns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/SkinPreview.h"

using namespace game;

namespace {

using engine::Object;

class SkinPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = &world.PlaceGameManager();
        engine::Scene& scene = world.Scene();
        // The stand stays detached until its hulls and weapons are all in the preview's lists, so
        // a half-filled turntable is not published to the scene.
        Object* stand = scene.CreateDetached("Preview");
        preview = stand->AddComponent<SkinPreview>();
        for (int hull = 0; hull < 6; ++hull) {
            Object* model = scene.CreateObject("Hull" + std::to_string(hull), stand);
            preview->skinObj.emplace_back(model);
            // The guns are a child of their hull model, so they show only while the hull does too.
            // That is why the tests read ActiveInHierarchy for them and ActiveSelf for the other
            // models.
            preview->plainGunObj.emplace_back(scene.CreateObject("Plain Guns", model));
        }
        // Two entries per hull, in hull order: entry = 2 * hull + weapon - 1, and weapon 0 has
        // none. Hull 3 with weapon 2 gives 7; hull 5 with weapon 2 gives 11, the last of the
        // twelve.
        for (int entry = 0; entry < 12; ++entry)
            preview->weaponObj.emplace_back(scene.CreateObject("Weapon" + std::to_string(entry), stand));
        scene.Publish(stand);
    }

    // Heading of the turntable's forward axis about world up, degrees.
    double Heading() const {
        // Zero along +z and 90 along +x. The result jumps from 180 to -180, so subtracting two
        // headings works only while the turn between them does not cross that seam.
        const glm::vec3 f = preview->GetObject().Forward();
        return std::atan2(f.x, f.z) * 180.0 / M_PI;
    }

    coretest::CoreTestWorld world;
    GameManager* game = nullptr;
    SkinPreview* preview = nullptr;
};

TEST_F(SkinPreviewTest, ShowsOnlyTheChosenHullAndItsWeaponModel) {
    struct Case {
        int hull;
        int weapon;
        int weaponEntry;  // -1: no weapon model
    };
    const Case cases[] = {{3, 0, -1}, {3, 2, 7}, {0, 1, 0}, {0, 2, 1}, {5, 1, 10}, {5, 2, 11}, {1, 0, -1}};
    // From every previous choice to every next one, so nothing of an earlier choice stays shown.
    for (const Case& before : cases)
        for (const Case& c : cases) {
            // SetSkin is given the hull alone; the weapon reaches it through the game manager, so
            // both choices are stored before the call.
            for (const Case* step : {&before, &c}) {
                game->SetSkinUsed(step->hull);
                game->SetWeaponUsed(step->weapon);
                preview->SetSkin(step->hull);
            }
            const std::string at = "hull " + std::to_string(c.hull) + ", weapon " + std::to_string(c.weapon);
            for (int hull = 0; hull < 6; ++hull)
                EXPECT_EQ(preview->skinObj[hull]->ActiveSelf(), hull == c.hull) << at << ": hull model " << hull;
            for (int entry = 0; entry < 12; ++entry)
                EXPECT_EQ(preview->weaponObj[entry]->ActiveSelf(), entry == c.weaponEntry) << at << ": entry " << entry;
            // A look's guns stand on the plain guns' mounts: never both at once.
            EXPECT_EQ(preview->plainGunObj[c.hull]->ActiveInHierarchy(), c.weapon == 0) << at << ": plain guns";
            EXPECT_EQ(preview->activeSkinIndex, c.hull);
            EXPECT_EQ(preview->activeSkinIndexScope, c.weapon);
        }
}

TEST_F(SkinPreviewTest, SetWeaponUsesTheSavedHull) {
    game->SetSkinUsed(4);
    // Hull 4 with weapon 2 is entry 2 * 4 + 2 - 1 = 9.
    preview->SetWeapon(2);
    for (int entry = 0; entry < 12; ++entry) EXPECT_EQ(preview->weaponObj[entry]->ActiveSelf(), entry == 9) << entry;
    preview->SetWeapon(0);
    for (int entry = 0; entry < 12; ++entry) EXPECT_FALSE(preview->weaponObj[entry]->ActiveSelf()) << entry;
}

TEST_F(SkinPreviewTest, AMissingModelIsLoggedAndTheOthersStayHidden) {
    // Leaves hulls 0 to 2, so index 5 lies past the end of the list.
    preview->skinObj.resize(3);
    game->SetWeaponUsed(0);
    engine::LogCapture log;
    preview->SetSkin(5);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "no hull model 5"), 1);
    for (auto& hull : preview->skinObj) EXPECT_FALSE(hull->ActiveSelf());
}

TEST_F(SkinPreviewTest, TurnsFiftyDegreesPerSecondOfGameTimeAndStandsStillWhenPaused) {
    world.Frames(1);
    const double start = Heading();
    world.Frames(60);
    EXPECT_NEAR(Heading() - start, Tuning::Current().skinPreviewRotationSpeed, 0.05);
    engine::Time::SetTimeScale(0.0f);
    const double paused = Heading();
    world.Frames(60);
    EXPECT_NEAR(Heading(), paused, 1e-6);
    engine::Time::SetTimeScale(0.5f);
    // Sixty frames at half scale are half a second of game time, hence half the one-second turn.
    world.Frames(60);
    EXPECT_NEAR(Heading() - paused, Tuning::Current().skinPreviewRotationSpeed * 0.5, 0.05);
    // The time scale is global and would carry over into later tests.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
