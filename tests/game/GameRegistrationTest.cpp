/*
 * Compares the registry that RegisterGame fills with two lists taken from the source tree: the
 * component types named in the JSON assets, and the game classes whose headers declare a field
 * table. Both lists are gathered by walking folders at run time, so a new asset or class is
 * covered without editing the test. Names the registry does not know are returned as a set and
 * compared with an empty one, so a failure prints the missing names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "game/GameModules.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// The macro's path must not end in a slash, or parent_path would give the assets folder itself and
// not the folder above it.
const fs::path SOURCE_ROOT = fs::path(SALVO_SOURCE_ASSETS).parent_path();

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every "type" of every component list anywhere in the document (embedded children included).
void CollectTypes(const nlohmann::json& node, std::set<std::string>& types) {
    if (node.is_array()) {
        for (const auto& item : node) CollectTypes(item, types);
        return;
    }
    if (!node.is_object()) return;
    auto components = node.find("components");
    if (components != node.end() && components->is_array())
        for (const auto& component : *components)
            if (component.is_object() && component.contains("type") && component["type"].is_string())
                types.insert(component["type"].get<std::string>());
    // Goes into each member's value, the component list included, so types nested at any depth are
    // found.
    for (const auto& [key, value] : node.items()) CollectTypes(value, types);
}

std::set<std::string> TypesNamedByTheAssets() {
    std::set<std::string> types;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT / "assets")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // With exceptions turned off, a file that does not parse gives a discarded value and is
        // skipped.
        auto document = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
        if (!document.is_discarded()) CollectTypes(document, types);
    }
    return types;
}

// Game classes that templates can set: each SALVO_COMPONENT of a header that declares a field table
// (inline, derived, or written out in the .cpp).
std::set<std::string> GameClassesWithFieldTables() {
    std::set<std::string> types;
    const std::regex component(R"(SALVO_COMPONENT\((\w+)\))");
    const std::regex table(R"(SALVO_(DERIVED_)?FIELDS(_OUT_OF_LINE)?\(|FieldTable& Fields\(\);)");
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT / "game")) {
        if (entry.path().extension() != ".h") continue;
        const std::string text = ReadText(entry.path());
        // The table is looked for in the whole header, so one match brings in each component that
        // the header declares.
        if (!std::regex_search(text, table)) continue;
        // Group 1 is the name between the brackets: SALVO_COMPONENT(Cannon) gives "Cannon".
        for (std::sregex_iterator it(text.begin(), text.end(), component), end; it != end; ++it) types.insert((*it)[1]);
    }
    return types;
}

std::set<std::string> Missing(const std::set<std::string>& wanted, const engine::ComponentRegistry& registry) {
    std::set<std::string> missing;
    for (const std::string& type : wanted)
        if (!registry.Find(type)) missing.insert(type);
    return missing;
}

// A registry that only RegisterGame has filled (no fallback to anything registered elsewhere).
class GameRegistration : public ::testing::Test {
protected:
    GameRegistration() { RegisterGame(registry); }
    engine::ComponentRegistry registry;
};

TEST_F(GameRegistration, EveryTypeAnAssetTemplateNamesIsKnown) {
    const std::set<std::string> named = TypesNamedByTheAssets();
    // Guards against an empty walk: with no names gathered, nothing would be missing and the check
    // below would pass.
    ASSERT_TRUE(named.count("GameManager") && named.count("Canvas")) << "the walk found the main scene's types";
    EXPECT_EQ(Missing(named, registry), std::set<std::string>{});
}

TEST_F(GameRegistration, EveryGameClassWithAFieldTableIsKnown) {
    const std::set<std::string> classes = GameClassesWithFieldTables();
    ASSERT_TRUE(classes.count("LevelController") && classes.count("GameManager") && classes.count("Cannon"))
        << "the walk found inline tables and tables written out in a .cpp";
    EXPECT_EQ(Missing(classes, registry), std::set<std::string>{});
}

TEST_F(GameRegistration, ASecondCallChangesNothing) {
    const std::size_t count = registry.Entries().size();
    RegisterGame(registry);
    EXPECT_EQ(registry.Entries().size(), count);
}

}  // namespace
