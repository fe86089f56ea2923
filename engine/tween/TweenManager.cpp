#include "engine/tween/TweenManager.h"

namespace engine {

void TweenManager::Update(float, float) {}

}  // namespace engine
