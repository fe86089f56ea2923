// The kind bits the engine's hot paths test instead of a dynamic_cast must say what the cast would,
// for every component type a template can name (the engine's and the game's).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/widgets/Selectable.h"
#include "game/GameModules.h"

using namespace engine;

namespace {

// One kind bit beside the cast it stands in for; the name only labels failures.
struct KindCase {
    const char* name;
    Component::Kind kind;
    std::function<bool(Component*)> isA;  // what a dynamic_cast answers
};

// The class hierarchy, asked through dynamic_cast, is the reference here. A kind that has no row
// goes unchecked, so a new one needs its row as well.
std::vector<KindCase> Kinds() {
    return {
        {"Behaviour", Component::KIND_BEHAVIOUR, [](Component* c) { return dynamic_cast<Behaviour*>(c) != nullptr; }},
        {"Renderer", Component::KIND_RENDERER, [](Component* c) { return dynamic_cast<Renderer*>(c) != nullptr; }},
        {"RectTransform", Component::KIND_RECT_TRANSFORM,
         [](Component* c) { return dynamic_cast<RectTransform*>(c) != nullptr; }},
        {"UiGraphic", Component::KIND_UI_GRAPHIC, [](Component* c) { return dynamic_cast<UiGraphic*>(c) != nullptr; }},
        {"Selectable", Component::KIND_SELECTABLE,
         [](Component* c) { return dynamic_cast<Selectable*>(c) != nullptr; }},
        {"UiGroup", Component::KIND_UI_GROUP, [](Component* c) { return dynamic_cast<UiGroup*>(c) != nullptr; }},
        {"Canvas", Component::KIND_CANVAS, [](Component* c) { return dynamic_cast<Canvas*>(c) != nullptr; }},
    };
}

TEST(ComponentKindTest, EveryRegisteredTypeHasExactlyTheKindsItsClassesHave) {
    // A registry of its own keeps types that other tests put in the global one out of the walk.
    ComponentRegistry registry;
    game::RegisterGame(registry);
    const auto entries = registry.Entries();
    // Guards against a registration that came out nearly empty, which would let the loop below
    // pass without testing much.
    ASSERT_GT(entries.size(), 30u);
    int hits = 0;
    for (const ComponentRegistryEntry* entry : entries) {
        std::unique_ptr<Component> made = entry->Create();
        ASSERT_TRUE(made) << entry->Name();
        // A copy (template instances and clones) keeps its kinds.
        std::unique_ptr<Component> copy = made->Clone();
        for (const KindCase& kind : Kinds()) {
            const bool expected = kind.isA(made.get());
            // A true answer adds 1, and a type with several kinds adds 1 for each of them.
            hits += expected;
            EXPECT_EQ(made->Is(kind.kind), expected) << entry->Name() << " as " << kind.name;
            EXPECT_EQ(KindCast<Component>(made.get(), kind.kind) != nullptr, expected) << entry->Name();
            // A null copy is not a failure here; then just the original is checked.
            if (copy) {
                EXPECT_EQ(copy->Is(kind.kind), expected) << entry->Name() << " copied, as " << kind.name;
            }
        }
    }
    // If no type matched a kind, comparing false with false would pass throughout; this count
    // rules that out.
    EXPECT_GT(hits, 40) << "the table must meet many types of each kind";
}

}  // namespace
