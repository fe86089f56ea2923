// Fuzzes the template loader: any bytes must either load into a template or fail with one error
// naming a pointer, never crash, hang or leak; whatever loads must instantiate, dump and clone.
// Embedded templates: two fixed ships, and any other path reads the input itself again, so the
// fuzzer reaches embedding, overrides and cycles.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/scene/Behaviour.h"
#include "tests/helpers/FleetParts.h"

using namespace engine;

namespace {

// The template fixtures' parts (the seed corpus holds those fixtures); Kitchen adds every other
// field kind.
using fleet::Cannon;
using fleet::Hull;
using fleet::HullKind;
using fleet::Recorder;
using fleet::Speaker;

class Kitchen : public Behaviour {
    SALVO_COMPONENT(Kitchen)
public:
    bool flag = false;
    long long big = 0;
    unsigned char small = 0;
    double precise = 0.0;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 plain4{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color colour;
    glm::vec4 uiColour{0.0f};
    std::vector<bool> flags;
    std::vector<std::vector<int>> grid;
    std::vector<HullKind> kinds;
    std::vector<Ref<Hull>> hulls;
    SALVO_FIELDS(Kitchen, SALVO_FIELD(flag), SALVO_FIELD(big), SALVO_FIELD(small), SALVO_FIELD(precise),
                 SALVO_FIELD(size), SALVO_FIELD(offset), SALVO_FIELD(plain4), SALVO_FIELD(turn), SALVO_FIELD(colour),
                 SALVO_FIELD_COLOR(uiColour), SALVO_FIELD(flags), SALVO_FIELD(grid), SALVO_FIELD(kinds),
                 SALVO_FIELD(hulls))
};

const char* const GUNBOAT = R"({
  "name": "Gunboat", "tag": "Enemy",
  "components": [{"type": "Hull", "fields": {"hp": 100}}, {"type": "Recorder", "fields": {"target": "Hull/Gun"}}],
  "children": [{"name": "Hull", "children": [
    {"name": "Gun", "position": [0, 1, 2],
     "components": [{"type": "Cannon", "fields": {"damage": 1, "muzzles": ["Hull/Gun/Muzzle"], "mount": ":Hull"}}],
     "children": [{"name": "Muzzle"}]}]}]})";

const char* const RED_GUNBOAT = R"({"template": "Prefabs/Ships/Gunboat", "name": "RedGunboat",
  "overrides": {"Hull/Gun:Cannon": {"damage": 5}, ":Hull": {"hp": 150}, "Hull": {"active": false}}})";

struct Harness {
    Harness() {
        Log::SetEchoToStderr(false);
        fleet::RegisterFleetParts(registry);
        registry.Register<Kitchen>();
    }
    ComponentRegistry registry;
};

Harness& Shared() {
    static Harness harness;
    return harness;
}

// One input's loads: fixed texts for the two ships, the input itself for every other path.
class Loads {
public:
    explicit Loads(std::string inputText) : input(std::move(inputText)) {}

    std::shared_ptr<const Template> Load(const std::string& path, std::string& why) {
        auto cached = loaded.find(path);
        if (cached != loaded.end()) return cached->second;
        TemplateError error;
        auto result = Parse(path == "Prefabs/Ships/Gunboat"      ? GUNBOAT
                            : path == "Prefabs/Ships/RedGunboat" ? RED_GUNBOAT
                                                                 : input,
                            path, error);
        // Like the store: only successes are kept; a failure depends on what was being read.
        if (result)
            loaded[path] = result;
        else
            why = error.Message();
        return result;
    }

    std::shared_ptr<Template> Parse(const std::string& text, const std::string& path, TemplateError& error) {
        TemplateSource source;
        source.path = path;
        source.registry = &Shared().registry;
        source.loadEmbedded = [this](const std::string& p, std::string& why) { return Load(p, why); };
        return TemplateParser::Parse(text, source, error);
    }

private:
    std::string input;
    std::map<std::string, std::shared_ptr<const Template>> loaded;
};

void Exercise(const Template& source) {
    Engine engine;
    Object* root = Prefab::Instantiate(engine.GetScene(), source);
    if (!root) __builtin_trap();
    for (Component* component : root->GetComponentsInChildren<Component>(true)) {
        if (const ComponentRegistryEntry* type = Shared().registry.Find(component->TypeName()))
            (void)type->Fields().DumpText(*component);
    }
    engine.GetScene().Clone(*root);
    engine.Frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Loads loads(text);
    TemplateError error;
    std::shared_ptr<Template> loaded = loads.Parse(text, "Fuzz/Input", error);
    // Exactly one of: a template, or an error with a reason.
    if (!loaded == error.Empty()) __builtin_trap();
    if (loaded) Exercise(*loaded);
    return 0;
}
