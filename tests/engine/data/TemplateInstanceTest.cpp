// Instantiating templates: embedded templates with overrides, references into the new instance,
// placement under a parent, creation hooks once per instance in hierarchy order, asset fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldJson.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateKind.h"
#include "engine/scene/Behaviour.h"
#include "helpers/FleetParts.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using fleet::Cannon;
using fleet::Hull;
using fleet::journal;
using fleet::Recorder;
using fleet::Speaker;

// Looser than exact equality because turned and scaled positions pick up small float errors.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Loads real template files through a store and instantiates them in a live engine. The fleet
// components write what their hooks do into the list behind journal, which is this fixture's
// notes.
class TemplateInstance : public ::testing::Test {
protected:
    TemplateInstance() : store(fs::path(SALVO_TEST_DATA) / "templates") {
        fleet::RegisterFleetParts(registry);
        TemplateKind::Register(store, registry);
        journal = &notes;
    }
    // Members are destroyed in reverse order, so notes goes before the engine and its objects.
    // Clearing the pointer first keeps a late hook from writing to a list that no longer exists.
    ~TemplateInstance() override { journal = nullptr; }

    // The expectation only records the failure and null is still returned, so callers assert
    // before they dereference it.
    std::shared_ptr<const Template> LoadOrFail(const std::string& path) {
        auto loaded = Prefab::Load(store, path);
        EXPECT_NE(loaded, nullptr) << path;
        return loaded;
    }
    // Empties the list while returning it, so a call sees only what has happened since the
    // previous one.
    std::vector<std::string> TakeNotes() {
        std::vector<std::string> out;
        out.swap(notes);
        return out;
    }

    // Declared before the store and the engine so that it is destroyed after both.
    ComponentRegistry registry;
    ResourceStore store;
    Engine engine;
    Scene& scene = engine.GetScene();
    std::vector<std::string> notes;
};

using Notes = std::vector<std::string>;

TEST_F(TemplateInstance, EmbeddedTemplatesTakeTheOverridesOfTheirEmbeddingObject) {
    auto stage = LoadOrFail("Prefabs/Stages/Stage");
    ASSERT_NE(stage, nullptr);
    // The stage contains the gunboat twice directly and once through a red variant, so one
    // instance shows an overridden copy, an untouched one and a doubly overridden one.
    Object* root = Prefab::Instantiate(*stage);
    ASSERT_NE(root, nullptr);
    Object* boat = root->Find("Nodes/Node1/Boat");
    Object* boat2 = root->Find("Nodes/Node1/Boat2");
    Object* red = root->Find("Nodes/Node1/Red");
    ASSERT_TRUE(boat && boat2 && red);

    auto* cannon = boat->Find("Hull/Gun")->GetComponent<Cannon>();
    // Boat2, which has no overrides, shows the embedded values further down: damage 1 and 100 hit
    // points.
    EXPECT_FLOAT_EQ(cannon->damage, 3.0f);
    EXPECT_EQ(boat->GetComponent<Hull>()->hp, 250);
    EXPECT_EQ(boat->Find("Hull/Gun")->LocalPosition(), glm::vec3(1, 2, 3)) << "object override";
    EXPECT_EQ(boat->LocalPosition(), glm::vec3(5, 0, 10)) << "the embedding object's own placement";
    EXPECT_EQ(boat->tag, "Enemy") << "unset settings keep the embedded template's";
    // The gunboat itself lists one muzzle, as Boat2 shows. Two here, not three, means that the
    // override did not append.
    ASSERT_EQ(cannon->muzzles.size(), 2u) << "a list override replaces the whole list";
    EXPECT_EQ(cannon->muzzles[0].Get(), boat->Find("Hull/Gun/Muzzle"));
    // This muzzle lies outside Boat, so its path can only be found from the stage's root.
    EXPECT_EQ(cannon->muzzles[1].Get(), boat2->Find("Hull/Gun/Muzzle")) << "override values resolve in the stage";
    EXPECT_EQ(cannon->mount.Get(), boat->GetComponent<Hull>());

    auto* cannon2 = boat2->Find("Hull/Gun")->GetComponent<Cannon>();
    EXPECT_FLOAT_EQ(cannon2->damage, 1.0f) << "overrides stay with their own embedding object";
    EXPECT_EQ(boat2->GetComponent<Hull>()->hp, 100);
    EXPECT_EQ(boat2->Find("Hull/Gun")->LocalPosition(), glm::vec3(0, 1, 2));
    ASSERT_EQ(cannon2->muzzles.size(), 1u);
    EXPECT_EQ(cannon2->muzzles[0].Get(), boat2->Find("Hull/Gun/Muzzle"));

    // The stage's value for damage beats the ones further in, while 150 hit points come from the
    // variant, since the stage does not set them.
    EXPECT_FLOAT_EQ(red->Find("Hull/Gun")->GetComponent<Cannon>()->damage, 7.0f) << "the outermost override wins";
    EXPECT_EQ(red->GetComponent<Hull>()->hp, 150) << "the variant's own override still applies";
    EXPECT_EQ(red->tag, "Boss");
    EXPECT_EQ(red->name, "Red");
}

