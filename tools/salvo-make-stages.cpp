// Writes the thirty stage templates and the nine sea-tile templates from one design table
// (tools/stages/StageDesign.json): each stage line lists its nodes, each node its vessels by kind;
// this tool lays the vessels out in formation around the vessel's route, gives each its spawn and
// patrol points and wires a boss to its legs. Running it again writes the same bytes.
//
//   salvo-make-stages [DESIGN_JSON] [ASSETS_DIR]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/Const.h"

using Json = nlohmann::ordered_json;

namespace {

// Formation, as distances ahead of the vessel once a vessel has come in: alternate sides of the
// lane, each pair a row further out and ahead.
constexpr float FIRST_ROW_Z = 24.0f;
constexpr float ROW_STEP_Z = 7.0f;
constexpr float FIRST_ROW_X = 8.0f;
constexpr float ROW_STEP_X = 6.0f;
constexpr float PATROL_SWING = 4.0f;
// The battle camera stands right of the vessel and looks a little left: formations centre there.
constexpr float FORMATION_X = -4.0f;
// Rammers hold further ahead and strike from there; submarines surface close in front.
constexpr float RAMMER_Z = 40.0f;
constexpr float SUBMARINE_Z = 28.0f;
constexpr float BOSS_Z = 38.0f;
// A boss stands on the battle view's centre line, which runs further left the deeper it looks, and
// its legs on a half ellipse from beside its hull round to ahead of its bow (per unit of the boss's
// scale): wide enough to clear the hull, narrow enough that the view holds every leg whole.
constexpr float BOSS_X = -7.5f;
constexpr float LEG_ARC_X = 10.0f;
constexpr float LEG_ARC_Z = 25.0f;
constexpr float LEG_ARC_START = 0.05f;

struct glm2 {
    float x, z;
};

struct Design {
    Json table;
    // From the game's tuning record, which the game itself reads (Prefabs/Tuning).
    float cruiseSpeed = 0.0f;
    int stage = 0;
};

// The record's value `name`; false when the record has no GameTuning with it.
bool ReadTuning(const std::filesystem::path& file, const char* name, float& out) {
    std::ifstream in(file);
    const Json root = Json::parse(in, nullptr, false, true);
    if (root.is_discarded() || !root.contains("components")) return false;
    for (const Json& component : root["components"]) {
        if (component.value("type", "") != "GameTuning") continue;
        const Json* tuning = component.contains("fields") ? &component["fields"] : nullptr;
        if (!tuning || !tuning->contains("tuning") || !(*tuning)["tuning"].contains(name)) return false;
        const Json& value = (*tuning)["tuning"][name];
        if (!value.is_number()) return false;
        out = value.get<float>();
        return true;
    }
    return false;
}

// Two decimals: placements read as written in the table, not as float noise.
double Tidy(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0 + 0.0; }
Json Vec(float x, float y, float z) { return Json::array({Tidy(x), Tidy(y), Tidy(z)}); }

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) {
        std::stringstream words(part);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        out.push_back(joined);
    }
    return out;
}

// The stage's own share of the kinds' hit points (the table's `hpScale`, one per stage; 1 without it).
float StageScale(const Design& d) {
    if (!d.table.contains("hpScale")) return 1.0f;
    return d.table["hpScale"][static_cast<std::size_t>(d.stage - 1)].get<float>();
}

int HpFor(const Design& d, int baseHp) {
    const float growth = d.table.value("hpGrowth", 0.0f) * static_cast<float>(d.stage - 1);
    return static_cast<int>(std::lround(static_cast<float>(baseHp) * (1.0f + growth) * StageScale(d)));
}

// `hpScale`, when the table has it, holds one positive number per stage.
bool ScalesFit(const Json& table, std::size_t stages) {
    if (!table.contains("hpScale")) return true;
    const Json& scales = table["hpScale"];
    if (!scales.is_array() || scales.size() != stages) return false;
    for (const Json& v : scales)
        if (!v.is_number() || v.get<float>() <= 0.0f) return false;
    return true;
}

