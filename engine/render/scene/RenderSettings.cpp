#include "engine/render/scene/RenderSettings.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace engine
