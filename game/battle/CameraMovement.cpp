#include "game/battle/CameraMovement.h"

#include "engine/data/ComponentRegistry.h"

SALVO_REGISTER_COMPONENT(CameraMovement)

void CameraMovement::ResetCam() { offset = MENU_OFFSET; }