Json Point(const std::string& name, float x, float z) { return Json{{"name", name}, {"position", Vec(x, 0, z)}}; }

// How far the vessel sails while a vessel that sails `distance` at `speed` comes in and turns.
float Lead(const Design& d, float travelTime) {
    return d.cruiseSpeed * (travelTime + d.table["turnTime"].get<float>());
}

// Where a vessel whose battle position is (x, z) comes in from: ahead and further out, one
// approach's sailing away.
glm2 SpawnFor(float x, float z, float speedToCenter, float approachTime) {
    const float dx = x * 0.6f, dz = 1.0f, len = std::sqrt(dx * dx + dz * dz);
    const float dist = speedToCenter * approachTime;
    return {x + dx / len * dist, z + dz / len * dist};
}

// One enemy of a node with its spawn and patrol points (siblings, so they stay put as it sails).
void AddEnemy(const Design& d, Json& children, const std::string& nodePath, char kind, int slot) {
    const Json& kindRow = d.table["kinds"][std::string(1, kind)];
    const std::string name = std::string(1, kind) + std::to_string(slot + 1);
    const float side = slot % 2 == 0 ? -1.0f : 1.0f;
    const int row = slot / 2;
    float x = FORMATION_X + side * (FIRST_ROW_X + ROW_STEP_X * static_cast<float>(row));
    float z = FIRST_ROW_Z + ROW_STEP_Z * static_cast<float>(row) + 3.0f * static_cast<float>(slot % 2);
    float heading = 0.0f;
    if (kind == 'R') z = RAMMER_Z + 4.0f * static_cast<float>(row), heading = 180.0f;
    if (kind == 'S')
        x = FORMATION_X + (x - FORMATION_X) * 0.6f, z = SUBMARINE_Z + 6.0f * static_cast<float>(row), heading = 180.0f;
    const float approach = d.table["approachTime"].get<float>();
    z += Lead(d, approach);
    const glm2 spawn = SpawnFor(x, z, kindRow["speedToCenter"].get<float>(), approach);
    children.push_back(Point(name + "Spawn", spawn.x, spawn.z));
    children.push_back(Point(name + "Patrol", x + side * PATROL_SWING, z));
    Json fields{{"hp", HpFor(d, kindRow["hp"].get<int>())},
                {"speedToCenter", kindRow["speedToCenter"]},
                {"spawnPoint", nodePath + "/" + name + "Spawn"},
                {"patrolPoint", nodePath + "/" + name + "Patrol"}};
    children.push_back(Json{{"template", kindRow["template"]},
                            {"name", name},
                            {"position", Vec(x, 0, z)},
                            {"rotation", Vec(0, heading, 0)},
                            {"overrides", Json{{":Enemy", fields}}}});
}

// A cargo vessel crosses the battle view: it waits far out on the left, level with a point well
// ahead (the camera looks forward and left, so the left of the lane is what it sees deepest), sails in
// to its stage position near the view's centre line, lingers, and sails back out. The vessel closes
// in on it the whole time, so the trip starts far ahead and ends as the vessel draws level: most of
// it is on the screen, where a player can see it and choose to chase it.
void AddCargo(const Design& d, Json& children, const std::string& nodePath, int index) {
    const Json& cargo = d.table["cargo"];
    const std::string name = "Cargo" + std::to_string(index + 1);
    const float z = cargo["z"].get<float>();
    children.push_back(Point(name + "Spawn", cargo["spawnX"].get<float>(), z));
    children.push_back(Json{{"template", d.table["kinds"]["C"]["template"]},
                            {"name", name},
                            {"position", Vec(cargo["x"].get<float>(), 0, z)},
                            {"overrides", Json{{":Cargo", Json{{"spawnPoint", nodePath + "/" + name + "Spawn"},
                                                               {"stayDuration", cargo["stay"]}}}}}});
}

