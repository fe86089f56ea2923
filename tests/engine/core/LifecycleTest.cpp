/*
 * Checks when the engine calls a behaviour's hooks as objects are created, switched, destroyed and
 * cloned, and how finds and references see those objects. Probes append one labelled entry per
 * hook to the fixture's single journal, and the order cases compare it with an exact list. Take
 * empties the journal as it returns it, so calling it after the set-up leaves only later hooks for
 * the next comparison. Destruction is completed inside Frame, so those cases run a frame before
 * they check the teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

// Records every hook it receives, prefixed with its label, into a shared journal.
class Probe : public Behaviour {
    SALVO_COMPONENT(Probe)
public:
    Probe() = default;
    explicit Probe(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void Note(const char* hook) {
        // A probe made by the default constructor has no journal and records nothing.
        if (journal) journal->push_back(label + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the engine: teardown hooks still write to it
    Engine engine;
    // Refers into engine, so it has to be declared after it: members are initialised in
    // declaration order.
    Scene& scene = engine.GetScene();

    // The arguments go on to Probe's constructor. On an active object Awake and OnEnable are
    // already in the journal when this returns.
    Probe* MakeProbe(Object* o, const std::string& label) { return o->AddComponent<Probe>(&journal, label); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping with an empty list clears the journal in place. Probes keep its address, so the
        // journal object itself must stay where it is.
        out.swap(journal);
        return out;
    }
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, CreationHooksRunAtInstantiationThenStartBeforeFirstUpdateThenLateUpdate) {
    Object* a = scene.CreateObject("a");
    MakeProbe(a, "a");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, PostFrameUpdateRunsAfterEveryUpdate) {
    MakeProbe(scene.CreateObject("a"), "a");
    MakeProbe(scene.CreateObject("b"), "b");
    Take();
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectBuiltInactiveWakesAtFirstActivationOnly) {
    Object* root = scene.CreateDetached("root");
    Object* child = scene.CreateDetached("child", root);
    MakeProbe(root, "root");
    MakeProbe(child, "child");
    child->SetActive(false);
    // The child was still active when its probe was added, yet it leaves no entries here: detached
    // objects stay asleep until Publish, which then wakes only what is active.
    scene.Publish(root);
    EXPECT_EQ(Take(), (Journal{"root.Awake", "root.OnEnable"}));
    engine.Frame();
    Take();
    child->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"child.Awake", "child.OnEnable"}));
    child->SetActive(false);
    child->SetActive(true);
    // Awake comes once in a behaviour's life, so the second activation brings OnEnable alone.
    EXPECT_EQ(Take(), (Journal{"child.OnDisable", "child.OnEnable"}));
    engine.Frame();
    // No frame ran between the child's activation and this one, so its Start was still pending. It
    // comes before every Update of the frame, the root's included.
    EXPECT_EQ(Take(), (Journal{"child.Start", "root.Update", "child.Update", "root.LateUpdate", "child.LateUpdate"}));
}

TEST_F(LifecycleTest, BehaviourAddedWhileItsObjectIsInactiveWakesAtTheNextActivation) {
    Object* a = scene.CreateObject("a");
    MakeProbe(a, "first");
    a->SetActive(false);
    Take();
    MakeProbe(a, "late");
    EXPECT_TRUE(Take().empty()) << "nothing wakes on an inactive object";
    a->SetActive(true);
    // "first" woke when it was added and only gets OnEnable now, while "late" gets its postponed
    // Awake directly before its own OnEnable.
    EXPECT_EQ(Take(), (Journal{"first.OnEnable", "late.Awake", "late.OnEnable"}));
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"first.Start", "late.Start", "first.Update", "late.Update", "first.LateUpdate",
                               "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
    Object* root = scene.CreateObject("root");
    Object* child = scene.CreateObject("child", root);
    MakeProbe(root, "root");
    MakeProbe(child, "child");
    engine.Frame();
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"root.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // ActiveSelf is the child's own switch, which the parent does not touch. That is why
    // activating the root again is enough to bring the child back.
    EXPECT_TRUE(child->ActiveSelf());
    engine.Frame();
    EXPECT_TRUE(Take().empty());
    root->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"root.OnEnable", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesReferences) {
    Object* a = scene.CreateObject("a");
    Probe* probe = MakeProbe(a, "a");
    Ref<Object> objectRef(a);
    Ref<Probe> probeRef(probe);
    engine.Frame();
    Take();
    scene.Destroy(a);
    EXPECT_TRUE(objectRef);  // still there until the frame ends
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr) << "finds skip objects being destroyed";
    EXPECT_EQ(scene.FindByName("a"), nullptr);
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnDestroy"})) << "no update after the destroy call";
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(scene.Roots().empty());
}

class Killer : public Behaviour {
    SALVO_COMPONENT(Killer)
public:
    Killer() = default;
    Object* victim = nullptr;
    // Passes victim on unchecked, so it must be set after the component is added and before the
    // first frame runs.
    void Update() override { GetObject().GetScene().Destroy(victim); }
};

TEST_F(LifecycleTest, DestroyDuringUpdateStillLetsThisFrameFinish) {
    Object* victim = scene.CreateObject("victim");
    MakeProbe(victim, "victim");
    scene.CreateObject("killer")->AddComponent<Killer>()->victim = victim;
    Take();
    engine.Frame();
    // The victim was created first, so its Update has already run when the killer asks for its
    // destruction. It gets no LateUpdate, and the teardown hooks still come within the same frame.
    EXPECT_EQ(Take(), (Journal{"victim.Start", "victim.Update", "victim.OnDisable", "victim.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameTearsEachDownOnce) {
    Object* parent = scene.CreateObject("parent");
    Object* child = scene.CreateObject("child", parent);
    MakeProbe(parent, "parent");
    MakeProbe(child, "child");
    engine.Frame();
    Take();
    scene.Destroy(child);
    scene.Destroy(parent);
    engine.Frame();
    // The child is marked twice, by itself and through its parent, yet each hook shows once.
    // OnDisable goes from parent to child, OnDestroy from child to parent, so a parent outlasts
    // its children.
    EXPECT_EQ(Take(), (Journal{"parent.OnDisable", "child.OnDisable", "child.OnDestroy", "parent.OnDestroy"}));
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoStartUntilEnabled) {
    Object* a = scene.CreateObject("a");
    Probe* p = MakeProbe(a, "a");
    p->SetEnabled(false);
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    engine.Frame();
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable"}));
    // Enabling brought only OnEnable; the Start held back since creation comes with the next
    // frame, ahead of the first Update.
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDestroyLeavesObjectAlive) {
    Object* a = scene.CreateObject("a");
    Probe* p = MakeProbe(a, "a");
    Ref<Probe> ref(p);
    engine.Frame();
    Take();
    scene.Destroy(p);
    // The component is hidden from lookups at once, although its OnDisable and OnDestroy wait for
    // the frame below.
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_NE(scene.FindByName("a"), nullptr);
}

TEST_F(LifecycleTest, FindsSeeOnlyActiveComponentsUnlessAskedForInactive) {
    Object* root = scene.CreateObject("root");
    Object* on = scene.CreateObject("on", root);
    Object* off = scene.CreateObject("off", root);
    Probe* pOn = MakeProbe(on, "on");
    Probe* pOff = MakeProbe(off, "off");
    off->SetActive(false);
    EXPECT_EQ(scene.CountObjectsOfType<Probe>(), 1);
    EXPECT_EQ(scene.CountObjectsOfType<Probe>(true), 2);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pOn);
    EXPECT_EQ(off->GetComponentInChildren<Probe>(), nullptr);
    // The probe sits on this very object, so the search covers the object itself and not just its
    // children. Without the flag an inactive starting object yields null.
    EXPECT_EQ(off->GetComponentInChildren<Probe>(true), pOff);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{pOn, pOff}));
    EXPECT_EQ(on->GetComponent<Probe>(), pOn);
}

TEST_F(LifecycleTest, MoveToLastSiblingAndFindByPath) {
    Object* root = scene.CreateObject("root");
    Object* a = scene.CreateObject("a", root);
    scene.CreateObject("b", root);
    Object* leaf = scene.CreateObject("leaf", a);
    a->SetAsLastSibling();
    // "a" was made first and so had index 0; moving it to the end shifts "b" down to 0.
    EXPECT_EQ(root->Child(0)->name, "b");
    EXPECT_EQ(root->Child(1), a);
    // The path is relative to the object searched and names one level per slash; a level that is
    // not there gives null.
    EXPECT_EQ(root->Find("a/leaf"), leaf);
    EXPECT_EQ(root->Find("a/missing"), nullptr);
}

TEST_F(LifecycleTest, CloneCopiesHierarchyAndWakesTheCopy) {
    Object* original = scene.CreateObject("ship");
    original->tag = "Enemy";
    original->SetLocalPosition({1, 2, 3});
    Object* gun = scene.CreateObject("gun", original);
    MakeProbe(gun, "gun");
    Take();
    Object* holder = scene.CreateObject("holder");
    holder->SetPosition({10, 0, 0});
    Object* copy = scene.Clone(*original, holder);
    // The cloned probe writes to the same journal under the same label, so the copy carried over
    // both of its fields. The hooks run within Clone, with no frame needed.
    EXPECT_EQ(Take(), (Journal{"gun.Awake", "gun.OnEnable"}));
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->LocalPosition(), glm::vec3(1, 2, 3)) << "the template's local placement is kept";
    // The kept local (1, 2, 3) under a holder at (10, 0, 0) gives x = 10 + 1 = 11 in the world.
    EXPECT_EQ(copy->Position(), glm::vec3(11, 2, 3));
    ASSERT_NE(copy->Find("gun"), nullptr);
    EXPECT_NE(copy->Find("gun")->GetComponent<Probe>(), gun->GetComponent<Probe>());
}

}  // namespace
