#pragma once
#include "engine/backend/headless/Backend.h"

namespace engine {

// No window, no picture, no sound: the game runs on the virtual clock exactly as scripted.
class HeadlessBackend : public Backend {
public:
    bool Init(const BackendOptions& options) override;
    void PumpEvents(Engine& engine) override;
    void Present(Engine& engine) override;
    bool SaveScreenshot(const std::string& path) override;
    const char* Name() const override { return "headless"; }
};

}  // namespace engine