TEST_F(TemplateInstance, ReferencesPointIntoTheirOwnInstanceOnly) {
    auto stage = LoadOrFail("Prefabs/Stages/Stage");
    ASSERT_NE(stage, nullptr);
    Object* first = Prefab::Instantiate(*stage);
    // Both instances are built from the same loaded template, so a target stored in the template
    // would be shared by the two.
    Object* second = Prefab::Instantiate(*stage);
    ASSERT_TRUE(first && second);
    for (Object* root : {first, second}) {
        auto* recorder = root->GetComponent<Recorder>();
        EXPECT_EQ(recorder->target.Get(), root->Find("Nodes/Node1/Boat/Hull/Gun"));
        EXPECT_EQ(recorder->partner.Get(), root->Find("Nodes/Node1/Boat")->GetComponent<Recorder>());
        auto* boat = root->Find("Nodes/Node1/Boat2");
        EXPECT_EQ(boat->GetComponent<Recorder>()->target.Get(), boat->Find("Hull/Gun"));
    }
    EXPECT_NE(first->GetComponent<Recorder>()->target.Get(), second->GetComponent<Recorder>()->target.Get());

    scene.Destroy(first);
    // Running a frame lets a removal that is put off until then take place before the second
    // instance is checked.
    engine.Frame();
    EXPECT_EQ(second->GetComponent<Recorder>()->target.Get(), second->Find("Nodes/Node1/Boat/Hull/Gun"))
        << "an instance does not depend on an earlier one";
}

TEST_F(TemplateInstance, CreationHooksRunOncePerInstanceInHierarchyOrderWithFieldsAlreadySet) {
    auto stage = LoadOrFail("Prefabs/Stages/Stage");
    ASSERT_NE(stage, nullptr);
    Object* root = Prefab::Instantiate(*stage);
    ASSERT_NE(root, nullptr);
    const std::string node1 = "Stage/Nodes/Node1/";
    // Parents come before their children and siblings in order. The notes print targets and
    // damage, so these lines also prove that fields and references were set before Awake ran.
    EXPECT_EQ(TakeNotes(), (Notes{"Awake Stage target=" + node1 + "Boat/Hull/Gun",
                                  "Awake " + node1 + "Boat target=" + node1 + "Boat/Hull/Gun",
                                  "Awake " + node1 + "Boat/Hull/Gun:Cannon damage=3",
                                  "Awake " + node1 + "Boat2 target=" + node1 + "Boat2/Hull/Gun",
                                  "Awake " + node1 + "Boat2/Hull/Gun:Cannon damage=1",
                                  "Awake " + node1 + "Red target=" + node1 + "Red/Hull/Gun",
                                  "Awake " + node1 + "Red/Hull/Gun:Cannon damage=7"}))
        << "Node2 is inactive: its objects wait";

    // Activation runs the waiting Awake hooks at once, before another frame.
    root->Find("Nodes/Node2")->SetActive(true);
    EXPECT_EQ(TakeNotes(), (Notes{"Awake Stage/Nodes/Node2/Late target=Stage/Nodes/Node2/Late/Hull/Gun",
                                  "Awake Stage/Nodes/Node2/Late/Hull/Gun:Cannon damage=1"}));

    // Start waits for the first frame. Late was activated before it, so it starts in the same
    // frame as the others.
    engine.Frame();
    EXPECT_EQ(TakeNotes(), (Notes{"Start Stage", "Start " + node1 + "Boat", "Start " + node1 + "Boat2",
                                  "Start " + node1 + "Red", "Start Stage/Nodes/Node2/Late"}));
    engine.Frame();
    // Switching the node off and on again must not count as a new creation.
    root->Find("Nodes/Node2")->SetActive(false);
    root->Find("Nodes/Node2")->SetActive(true);
    EXPECT_TRUE(TakeNotes().empty()) << "creation hooks never run twice";

    Prefab::Instantiate(*stage);
    // One for the stage and two for each of Boat, Boat2 and Red. Node2 is inactive again in the
    // new instance, so Late adds none.
    EXPECT_EQ(TakeNotes().size(), 7u) << "a second instance runs its own hooks, once";
}

