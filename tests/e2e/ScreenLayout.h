#pragma once
// A game screen template laid out in the test's own process at the child's window size, to find
// where its buttons sit on screen. The e2e binary has only the engine's component types, so the
// game's behaviours are left out of the copy laid out here, and so are the animators; rectangles
// come from the engine's widgets alone, where the game's layout puts them at rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "SalvoProcess.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateParser.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace e2e {

class ScreenLayout {
public:
    ScreenLayout(const std::string& screen, int width, int height)
        : store(std::filesystem::path(SALVO_SOURCE_DIR) / "assets") {
        engine::Device::Instance().screen.SetDisplaySize(width, height);
        engine::EngineModules::RegisterAssetKinds(store, engine::AudioDevice::Default());
        nlohmann::json text = nlohmann::json::parse(
            ReadFile(std::filesystem::path(SALVO_SOURCE_DIR) / "assets" / (screen + ".json")), nullptr, false);
        KeepEngineComponents(text);
        engine::TemplateError error;
        engine::TemplateSource source{screen, "", nullptr, &store, {}};
        auto parsed = engine::TemplateParser::Parse(text.dump(), source, error);
        EXPECT_NE(parsed, nullptr) << error.file << error.pointer << ": " << error.reason;
        engine::Object* canvas = engine.GetScene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        if (parsed) root = engine::Prefab::Instantiate(*parsed, canvas);
        engine.Frame();
    }
    ~ScreenLayout() {
        engine::RenderSettings::Current().Reset();
        engine::Device::Instance().Reset();
    }
    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

    // The centre of a widget in screen pixels (origin bottom-left, as --input takes them).
    glm::ivec2 Centre(const std::string& path) const {
        engine::Object* widget = root ? root->Find(path) : nullptr;
        EXPECT_NE(widget, nullptr) << path;
        if (!widget) return {-1, -1};
        engine::UiResolved resolved;
        engine::UiLayout::Resolve(*widget, resolved);
        const engine::UiRect& r = resolved.state.rect;
        return glm::ivec2(glm::floor((r.Min() + r.Size() * 0.5f) * resolved.scale));
    }
    // "<seconds> down x y" and "<seconds> up x y" a tenth of a second later.
    std::string Tap(const std::string& path, double seconds) const {
        const glm::ivec2 at = Centre(path);
        const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
        return std::to_string(seconds) + " down " + xy + std::to_string(seconds + 0.1) + " up " + xy;
    }

private:
    // Engine types but the animators: the rectangles at rest, not where an opening animation
    // starts them.
    static bool IsKept(const std::string& type) {
        return type != "Animator" && engine::ComponentRegistry::Global().Find(type) != nullptr;
    }
    static void KeepEngineComponents(nlohmann::json& object) {
        if (auto components = object.find("components"); components != object.end()) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& c : *components)
                if (IsKept(c.value("type", ""))) kept.push_back(c);
            *components = kept;
        }
        if (auto children = object.find("children"); children != object.end()) {
            // A screen embedded in this one (the display's pause dialog) is laid out on its own.
            nlohmann::json own = nlohmann::json::array();
            for (auto& child : *children)
                if (!child.contains("template")) own.push_back(child);
            *children = own;
            for (auto& child : *children) KeepEngineComponents(child);
        }
    }

    engine::ResourceStore store;
    engine::Engine engine;
    engine::Object* root = nullptr;
};

}  // namespace e2e
