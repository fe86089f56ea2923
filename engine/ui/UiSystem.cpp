#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {
namespace {

// One per engine that has a canvas; engines are few (one, or one per test).
std::vector<std::unique_ptr<UiSystem>>& Systems() {
    static std::vector<std::unique_ptr<UiSystem>> systems;
    return systems;
}

// Sibling indices from the top level down: comparing them compares hierarchy order.
// Deeper than any screen's canvas sits; more still works.
constexpr std::size_t DEEPEST = 32;

void HierarchyPath(const Object& object, std::vector<std::size_t>& path) {
    path.clear();
    if (path.capacity() < DEEPEST) path.reserve(DEEPEST);
    for (const Object* o = &object; o; o = o->Parent()) path.push_back(o->SiblingIndex());
    std::reverse(path.begin(), path.end());
}

// Paths compare number by number, so {1} comes before {1, 2}, and that before {2}: at equal sort
// order a canvas is drawn before those nested in it.
bool DrawsBefore(const Canvas* a, const std::vector<std::size_t>& pathA, const Canvas* b,
                 const std::vector<std::size_t>& pathB) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return pathA < pathB;
}

Selectable* HandlerOf(Object* hit, const Object& canvasObject) {
    for (Object* o = hit; o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* selectable = KindCast<Selectable>(component.get(), Component::KIND_SELECTABLE);
            if (selectable && selectable->IsActiveAndEnabled()) return selectable;
        }
        if (o == &canvasObject) break;
    }
    return nullptr;
}

// The last-drawn raycast target of one canvas under a screen point, and its handler.
UiHit TopTarget(Canvas& canvas, glm::vec2 screenPoint, const Camera* camera) {
    UiElementState root;
    if (!canvas.RootState(root, camera)) return {};
    const glm::vec2 point = screenPoint / canvas.Geometry().Scale();
    UiHit hit;
    UiLayout::Walk(canvas.GetObject(), root, [&](Object& object, const UiParts& parts, const UiElementState& state) {
        if (!parts.hasGraphic || !state.blocksRaycasts) return true;
        for (const auto& component : object.Components()) {
            auto* graphic = KindCast<UiGraphic>(component.get(), Component::KIND_UI_GRAPHIC);
            if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
            if (!state.Contains(point)) break;
            hit.graphic = graphic;
            hit.object = &object;
        }
        return true;
    });
    if (hit.graphic) hit.handler = HandlerOf(hit.object, canvas.GetObject());
    return hit;
}

}  // namespace

UiSystem::UiSystem(Engine& owner) : engine(owner) {
    // Room for a battle's canvases (the screens and every vessel's floating bar) from the start.
    constexpr std::size_t CANVASES = 128;
    order.reserve(CANVASES);
    paths.resize(CANVASES);
    for (auto& path : paths) path.reserve(DEEPEST);
    hook = engine.AddHook(Engine::Phase::UI_EVENTS, [this] { events.Process(*this, engine.GetInput()); });
}

UiSystem::~UiSystem() { engine.RemoveHook(hook); }

UiSystem* UiSystem::Find(const Engine& engine) {
    for (const auto& system : Systems())
        if (&system->engine == &engine) return system.get();
    return nullptr;
}

bool UiSystem::PointerOverUi(const Engine& engine) {
    const UiSystem* system = Find(engine);
    return system && system->events.PointerOnUi();
}

UiSystem& UiSystem::Of(Engine& engine) {
    if (UiSystem* found = Find(engine)) return *found;
    // make_unique cannot reach the private constructor.
    Systems().push_back(std::unique_ptr<UiSystem>(new UiSystem(engine)));
    return *Systems().back();
}

bool UiSystem::BuildFrame(const Engine& engine, UiDrawList& out) {
    UiSystem* system = Find(engine);
    if (!system) {
        out.Clear();
        return false;
    }
    system->BuildDrawList(out);
    return true;
}

void UiSystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end()) canvases.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases, canvas);
    if (!canvases.empty()) return;
    // The last canvas is gone: so is this system (teardown never runs inside an engine hook).
    auto& systems = Systems();
    auto it = std::find_if(systems.begin(), systems.end(), [this](const auto& s) { return s.get() == this; });
    // Destroys the object this method runs on, so no member may be used afterwards.
    if (it != systems.end()) systems.erase(it);
}

const std::vector<Canvas*>& UiSystem::DrawOrder() const {
    order.clear();
    for (Canvas* canvas : canvases)
        if (canvas->IsActiveAndEnabled() && !canvas->GetObject().IsBeingDestroyed()) order.push_back(canvas);
    if (order.size() < 2) return order;
    // Grown, never shrunk: a canvas shown again (a vessel's bar) finds its path's room kept.
    if (paths.size() < order.size()) paths.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) HierarchyPath(order[i]->GetObject(), paths[i]);
    // Few canvases: an insertion sort on (sort order, hierarchy path), keeping paths beside them.
    for (std::size_t i = 1; i < order.size(); ++i)
        for (std::size_t j = i; j > 0 && DrawsBefore(order[j], paths[j], order[j - 1], paths[j - 1]); --j) {
            std::swap(order[j], order[j - 1]);
            std::swap(paths[j], paths[j - 1]);
        }
    return order;
}

void UiSystem::BuildBatch(UiBatch& out) { builder.Build(DrawOrder(), out); }

void UiSystem::BuildDrawList(UiDrawList& out) {
    BuildBatch(staging);
    // The builder's piece starts belong to the batch just built, so BuildBatch has to come first.
    out.Build(staging, builder.PieceStarts());
}

UiHit UiSystem::Raycast(glm::vec2 screenPoint) const {
    const std::vector<Canvas*>& drawn = DrawOrder();
    const Camera* camera = UiLayout::MainCameraFor(drawn);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const UiHit hit = TopTarget(**it, screenPoint, camera);
        // A target without a handler still ends the search, and so blocks the canvases below it.
        if (hit.graphic) return hit;
    }
    return {};
}

}  // namespace engine
