#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

class Hull : public Behaviour {
    SALVO_COMPONENT(Hull)
public:
    Hull() = default;
    float damage = 0;
    int hits = 0;
    void Awake() override {
        RegisterMessage<float>("Damaged", [this](float d) { damage += d; });
        RegisterMessage("Hit", [this] { ++hits; });
    }
};

class Recorder : public Behaviour {
    SALVO_COMPONENT(Recorder)
public:
    Recorder() = default;
    std::vector<int>* order = nullptr;
    int id = 0;
    void Awake() override {
        RegisterMessage("Hit", [this] {
            if (order) order->push_back(id);
        });
    }
};

TEST(MessageTest, EveryReceiverOnTheObjectIsCalledInComponentOrder) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    std::vector<int> order;
    auto* r1 = ship->AddComponent<Recorder>();
    r1->order = &order;
    r1->id = 1;
    Hull* hull = ship->AddComponent<Hull>();
    auto* r2 = ship->AddComponent<Recorder>();
    r2->order = &order;
    r2->id = 2;
    ship->SendMessage("Hit");
    ship->SendMessage("Damaged", 20.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(hull->hits, 1);
    EXPECT_FLOAT_EQ(hull->damage, 20.0f);
}

TEST(MessageTest, MissingReceiverOrWrongArgumentIsLoggedNotFatal) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    Hull* hull = ship->AddComponent<Hull>();
    LogCapture capture;
    ship->SendMessage("ActivateShoot");
    EXPECT_EQ(capture.Count(LogLevel::ERROR, "ActivateShoot"), 1);
    ship->SendMessage("Damaged", 3);  // an int where a float is received
    ship->SendMessage("Damaged");
    EXPECT_EQ(capture.Count(LogLevel::ERROR, "Damaged"), 2);
    EXPECT_FLOAT_EQ(hull->damage, 0.0f);
}

TEST(MessageTest, CopiesRegisterTheirOwnReceivers) {
    Engine engine;
    Object* ship = engine.GetScene().CreateObject("ship");
    Hull* hull = ship->AddComponent<Hull>();
    Object* copy = engine.GetScene().Clone(*ship);
    copy->SendMessage("Damaged", 5.0f);
    EXPECT_FLOAT_EQ(hull->damage, 0.0f) << "the copy's message must not reach the original";
    EXPECT_FLOAT_EQ(copy->GetComponent<Hull>()->damage, 5.0f);
}

}  // namespace
