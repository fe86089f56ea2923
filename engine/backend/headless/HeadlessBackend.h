#pragma once
#include "engine/backend/Backend.h"

namespace engine {

// No window, no picture, no sound: the game runs on the virtual clock exactly as scripted.
class HeadlessBackend : public Backend {
public:
    // The screen is the size the window would have had.
    bool Init(const BackendOptions& options) override;
    void SetUpDevice(Device& device) override;
    void PumpEvents(Engine& engine) override;
    void Present(Engine& engine) override;
    bool SaveScreenshot(const std::string& path) override;
    const char* Name() const override { return "headless"; }

private:
    BackendOptions options;
};

}  // namespace engine
