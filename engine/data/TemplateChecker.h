#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"

namespace engine {

// Checks every template of an asset folder, as salvo-check-assets does: each must load, and each
// asset path its fields name must have a file. Templates are the *.json files under Prefabs/ and
// Scenes/ (materials, *.mat.json, are not); other folders hold other kinds of JSON.
class TemplateChecker {
public:
    struct Report {
        int templates = 0;
        // "Prefabs/Stages/Stage3.json: /children/2/components/0/fields/speed: expected a number", by file.
        std::vector<std::string> errors;
        bool Ok() const { return errors.empty(); }
    };

    // `relative` to the asset folder.
    static bool IsTemplateFile(const std::filesystem::path& relative);
    static Report CheckFolder(const std::filesystem::path& root,
                              const ComponentRegistry& registry = ComponentRegistry::Global());
    // The registered component types and their fields (key, type, default) as Markdown.
    static std::string FieldTables(const ComponentRegistry& registry = ComponentRegistry::Global());

private:
    static bool AssetExists(const std::filesystem::path& root, const std::string& path);
};

}  // namespace engine
