#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Template.h"

namespace engine {

class Object;
class ResourceStore;
class Scene;

// Checks every template of an asset folder, as salvo-check-assets does: each must load, and each
// asset path its fields name must have a file. Templates are the *.json files under Prefabs/ and
// Scenes/ (materials, *.mat.json, are not); other folders hold other kinds of JSON.
//
// The folder is walked with the resource store's rules: a folder that cannot be read is an error
// (never a silent stop), and a file or link resolving outside the folder is refused unread, as the
// game refuses it. Given the game's asset kinds (`registerKinds`), every template is also built (no
// hooks run) so that every asset its fields name is loaded by the decoder the game uses for it:
// whatever the store warns about then (a corrupt picture, a material naming a missing texture) is
// an error of that template.
class TemplateChecker {
public:
    struct Report {
        int templates = 0;
        // "Prefabs/Stages/Stage3.json: /children/2/components/0/fields/speed: expected a number", by file.
        std::vector<std::string> errors;
        bool Ok() const { return errors.empty(); }
    };
    using KindSetup = std::function<void(ResourceStore&)>;
    // What a game adds to the check, knowing what the engine cannot: `inspect` sees each template
    // as built (no hook has run; `file` as in the report), `afterTemplates` the store once every
    // template is checked (for the files the game loads by name). Both add errors to the report.
    struct Rules {
        std::function<void(const std::string& file, const Object& built, Report& report)> inspect;
        std::function<void(ResourceStore& store, Report& report)> afterTemplates;
    };

    // `relative` to the asset folder.
    static bool IsTemplateFile(const std::filesystem::path& relative);
    static Report CheckFolder(const std::filesystem::path& root,
                              const ComponentRegistry& registry = ComponentRegistry::Global(),
                              const KindSetup& registerKinds = {}, const Rules& rules = {});
    // The registered component types and their fields (key, type, default) as Markdown.
    static std::string FieldTables(const ComponentRegistry& registry = ComponentRegistry::Global());

private:
    static void CollectTemplates(const std::filesystem::path& root, const std::filesystem::path& folder,
                                 std::vector<std::filesystem::path>& files, Report& report);
    static void CheckTemplate(ResourceStore& store, const std::filesystem::path& relative,
                              const ComponentRegistry& registry, Scene* scene, const Rules& rules, Report& report);
    static bool CheckAssetFiles(const std::filesystem::path& root, const std::string& file, const Template& loaded,
                                std::vector<std::string>& missing, Report& report);
    static void LoadAssets(Scene& scene, const std::string& file, const Template& loaded,
                           const std::vector<std::string>& missing, const Rules& rules, Report& report);
    // "" when some file root/path.* is a regular file inside root; else why not.
    static std::string AssetFileProblem(const std::filesystem::path& root, const std::string& path);
};

}  // namespace engine
