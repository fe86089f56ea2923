#include "engine/physics/Physics.h"

namespace engine {

void Physics::FixedStep(Scene&) {}

}  // namespace engine
