#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/UiBatch.h"
#include "engine/ui/UiBatchBuilder.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

class Canvas;
class Engine;
class Object;
class Selectable;
class UiGraphic;

// What the pointer hits at a screen point: the top-most raycast target and the selectable that
// handles it (none for a blocker).
struct UiHit {
    UiGraphic* graphic = nullptr;
    Object* object = nullptr;
    Selectable* handler = nullptr;
};

// The UI of one engine: its canvases, their drawing and the pointer routing. Made when the first
// canvas joins a live scene, and gone with the last one, so an engine without UI pays nothing; while
// it exists it runs the event system in the engine's UI_EVENTS phase.
class UiSystem {
public:
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // None when the engine has no canvas.
    static UiSystem* Find(const Engine& engine);
    static UiSystem& Of(Engine& engine);
    // Builds the frame's UI of `engine` as the renderer draws it; false, with `out` empty, when the
    // engine has no UI.
    static bool BuildFrame(const Engine& engine, UiDrawList& out);

    Engine& GetEngine() const { return engine; }
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    std::size_t CanvasCount() const { return canvases.size(); }

    // Active, enabled canvases by sort order, then hierarchy order (valid until the next call).
    const std::vector<Canvas*>& DrawOrder() const;
    // The frame's geometry in hierarchy order (what each widget added, in draw order).
    void BuildBatch(UiBatch& out);
    // The same, grouped by texture for drawing (UiDrawList).
    void BuildDrawList(UiDrawList& out);
    const UiBuildStats& BuildStats() const { return builder.Stats(); }
    UiHit Raycast(glm::vec2 screenPoint) const;
    // Whether the pointer's press belongs to the UI: it started on a widget or a blocker of
    // `engine`'s canvases (from that press until the next). What the world does with a press asks
    // this first, so a tap on a button never also reaches the scene. False without a UI.
    static bool PointerOverUi(const Engine& engine);
    UiEventSystem& Events() { return events; }

private:
    explicit UiSystem(Engine& owner);

    Engine& engine;
    int hook = 0;
    std::vector<Canvas*> canvases;
    // Reused every frame, so a steady UI allocates nothing to find its draw order.
    mutable std::vector<Canvas*> order;
    mutable std::vector<std::vector<std::size_t>> paths;
    UiEventSystem events;
    UiBatchBuilder builder;
    UiBatch staging;
};

}  // namespace engine
