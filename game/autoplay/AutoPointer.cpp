/*
 * Turns planned gestures into engine input events. Down and MoveTo clamp and store the point, and
 * Feed builds each event from the stored one, which is why Up and Back carry the last position.
 * MoveTo and Up do nothing unless a Down came before.
 */
#include "game/autoplay/AutoPointer.h"

#include <glm/common.hpp>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace game {

namespace {
glm::vec2 RenderSize() {
    const engine::Screen& screen = engine::Device::Instance().screen;
    return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}
glm::vec2 DisplaySize() {
    const engine::Screen& screen = engine::Device::Instance().screen;
    return {static_cast<float>(screen.DisplayWidth()), static_cast<float>(screen.DisplayHeight())};
}
}  // namespace

void AutoPointer::Down(glm::vec2 renderPixels) {
    position = InsideWindow(renderPixels);
    down = true;
    Feed(engine::InputEventKind::DOWN);
}

void AutoPointer::MoveTo(glm::vec2 renderPixels) {
    if (!down) return;
    position = InsideWindow(renderPixels);
    Feed(engine::InputEventKind::MOVE);
}

void AutoPointer::Up() {
    if (!down) return;
    down = false;
    Feed(engine::InputEventKind::UP);
}

void AutoPointer::Back() { Feed(engine::InputEventKind::BACK); }

glm::vec2 AutoPointer::ToWindowPixels(glm::vec2 renderPixels) {
    const glm::vec2 render = RenderSize();
    // Avoids dividing by zero while the screen has no size. Otherwise, with 1280 render and 2560
    // display pixels across, x 100 becomes 200.
    if (render.x <= 0.0f || render.y <= 0.0f) return renderPixels;
    return renderPixels * DisplaySize() / render;
}

glm::vec2 AutoPointer::InsideWindow(glm::vec2 renderPixels) {
    // The inner max keeps the upper bound from falling below the lower one on a tiny screen; at
    // width 1280, x stays within 1 to 1279.
    return glm::clamp(renderPixels, glm::vec2(1.0f), glm::max(RenderSize() - 1.0f, glm::vec2(1.0f)));
}

void AutoPointer::Feed(engine::InputEventKind kind) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine::InputEvent event;
    event.kind = kind;
    // A person's touch arrives in window pixels; the screen converts it like any other.
    event.position = engine::Device::Instance().screen.ToRenderPixels(ToWindowPixels(position));
    engine->GetInput().Feed(event);
}

}  // namespace game
