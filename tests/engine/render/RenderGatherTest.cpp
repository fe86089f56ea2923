/*
 * Compares the renderer list that RenderFrameBuilder gathers, and the camera that Camera::Main
 * picks, with plain recursive walks over the scene that serve as the reference. World holds one
 * engine, one builder and one frame, so whatever they keep between calls is carried through all
 * the changes of a test. The first test applies a fixed chain of changes and the second 1500
 * random ones, and both compare after each change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Primitives.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/RenderFrameBuilder.h"

namespace engine {
namespace {

// What the gather and Camera::Main must come to: a walk of the whole scene in hierarchy order that
// skips inactive and dying subtrees, as both did before they kept their lists.
void WalkRenderers(const Object& object, std::vector<const Material*>& out) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    for (const auto& component : object.Components())
        if (auto* r = dynamic_cast<MeshRenderer*>(component.get()); r && r->IsActiveAndEnabled())
            out.push_back(r->material.get());
    for (const auto& child : object.Children()) WalkRenderers(*child, out);
}

// Returns at the first active camera on an object tagged MainCamera. An untagged one does not end
// the walk; the earliest is only noted in first, which is passed by reference so that it survives
// the recursion.
Camera* WalkCameras(const Object& object, Camera*& first) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return nullptr;
    for (const auto& component : object.Components()) {
        auto* camera = dynamic_cast<Camera*>(component.get());
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (object.tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    for (const auto& child : object.Children())
        if (Camera* tagged = WalkCameras(*child, first)) return tagged;
    return nullptr;
}

// first is shared by all the roots, so a tagged camera under the last root still wins over an
// untagged one under the first.
Camera* ExpectedMain(Engine& engine) {
    Camera* first = nullptr;
    for (const auto& root : engine.GetScene().Roots())
        if (Camera* tagged = WalkCameras(*root, first)) return tagged;
    return first;
}

struct World {
    // Declared first and so destroyed last, after the builder and the frame that were filled from
    // it.
    Engine engine;
    std::shared_ptr<const Mesh> box = std::make_shared<Mesh>(Primitives::Box(), "box");
    std::vector<Object*> objects;
    RenderFrameBuilder builder;
    RenderFrame frame;

    Object* Add(Object* parent) {
        Object* o = engine.GetScene().CreateObject("o", parent);
        objects.push_back(o);
        return o;
    }
    void Draw(Object* o) {
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = box;
        // Each renderer gets a material of its own, so the material's address identifies the
        // renderer when the two lists are compared.
        r->material = std::make_shared<Material>();
    }
    std::vector<const Material*> Gathered() {
        builder.Build(engine, frame);
        std::vector<const Material*> out;
        for (const DrawItem& item : frame.meshes) out.push_back(item.material);
        return out;
    }
    std::vector<const Material*> Walked() {
        std::vector<const Material*> out;
        for (const auto& root : engine.GetScene().Roots()) WalkRenderers(*root, out);
        return out;
    }
    // Drops an object and everything below it from the pool. It climbs Parent() links, so it has
    // to run after Destroy but before the next Frame, while the objects still exist; without it
    // the random test could pick a dangling pointer.
    void Forget(Object* o) {
        std::erase_if(objects, [&](Object* x) {
            for (Object* p = x; p; p = p->Parent())
                if (p == o) return true;
            return false;
        });
    }
};

// The node counts as within itself, and a null node is within nothing, so a move to the top level
// is always allowed.
bool IsWithin(const Object* node, const Object* root) {
    for (; node; node = node->Parent())
        if (node == root) return true;
    return false;
}

TEST(RenderGatherTest, KeepsHierarchyOrderThroughEveryKindOfSceneChange) {
    World w;
    Object* a = w.Add(nullptr);
    Object* b = w.Add(nullptr);
    w.Draw(b);
    w.Draw(a);  // a renderer on an earlier object comes first, whenever it was added
    Object* child = w.Add(b);
    w.Draw(child);
    ASSERT_EQ(w.Gathered(), w.Walked());
    // Rules out two empty lists agreeing with each other.
    ASSERT_EQ(w.Gathered().size(), 3u);
    // The steps build on each other, so their order matters. The child moves under a early on, so
    // deactivating a hides it too, and it survives when b is destroyed later. The last step still
    // receives b and must not touch it.
    const struct {
        const char* what;
        void (*change)(World&, Object*, Object*, Object*);
    } changes[] = {
        {"a root sent to the end", [](World&, Object* a, Object*, Object*) { a->SetAsLastSibling(); }},
        {"a child moved under another root", [](World&, Object* a, Object*, Object* c) { c->SetParent(a); }},
        {"an object deactivated", [](World&, Object* a, Object*, Object*) { a->SetActive(false); }},
        {"and activated again", [](World&, Object* a, Object*, Object*) { a->SetActive(true); }},
        {"a renderer disabled",
         [](World&, Object*, Object* b, Object*) { b->GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"a second renderer on one object", [](World& w, Object* a, Object*, Object*) { w.Draw(a); }},
        {"a renderer destroyed, seen at once",
         [](World& w, Object* a, Object*, Object*) { w.engine.GetScene().Destroy(a->GetComponent<MeshRenderer>()); }},
        {"the frame ends", [](World& w, Object*, Object*, Object*) { w.engine.Frame(); }},
        {"an object destroyed, seen at once",
         [](World& w, Object*, Object* b, Object*) {
             w.engine.GetScene().Destroy(b);
             w.Forget(b);
         }},
        {"and gone at the frame's end", [](World& w, Object*, Object*, Object*) { w.engine.Frame(); }},
    };
    for (const auto& c : changes) {
        c.change(w, a, b, child);
        EXPECT_EQ(w.Gathered(), w.Walked()) << c.what;
    }
}

TEST(RenderGatherTest, RandomScenesGatherAndChooseTheMainCameraAsAWholeWalkWould) {
    World w;
    // The generator's sequence is fixed by the C++ standard, so a failing step number can be
    // reproduced.
    std::mt19937 rng(41);
    // Null when the pool is empty, which destroying objects can bring about, hence the checks on o
    // in the cases below.
    auto any = [&]() { return w.objects.empty() ? nullptr : w.objects[rng() % w.objects.size()]; };
    // Objects 0, 3, 6 and 9 become roots and the other eight hang under a random earlier object.
    for (int i = 0; i < 12; ++i) w.Draw(w.Add(i % 3 ? any() : nullptr));
    for (int step = 0; step < 1500; ++step) {
        Object* o = any();
        // Values 0 to 10 each name a change; 11 changes nothing, so an untouched scene gets
        // compared as well.
        switch (rng() % 12) {
            case 0:
                w.Add(rng() % 3 ? any() : nullptr);
                break;
            case 1:
                if (o) w.Draw(o);
                break;
            case 2:
                if (o) o->AddComponent<Camera>();
                break;
            case 3:
                if (o) o->SetActive(!o->ActiveSelf());
                break;
            case 4:
                if (o) o->tag = o->tag == "MainCamera" ? "" : "MainCamera";
                break;
            case 5:
                if (o) o->SetAsLastSibling();
                break;
            case 6: {
                Object* to = rng() % 4 ? any() : nullptr;
                // Moving an object under itself or one of its descendants would make a loop in the
                // hierarchy.
                if (o && !IsWithin(to, o)) o->SetParent(to);
                break;
            }
            case 7:
                if (o && !o->Components().empty()) {
                    auto& list = o->Components();
                    // The list can hold components that are not Behaviours and so cannot be
                    // disabled; the cast passes over them.
                    if (auto* b = dynamic_cast<Behaviour*>(list[rng() % list.size()].get()))
                        b->SetEnabled(!b->Enabled());
                }
                break;
            case 8:
                if (o && !o->Components().empty() && rng() % 2)
                    w.engine.GetScene().Destroy(o->Components()[rng() % o->Components().size()].get());
                break;
            case 9:
                // With the extra one in three, subtrees go in about 1 of 36 steps while case 0
                // adds an object in 1 of 12, so the scene does not soon run empty.
                if (o && rng() % 3 == 0) {
                    w.engine.GetScene().Destroy(o);
                    w.Forget(o);
                }
                break;
            case 10:
                // Frames end in only about one step of twelve, so destroyed objects and components
                // are often compared while still waiting to be removed.
                w.engine.Frame();
                break;
            default:
                break;
        }
        // Fatal, so the run stops at the step that first broke the order instead of reporting
        // everything that follows from it.
        ASSERT_EQ(w.Gathered(), w.Walked()) << "step " << step;
        ASSERT_EQ(Camera::Main(), ExpectedMain(w.engine)) << "step " << step;
    }
}

}  // namespace
}  // namespace engine
