#include "game/battle/ObjectPooler.h"

#include "engine/data/ComponentRegistry.h"

SALVO_REGISTER_COMPONENT(ObjectPooler)

void ObjectPooler::Reset() {
    for (auto& envi : allEnvis)
        if (envi) envi->SetActive(false);
}
