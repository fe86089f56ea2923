/*
 * Checks that messages sent to an object by name reach the receivers its components registered.
 * Registration happens in Awake, which runs while the component is being added to an active
 * object, so the cases can send at once without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "helpers/HookRecorder.h"

using namespace engine;

namespace {

// Takes the hits and damage its object is sent.
class Armour : public Behaviour {
    SALVO_COMPONENT(Armour)
public:
    Armour() = default;
    float damage = 0;
    int hits = 0;
    // The receivers capture this, so each belongs to one instance. Registering in Awake gives a
    // clone receivers of its own, because a clone gets its own Awake.
    void Awake() override {
        RegisterMessage<float>("Damaged", [this](float d) { damage += d; });
        RegisterMessage("Hit", [this] { ++hits; });
    }
};

using helpers::HookRecorder;
using helpers::Journal;

TEST(MessageTest, EveryReceiverOnTheObjectIsCalledInComponentOrder) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    Journal heard;
    ship->AddComponent<HookRecorder>(&heard, "1", std::vector<std::string>{"Hit"});
    Armour* armour = ship->AddComponent<Armour>();
    ship->AddComponent<HookRecorder>(&heard, "2", std::vector<std::string>{"Hit"});
    ship->SendMessage("Hit");
    ship->SendMessage("Damaged", 20.0f);
    // The armour between the two recorders also receives "Hit" but writes no entry, so its share
    // is checked through its counter.
    EXPECT_EQ(heard, (Journal{"1:Hit", "2:Hit"}));
    EXPECT_EQ(armour->hits, 1);
    EXPECT_FLOAT_EQ(armour->damage, 20.0f);
}

TEST(MessageTest, MissingReceiverOrWrongArgumentIsLoggedNotFatal) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    Armour* armour = ship->AddComponent<Armour>();
    LogCapture capture;
    ship->SendMessage("ActivateShoot");
    EXPECT_EQ(capture.Count(LogLevel::ERROR, "ActivateShoot"), 1);
    ship->SendMessage("Damaged", 3);  // an int where a float is received
    ship->SendMessage("Damaged");
    // The argument type must match exactly: the int 3 is not converted to float. That send and the
    // one without an argument log one error each, and damage stays 0.
    EXPECT_EQ(capture.Count(LogLevel::ERROR, "Damaged"), 2);
    EXPECT_FLOAT_EQ(armour->damage, 0.0f);
}

TEST(MessageTest, CopiesRegisterTheirOwnReceivers) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    Armour* armour = ship->AddComponent<Armour>();
    Object* copy = engine.GetScene().Clone(*ship);
    copy->SendMessage("Damaged", 5.0f);
    EXPECT_FLOAT_EQ(armour->damage, 0.0f) << "the copy's message must not reach the original";
    EXPECT_FLOAT_EQ(copy->GetComponent<Armour>()->damage, 5.0f);
}

}  // namespace
