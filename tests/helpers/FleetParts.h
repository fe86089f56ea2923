#pragma once
// The components the template fixtures under tests/data/templates name (Ships, Stages, Props, Errors),
// one definition for every test and fuzz target that loads them, so a fixture and its types cannot
// drift apart.
#include <string>
#include <vector>

#include "engine/data/AssetRef.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldJson.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace fleet {

enum class HullKind { GUNBOAT, SUBMARINE };
SALVO_ENUM_NAMES(HullKind, GUNBOAT, SUBMARINE)

// Where the parts note their hooks while a test points it at its list (null: nowhere).
inline std::vector<std::string>* journal = nullptr;

inline void Note(const std::string& entry) {
    if (journal) journal->push_back(entry);
}

class Hull : public engine::Component {
    SALVO_COMPONENT(Hull)
public:
    int hp = 0;
    HullKind kind = HullKind::GUNBOAT;
    SALVO_FIELDS(Hull, SALVO_FIELD(hp), SALVO_FIELD(kind))
};

class Cannon : public engine::Behaviour {
    SALVO_COMPONENT(Cannon)
public:
    float damage = 0.0f;
    int count = 0;
    engine::Ref<engine::Object> target;
    std::vector<engine::Ref<engine::Object>> muzzles;
    engine::Ref<Hull> mount;
    SALVO_FIELDS(Cannon, SALVO_FIELD(damage), SALVO_FIELD(count), SALVO_FIELD(target), SALVO_FIELD(muzzles),
                 SALVO_FIELD(mount))

    void Awake() override {
        Note("Awake " + engine::FieldJson::ObjectPath(GetObject()) +
             ":Cannon damage=" + std::to_string(static_cast<int>(damage)));
    }
};

// Notes its hooks with its object's scene path, and whether its target was already set.
class Recorder : public engine::Behaviour {
    SALVO_COMPONENT(Recorder)
public:
    std::string label;
    engine::Ref<engine::Object> target;
    engine::Ref<Recorder> partner;
    SALVO_FIELDS(Recorder, SALVO_FIELD(label), SALVO_FIELD(target), SALVO_FIELD(partner))

    void Awake() override {
        Note("Awake " + engine::FieldJson::ObjectPath(GetObject()) +
             (target ? " target=" + engine::FieldJson::ObjectPath(*target) : std::string()));
    }
    void Start() override { Note("Start " + engine::FieldJson::ObjectPath(GetObject())); }
};

// Names assets by path: a clip and a list of clips, read as the store's built-in raw bytes.
class Speaker : public engine::Behaviour {
    SALVO_COMPONENT(Speaker)
public:
    engine::AssetRef<std::string> clip;
    std::vector<engine::AssetRef<std::string>> clips;
    SALVO_FIELDS(Speaker, SALVO_FIELD(clip), SALVO_FIELD(clips))
};

// Every part in `registry`, as the fixtures expect.
inline void RegisterFleetParts(engine::ComponentRegistry& registry) {
    registry.RegisterAll<Hull, Cannon, Recorder, Speaker>();
}

}  // namespace fleet