TEST_F(TemplateInstance, UnderAParentTheTemplateKeepsItsLocalPlacement) {
    auto placed = LoadOrFail("Prefabs/Props/Placed");
    ASSERT_NE(placed, nullptr);
    Object* parent = scene.CreateObject("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 180, 0});
    parent->SetLocalScale({3, 3, 3});

    Object* child = Prefab::Instantiate(*placed, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), parent);
    // The new instance is appended as the parent's last child.
    EXPECT_EQ(parent->Child(parent->ChildCount() - 1), child);
    EXPECT_EQ(child->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 90, 0}));
    EXPECT_EQ(child->LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(Near(child->Position(), parent->TransformPoint({1, 2, 3})));
    // Worked by hand: (1, 2, 3) scaled by 3 is (3, 6, 9), half a turn about y makes it (-3, 6,
    // -9), and adding the parent's (10, 0, 0) gives (7, 6, -9).
    EXPECT_TRUE(Near(child->Position(), {7, 6, -9}));

    Object* top = Prefab::Instantiate(*placed);
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(top->Position(), glm::vec3(1, 2, 3));
    // The offset from the root is (2, 0, 0): a local (0, 0, 1) scaled by 2 and turned from +z to
    // +x by 90 degrees.
    EXPECT_TRUE(Near(top->Find("Child")->Position(), {3, 2, 3})) << "child placed in its parent's turned, scaled frame";
}

