#pragma once
// The showcase instantiated in the test's own process at the child's window size, for its layout:
// where each widget sits on screen, so checks of the child's screenshot follow the scene file
// instead of fixed pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/ui/UiLayout.h"

namespace e2e {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 1170;

class ShowcaseLayout {
public:
    ShowcaseLayout() : store(std::filesystem::path(SALVO_SOURCE_DIR) / "assets") {
        engine::Device::Instance().screen.SetDisplaySize(WIDTH, HEIGHT);
        engine::EngineModules::RegisterAssetKinds(store, engine::AudioDevice::Default());
        root = engine::Prefab::Instantiate(store, "Scenes/Showcase");
        engine.Frame();
    }
    ~ShowcaseLayout() {
        engine::RenderSettings::Current().Reset();
        engine::Device::Instance().Reset();
    }
    ShowcaseLayout(const ShowcaseLayout&) = delete;
    ShowcaseLayout& operator=(const ShowcaseLayout&) = delete;

    bool Ok() const { return root != nullptr; }
    engine::Object* Find(const std::string& path) const { return root ? root->Find(path) : nullptr; }

    // Screen pixels (origin bottom-left, as the pointer and the screenshot use) of a widget that no
    // rotation or scale moves.
    static engine::UiRect ScreenRect(const engine::Object& widget) {
        engine::UiResolved resolved;
        engine::UiLayout::Resolve(widget, resolved);
        EXPECT_FALSE(resolved.state.transformed) << widget.name << " is turned or scaled";
        const engine::UiRect& r = resolved.state.rect;
        return {r.x * resolved.scale, r.y * resolved.scale, r.width * resolved.scale, r.height * resolved.scale};
    }
    engine::UiRect ScreenRect(const std::string& path) const {
        engine::Object* widget = Find(path);
        EXPECT_NE(widget, nullptr) << path;
        return widget ? ScreenRect(*widget) : engine::UiRect{};
    }
    // A point of the widget by fractions of its rectangle (0, 0 bottom-left).
    glm::ivec2 At(const std::string& path, glm::vec2 fraction) const {
        const engine::UiRect r = ScreenRect(path);
        return glm::ivec2(glm::floor(r.Min() + r.Size() * fraction));
    }

private:
    engine::ResourceStore store;
    engine::Engine engine;
    engine::Object* root = nullptr;
};

}  // namespace e2e