// A boss and its legs: the boss in the lane ahead, the legs round it, each pointing back at it. All
// of them come in at the table's speed, so they reach their places together (the boss at its
// template's own speed arrived half a second late, and the sailing vessel closed in on it by then).
void AddBoss(const Design& d, Json& children, const std::string& nodePath, const std::string& code) {
    const Json& boss = d.table["bosses"][code];
    const int legs = boss["legs"].get<int>();
    const float scale = boss["scale"].get<float>();
    const float approach = d.table["approachTime"].get<float>();
    const float speed = d.table["boss"]["speedToCenter"].get<float>();
    const float lead = Lead(d, approach);
    const float bossZ = BOSS_Z * scale + lead;
    children.push_back(Point("BossSpawn", BOSS_X, bossZ + speed * approach));
    Json legPaths = Json::array();
    for (int i = 0; i < legs; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(std::max(1, legs - 1));
        const float angle = 3.14159265f * (LEG_ARC_START + (1.0f - 2.0f * LEG_ARC_START) * share);
        const float x = BOSS_X - std::cos(angle) * LEG_ARC_X * scale;
        const float z = bossZ - std::sin(angle) * LEG_ARC_Z * scale;
        const std::string name = "Leg" + std::to_string(i + 1);
        const glm2 spawn = SpawnFor(x, z, speed, approach);
        children.push_back(Point(name + "Spawn", spawn.x, spawn.z));
        children.push_back(
            Json{{"template", d.table["boss"]["leg"]},
                 {"name", name},
                 {"position", Vec(x, 0, z)},
                 {"overrides", Json{{":Enemy", Json{{"hp", HpFor(d, d.table["boss"]["legHp"].get<int>())},
                                                    {"speedToCenter", speed},
                                                    {"boss", nodePath + "/Boss"},
                                                    {"spawnPoint", nodePath + "/" + name + "Spawn"}}}}}});
        legPaths.push_back(nodePath + "/" + name);
    }
    children.push_back(Json{{"template", d.table["boss"]["template"]},
                            {"name", "Boss"},
                            {"position", Vec(BOSS_X, 0, bossZ)},
                            {"scale", Vec(scale, scale, scale)},
                            {"overrides", Json{{":Boss", Json{{"hp", boss["hp"]},
                                                              {"speedToCenter", speed},
                                                              {"legs", legPaths},
                                                              {"spawnPoint", nodePath + "/BossSpawn"}}}}}});
}

Json Node(const Design& d, const std::string& line, int index) {
    const std::string name = "Node" + std::to_string(index + 1);
    const std::string path = "Nodes/" + name;
    Json children = Json::array();
    int slot = 0, cargo = 0;
    for (const std::string& code : Split(line, ' ')) {
        if (code.empty()) continue;
        if (code[0] == 'B')
            AddBoss(d, children, path, code);
        else if (code == "C")
            AddCargo(d, children, path, cargo++);
        else
            AddEnemy(d, children, path, code[0], slot++);
    }
    Json node{{"name", name}};
    if (index > 0) node["active"] = false;
    node["children"] = children;
    return node;
}

Json ControllerFields(const Design& d) {
    Json fields{{"nodeParent", "Nodes"}};
    for (const char* key : {"hullPaints", "weaponFinishes"})
        if (d.table.contains("looks") && d.table["looks"].contains(key)) fields[key] = d.table["looks"][key];
    return fields;
}

Json Stage(const Design& d, const std::string& line) {
    Json nodes = Json::array();
    const std::vector<std::string> parts = Split(line, '|');
    for (std::size_t i = 0; i < parts.size(); ++i) nodes.push_back(Node(d, parts[i], static_cast<int>(i)));
    return Json{
        {"//", "Written by salvo-make-stages from tools/stages/StageDesign.json: edit the table, not this file."},
        {"name", "Stage" + std::to_string(d.stage)},
        {"components", Json::array({Json{{"type", "LevelController"}, {"fields", ControllerFields(d)}}})},
        {"children", Json::array({Json{{"template", d.table["player"]}, {"name", "PlayerShip"}},
                                  Json{{"name", "Nodes"}, {"children", nodes}}})}};
}