TEST_F(TemplateInstance, WorldPlacementOverloadPutsTheRootThereUnderTheParent) {
    auto placed = LoadOrFail("Prefabs/Props/Placed");
    ASSERT_NE(placed, nullptr);
    Object* parent = scene.CreateObject("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    // The quaternion is the identity, w first. The parent is moved and turned so that world and
    // local differ: taken as local, (4, 5, 6) would end up at (16, 5, -4).
    Object* made = Prefab::Instantiate(*placed, glm::vec3(4, 5, 6), glm::quat(1, 0, 0, 0), parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_TRUE(Near(made->Position(), {4, 5, 6}));
    EXPECT_TRUE(Near(made->EulerAngles(), {0, 0, 0}));
    // Only position and rotation are replaced; the scale still comes from the template.
    EXPECT_EQ(made->LocalScale(), glm::vec3(2, 2, 2));
}

TEST_F(TemplateInstance, AssetFieldsResolveThroughTheStoreAndMissingOnesKeepTheirPath) {
    // Begins before the load, so warnings from loading and from instantiating are both counted.
    LogCapture log;
    Object* speakerObject = Prefab::Instantiate(store, "Prefabs/Props/Speaker");
    ASSERT_NE(speakerObject, nullptr);
    EXPECT_TRUE(speakerObject->hideInHierarchy);
    auto* speaker = speakerObject->GetComponent<Speaker>();
    ASSERT_TRUE(speaker->clip);
    EXPECT_EQ(*speaker->clip, "la");
    // Compares pointers, not text: the field shares the cached asset and has no copy of its own.
    EXPECT_EQ(speaker->clip.Shared(), store.Load<std::string>("Data/Note")) << "the store's cached asset";
    // The three entries are one that resolves, one whose asset is not found and one without a
    // path. A failed entry keeps its place, so the indices stay as in the template.
    ASSERT_EQ(speaker->clips.size(), 3u);
    EXPECT_TRUE(speaker->clips[0]);
    EXPECT_FALSE(speaker->clips[1]);
    EXPECT_EQ(speaker->clips[1].Path(), "Data/Missing");
    EXPECT_TRUE(speaker->clips[2].Path().empty());
    // Together with the next line this shows that the unresolved path warns once and the entry
    // without a path not at all.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Data/Missing"), 1);

    auto* muted = speakerObject->GetComponent<Recorder>();
    EXPECT_FALSE(muted->Enabled());
    EXPECT_FALSE(muted->IsActiveAndEnabled());
    EXPECT_EQ(muted->label, "muted");
}

TEST_F(TemplateInstance, AsynchronousLoadThenInstantiateOnTheFrameThread) {
    auto request = Prefab::LoadAsync(store, "Prefabs/Stages/Stage");
    // Can hold reliably only if a request is completed by Pump on this thread; a quick worker
    // alone must not finish it.
    EXPECT_FALSE(request->IsDone());
    // The workers must be done before the store is pumped, or there might be nothing to hand over
    // yet.
    store.WaitForWorkers();
    store.Pump();
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->Asset(), nullptr);
    // Stage, Nodes and Node1, then three boats of four objects (boat, Hull, Gun, Muzzle), Node2,
    // and Late with its four: 20. Embedded and inactive objects are included.
    EXPECT_EQ(request->Asset()->ObjectCount(), 1 + 1 + 1 + 3 * 4 + 1 + 4);
    EXPECT_TRUE(store.IsCached(TemplateKind::NAME, "Prefabs/Ships/Gunboat")) << "embedded templates are cached too";
    Object* root = Prefab::Instantiate(request->Asset());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Stage");
    EXPECT_NE(root->Find("Nodes/Node2/Late/Hull/Gun/Muzzle"), nullptr);
}

TEST_F(TemplateInstance, ConcurrentLoadsShareOneCopyOfAnEmbeddedTemplate) {
    std::vector<LoadRequestPtr<Template>> requests;
    // The requests overlap on purpose: the stage and the variant both need the gunboat, which is
    // also asked for directly, and two paths are requested twice.
    for (const char* path : {"Prefabs/Stages/Stage", "Prefabs/Ships/RedGunboat", "Prefabs/Ships/Gunboat",
                             "Prefabs/Stages/Stage", "Prefabs/Ships/RedGunboat"})
        requests.push_back(Prefab::LoadAsync(store, path));
    store.WaitForWorkers();
    store.Pump();
    for (const auto& request : requests) {
        ASSERT_TRUE(request->IsDone());
        ASSERT_NE(request->Asset(), nullptr) << request->Path();
    }
    auto gunboat = Prefab::Load(store, "Prefabs/Ships/Gunboat");
    // Equal pointers show that the load through the request and the later direct load ended in one
    // cached copy.
    EXPECT_EQ(requests[2]->Asset(), gunboat);
    EXPECT_EQ(requests[1]->Asset()->Root().embedded, gunboat) << "the variant embeds the cached gunboat";
    EXPECT_EQ(requests[0]->Asset(), requests[3]->Asset());
}

TEST_F(TemplateInstance, CloneOfAnInstancePointsItsReferencesIntoTheCopy) {
    Object* boat = Prefab::Instantiate(store, "Prefabs/Ships/Gunboat");
    ASSERT_NE(boat, nullptr);
    // The source is an instance whose references already point at live objects, so cloning has to
    // translate those pointers and cannot go back to the template's paths.
    Object* copy = scene.Clone(*boat);
    auto* cannon = copy->Find("Hull/Gun")->GetComponent<Cannon>();
    ASSERT_EQ(cannon->muzzles.size(), 1u);
    EXPECT_EQ(cannon->muzzles[0].Get(), copy->Find("Hull/Gun/Muzzle"));
    EXPECT_EQ(cannon->mount.Get(), copy->GetComponent<Hull>());
    EXPECT_EQ(copy->GetComponent<Recorder>()->target.Get(), copy->Find("Hull/Gun"));
}

}  // namespace
