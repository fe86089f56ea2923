#pragma once
#include "engine/data/FieldEnum.h"
#include "engine/ui/UiImageDesc.h"
#include "engine/ui/text/TextStyle.h"

namespace engine {

// Template names of the UI toolkit's enumerations, declared once for every widget that uses them.
SALVO_ENUM_NAMES(ImageType, SIMPLE, SLICED, FILLED)
SALVO_ENUM_NAMES(FillMethod, HORIZONTAL, VERTICAL, RADIAL_360)
SALVO_ENUM_NAMES(FillOrigin, LEFT, RIGHT, BOTTOM, TOP)
SALVO_ENUM_NAMES(TextAlignH, LEFT, CENTER, RIGHT)
SALVO_ENUM_NAMES(TextAlignV, TOP, MIDDLE, BOTTOM)
SALVO_ENUM_NAMES(TextEffect, NONE, OUTLINE, SHADOW)

// How a canvas places its root: over the whole screen, or as a small panel following the screen
// position of its object (a health bar over a ship).
enum class CanvasMode { SCREEN, WORLD_FOLLOW };
SALVO_ENUM_NAMES(CanvasMode, SCREEN, WORLD_FOLLOW)

// Which way a slider's value grows across its area.
enum class SliderDirection { LEFT_TO_RIGHT, RIGHT_TO_LEFT, BOTTOM_TO_TOP, TOP_TO_BOTTOM };
SALVO_ENUM_NAMES(SliderDirection, LEFT_TO_RIGHT, RIGHT_TO_LEFT, BOTTOM_TO_TOP, TOP_TO_BOTTOM)

}  // namespace engine