Json Tile(const Json& table, const Json& tile) {
    Json children = Json::array();
    int n = 0;
    for (const Json& piece : tile["pieces"]) {
        const float s = piece[4].get<float>();
        children.push_back(
            Json{{"name", piece[0].get<std::string>() + std::to_string(++n)},
                 {"position", Vec(piece[1].get<float>(), 0, piece[2].get<float>())},
                 {"rotation", Vec(0, piece[3].get<float>(), 0)},
                 {"scale", Vec(s, s, s)},
                 {"components", Json::array({Json{{"type", "MeshRenderer"},
                                                  {"fields",
                                                   {{"mesh", "Meshes/Scenery/" + piece[0].get<std::string>()},
                                                    {"material", "Materials/Environment/Scenery"}}}}})}});
    }
    const Json& trigger = table["tileTrigger"];
    children.push_back(
        Json{{"name", "NextTile"},
             {"//", "Crossed by the vessel at the end of the tile: the next tile is laid 200 units ahead of it."},
             {"position", Vec(0, 0, trigger["z"].get<float>())},
             {"components", Json::array({Json{{"type", "BoxVolume"}, {"fields", {{"size", trigger["size"]}}}},
                                         Json{{"type", "EnvironmentSpawn"}}})}});
    return Json{{"//", "Written by salvo-make-stages from tools/stages/StageDesign.json."},
                {"name", tile["name"]},
                {"children", children}};
}

bool Write(const std::filesystem::path& file, const Json& json) {
    std::filesystem::create_directories(file.parent_path());
    const std::string text = json.dump(1) + "\n";
    std::ifstream old(file, std::ios::binary);
    if (old) {
        std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (before == text) return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path designPath = argc > 1 ? argv[1] : "tools/stages/StageDesign.json";
    const std::filesystem::path assets = argc > 2 ? argv[2] : "assets";
    std::ifstream in(designPath);
    Design d;
    d.table = Json::parse(in, nullptr, false, true);
    if (!in || d.table.is_discarded() || !d.table.contains("stages")) {
        std::fprintf(stderr, "cannot read the design table %s\n", designPath.string().c_str());
        return 1;
    }
    const std::filesystem::path tuning = assets / "Prefabs/Tuning.json";
    if (!ReadTuning(tuning, "cruiseSpeed", d.cruiseSpeed) || d.cruiseSpeed <= 0.0f) {
        std::fprintf(stderr, "no positive tuning.cruiseSpeed of a GameTuning in %s\n", tuning.string().c_str());
        return 1;
    }
    const Json& stages = d.table["stages"];
    if (stages.size() != static_cast<std::size_t>(game::Const::TOTAL_LEVEL)) {
        std::fprintf(stderr, "the design table has %zu stages, the game %d (Const::TOTAL_LEVEL)\n", stages.size(),
                     game::Const::TOTAL_LEVEL);
        return 1;
    }
    if (!ScalesFit(d.table, stages.size())) {
        std::fprintf(stderr, "hpScale must hold one positive number per stage (%zu)\n", stages.size());
        return 1;
    }
    int failures = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        d.stage = static_cast<int>(i) + 1;
        const std::filesystem::path file = assets / "Prefabs/Stages" / ("Stage" + std::to_string(d.stage) + ".json");
        failures += !Write(file, Stage(d, stages[i].get<std::string>()));
    }
    for (const Json& tile : d.table["tiles"])
        failures +=
            !Write(assets / "Prefabs/Environment" / (tile["name"].get<std::string>() + ".json"), Tile(d.table, tile));
    std::printf("%zu stages, %zu tiles written, %d failures\n", stages.size(), d.table["tiles"].size(), failures);
    return failures == 0 ? 0 : 1;
}
