#include "engine/data/TemplateChecker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/data/AssetPath.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateKind.h"
#include "engine/data/TemplateParser.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> TemplateFiles(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        fs::path relative = it->path().lexically_relative(root);
        if (TemplateChecker::IsTemplateFile(relative)) files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool TemplateChecker::IsTemplateFile(const fs::path& relative) {
    std::string text = relative.generic_string();
    bool inTemplateFolder = text.rfind("Prefabs/", 0) == 0 || text.rfind("Scenes/", 0) == 0;
    return inTemplateFolder && EndsWith(text, ".json") && !EndsWith(text, ".mat.json");
}

bool TemplateChecker::AssetExists(const fs::path& root, const std::string& path) {
    fs::path asset = root / path;
    std::string prefix = asset.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(asset.parent_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

TemplateChecker::Report TemplateChecker::CheckFolder(const fs::path& root, const ComponentRegistry& registry) {
    Report report;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        report.errors.push_back(root.string() + ": not an asset folder");
        return report;
    }
    ResourceStore store(root);
    TemplateKind::Register(store, registry);
    for (const fs::path& relative : TemplateFiles(store.Root())) {
        ++report.templates;
        std::string file = relative.generic_string();
        std::string why;
        auto assetPath = AssetPath::Parse(file.substr(0, file.size() - 5), &why);
        if (!assetPath) {
            report.errors.push_back(file + ": / : its name cannot be an asset path: " + why);
            continue;
        }
        TemplateSource source{assetPath->Str(), file, &registry, &store, TemplateKind::EmbedLoader(store)};
        TemplateError failure;
        auto loaded = TemplateParser::Parse(ReadFile(store.Root() / relative), source, failure);
        if (!loaded) {
            report.errors.push_back(failure.Message());
            continue;
        }
        for (const Template::AssetUse& use : loaded->AssetPaths())
            if (!AssetExists(store.Root(), use.path))
                report.errors.push_back(file + ": " + use.pointer + ": asset \"" + use.path + "\" not found (no file " +
                                        use.path + ".*)");
    }
    return report;
}

std::string TemplateChecker::FieldTables(const ComponentRegistry& registry) {
    std::string out;
    for (const ComponentRegistryEntry* entry : registry.Entries()) {
        out += "## " + entry->Name() + (entry->IsBehaviour() ? "" : " (component)") + "\n\n";
        const FieldTable& fields = entry->Fields();
        if (!fields.Size()) {
            out += "No fields.\n\n";
            continue;
        }
        FieldJson::Value defaults;
        fields.Dump(entry->Sample(), defaults);
        out += "| key | type | default |\n|---|---|---|\n";
        for (const Field& field : fields.All())
            out += "| `" + field.Name() + "` | " + field.TypeName() + " | `" + defaults[field.Name()].dump() + "` |\n";
        out += "\n";
    }
    return out;
}

}  // namespace engine
