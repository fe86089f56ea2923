/*
 * Queues scene roots in the engine's context and later turns them into a list of drawable
 * resources. Request stores just a reference; TakeInto, called by RenderFrameBuilder::Build, walks
 * the roots, appends what their renderers report and empties the queue. The walk ignores activity,
 * so hidden objects are covered.
 */
#include "engine/render/scene/RenderWarmUp.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {
namespace {

struct PendingWarmUp {
    std::vector<Ref<Object>> roots;
};

void Collect(const Object& object, std::vector<WarmUpItem>& into) {
    // Cuts off the children too, not just this object.
    if (object.IsBeingDestroyed()) return;
    for (const auto& component : object.Components())
        if (const auto* renderer = KindCast<const Renderer>(component.get(), Component::KIND_RENDERER))
            renderer->Resources(into);
    for (const auto& child : object.Children()) Collect(*child, into);
}

}  // namespace

void RenderWarmUp::Request(const Object& root) {
    auto& pending = root.GetScene().GetEngine().Context().Get<PendingWarmUp>(EngineContext::Inherit::INHERIT_NONE);
    // Headless runs never build a frame: the list keeps only live roots.
    std::erase_if(pending.roots, [](const Ref<Object>& r) { return !r; });
    pending.roots.emplace_back(const_cast<Object*>(&root));
}

void RenderWarmUp::TakeInto(EngineContext& context, std::vector<WarmUpItem>& into) {
    auto* pending = context.Find<PendingWarmUp>();
    if (!pending || pending->roots.empty()) return;
    // A root destroyed since its request leaves an empty reference and is skipped.
    for (const Ref<Object>& root : pending->roots)
        if (root) Collect(*root, into);
    pending->roots.clear();
}

}  // namespace engine
