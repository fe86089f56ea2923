// One frame's order, as docs/ARCHITECTURE.md lists it, seen from the things game code hooks into:
// backend events, the input snapshot, UI events, fixed steps (trigger enters, then fixed-step
// waits), Start, Update, routines, tweens, LateUpdate, render, deferred destroys, frame end. Any
// two of them swapped, in one frame or across frames, changes the journal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Button.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

class Mortal : public Behaviour {
    SALVO_COMPONENT(Mortal)
public:
    Mortal() = default;
    explicit Mortal(Journal* j) : journal(j) {}
    void OnDestroy() override { journal->push_back("destroy"); }
    Journal* journal = nullptr;
};

class Latecomer : public Behaviour {
    SALVO_COMPONENT(Latecomer)
public:
    Latecomer() = default;
    explicit Latecomer(Journal* j) : journal(j) {}
    void Start() override { journal->push_back("late Start"); }
    Journal* journal = nullptr;
};

// Writes each hook it gets, and runs a routine per kind of wait, into the journal.
class Witness : public Behaviour {
    SALVO_COMPONENT(Witness)
public:
    Witness() = default;
    explicit Witness(Journal* j) : journal(j) {}

    void Awake() override {
        StartRoutine(EveryFixedStep());
        StartRoutine(EveryFrame());
    }
    void Start() override { journal->push_back("Start"); }
    void Update() override {
        journal->push_back("Update");
        if (doomed) GetObject().GetScene().Destroy(doomed.Get());
        if (!addedLate) GetObject().AddComponent<Latecomer>(journal);
        addedLate = true;
    }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
    void OnTriggerEnter(Object&) override { journal->push_back("trigger enter"); }

    Journal* journal = nullptr;
    Ref<Object> doomed;
    bool addedLate = false;

private:
    Routine EveryFixedStep() {
        while (true) {
            co_await WaitFixedStep{};
            journal->push_back("fixed-step wait");
        }
    }
    Routine EveryFrame() {
        while (true) {
            co_await WaitFrame{};
            journal->push_back("routine");
        }
    }
};

// Frames of 0.025 s: exactly one 0.02 s fixed step in each of the first three frames.
class FrameOrder : public ::testing::Test {
protected:
    FrameOrder() {
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        engine.AddHook(Engine::Phase::FRAME_BEGIN, [this] { BackendEvents(); });
        // Added before any canvas, so it runs before the UI's own routing in the same phase.
        engine.AddHook(Engine::Phase::UI_EVENTS, [this] {
            if (engine.GetInput().PointerPressed()) journal.push_back("input snapshot");
        });
        engine.AddHook(Engine::Phase::RENDER, [this] { journal.push_back("render"); });
        engine.AddHook(Engine::Phase::FRAME_END, [this] { journal.push_back("frame end"); });
        MakeButton();
        MakeWitnesses();
        Tween::To([] { return 0.0f; }, [this](float) { journal.push_back("tween"); }, 1.0f, 10.0f);
    }
    ~FrameOrder() override { Device::Instance().Reset(); }

    // Like the backend: it feeds this frame's events, which the snapshot then folds in. The first
    // frame taps the button.
    void BackendEvents() {
        journal.push_back("backend events");
        if (frames++ > 0) return;
        engine.GetInput().Feed({InputEventKind::DOWN, {200, 200}});
        engine.GetInput().Feed({InputEventKind::UP, {200, 200}});
    }
    void MakeButton() {
        Object* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Object* o = scene.CreateObject("Button", canvas);
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
        rect->sizeDelta = {400.0f, 400.0f};
        o->AddComponent<UiImage>();
        o->AddComponent<Button>()->onClick.AddListener([this] { journal.push_back("ui events"); });
    }
    // Two overlapping volumes (the witness gets the enter) and an object to destroy in Update.
    void MakeWitnesses() {
        Object* a = scene.CreateObject("A");
        a->AddComponent<SphereVolume>()->radius = 1.0f;
        Object* b = scene.CreateObject("B");
        b->SetPosition({0.5f, 0, 0});
        b->AddComponent<SphereVolume>()->radius = 1.0f;
        Object* doomed = scene.CreateObject("Doomed");
        doomed->AddComponent<Mortal>(&journal);
        a->AddComponent<Witness>(&journal)->doomed.Reset(doomed);
    }
    Journal Frame() {
        journal.clear();
        engine.Frame();
        return journal;
    }

    Journal journal;  // outlives the engine: teardown hooks may still write to it
    int frames = 0;
    Engine engine{std::make_unique<VirtualClock>(0.025)};
    Scene& scene = engine.GetScene();
};

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
    EXPECT_EQ(Frame(),
              (Journal{"backend events", "input snapshot", "ui events", "trigger enter", "fixed-step wait", "Start",
                       "Update", "routine", "tween", "LateUpdate", "render", "destroy", "frame end"}));
}

TEST_F(FrameOrder, WorkLeftByOneFrameRunsInTheNextInTheSameOrder) {
    Frame();
    // The latecomer added during the last Update starts before this frame's Update; the fixed-step
    // routine resumes in this frame's step; nothing is pressed, entered or destroyed again.
    EXPECT_EQ(Frame(), (Journal{"backend events", "fixed-step wait", "late Start", "Update", "routine", "tween",
                                "LateUpdate", "render", "frame end"}));
    EXPECT_EQ(Frame(), (Journal{"backend events", "fixed-step wait", "Update", "routine", "tween", "LateUpdate",
                                "render", "frame end"}));
}

}  // namespace
}  // namespace engine
