/*
 * Checks the templates under an asset folder and gathers the problems as text in one report. A
 * walk collects the template files, then each is parsed, the asset paths it names are looked up on
 * disk, and, when a scene is available, it is built there while the log is captured, so that
 * warnings become report errors. A failure in one file ends the checks of that file and the next
 * one still runs. It also writes the registry's field tables as Markdown.
 */
#include "engine/data/TemplateChecker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "engine/data/AssetPath.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/data/TemplateKind.h"
#include "engine/data/TemplateParser.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The size test comes first because the subtraction would wrap round for a text shorter than
// `end`.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool ReadFile(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The empty path is the asset folder itself, shown as "." so that a message still has a name in
// front.
std::string Shown(const fs::path& relative) { return relative.empty() ? "." : relative.generic_string(); }

// The message of a log line "[frame] level: message".
std::string MessageOf(const std::string& line) {
    // For "[12] warning: no file" the bracket is found at 3 and the colon at 12, so the text from
    // 14 on is kept. Without the frame number, the same message from two frames compares equal. A
    // line of another shape is returned whole.
    std::size_t level = line.find("] ");
    std::size_t colon = level == std::string::npos ? std::string::npos : line.find(": ", level);
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// Warnings and errors logged while it lives, in order.
class LogLines {
public:
    LogLines() {
        // The sink captures `this`, so the object can be neither copied nor moved, and the
        // destructor must remove the sink before the members go away.
        sink = Log::AddSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::INFO) return;
            std::lock_guard lock(mutex);
            lines.push_back(MessageOf(line));
        });
    }
    ~LogLines() { Log::RemoveSink(sink); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::move(lines);
    }

private:
    int sink = -1;
    std::mutex mutex;
    std::vector<std::string> lines;
};

// "" when `file` resolves inside the root; else why it is refused, to follow its name. A link that
// cannot be resolved at all (a loop, a folder that cannot be searched) is not "outside": it says so.
std::string LinkProblem(const fs::path& root, const fs::path& file) {
    // Resolved here just for its error code, since IsInside answers only yes or no and could not
    // tell a broken link from one that leads outside.
    std::error_code error;
    (void)fs::weakly_canonical(file, error);
    if (error == std::errc::too_many_symbolic_link_levels) return "is a loop of symbolic links";
    if (error) return "cannot be resolved (" + error.message() + ")";
    return AssetPath::IsInside(root, file) ? "" : "resolves outside the asset folder";
}

// The quotes are part of the search, so 'Audio/Hit' is not found in a line about 'Audio/Hit2'.
bool Names(const std::string& line, const std::string& path) {
    return line.find("'" + path + "'") != std::string::npos;
}

}  // namespace

// Takes a path relative to the asset folder. "Prefabs/Ships/Gunboat.json" passes;
// "Prefabs/Hull.mat.json" also ends in ".json" but is a material, so it is ruled out separately.
bool TemplateChecker::IsTemplateFile(const fs::path& relative) {
    std::string text = relative.generic_string();
    bool inTemplateFolder = text.rfind("Prefabs/", 0) == 0 || text.rfind("Scenes/", 0) == 0;
    return inTemplateFolder && EndsWith(text, ".json") && !EndsWith(text, ".mat.json");
}

void TemplateChecker::CollectTemplates(const fs::path& root, const fs::path& folder, std::vector<fs::path>& files,
                                       Report& report) {
    std::error_code error;
    fs::directory_iterator it(root / folder, error);
    if (error) {
        report.errors.push_back(Shown(folder) + "/: cannot be read: " + error.message());
        return;
    }
    // A failed increment sets `error` and ends the loop; the files found up to then stay in the
    // list and the failure is reported below.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path relative = folder / it->path().filename();
        std::error_code entryError;  // an entry that cannot be looked at is skipped, the walk goes on
        // A link to a file inside the root passes through to the tests below and is checked under
        // the link's own name. Skipping links to folders keeps a link to a parent folder from
        // recursing without end.
        if (it->is_symlink(entryError)) {
            if (const std::string problem = LinkProblem(root, it->path()); !problem.empty()) {
                report.errors.push_back(Shown(relative) + ": refused: it " + problem);
                continue;
            }
            // What a link inside names is walked where it really is.
            if (it->is_directory(entryError)) continue;
        }
        if (it->is_directory(entryError))
            CollectTemplates(root, relative, files, report);
        else if (it->is_regular_file(entryError) && IsTemplateFile(relative))
            files.push_back(relative);
    }
    if (error) report.errors.push_back(Shown(folder) + "/: cannot be read to the end: " + error.message());
}

// Returns an empty string when some regular file has the asset's name plus any extension; the
// kind's own extensions are not consulted. The dot in the prefix lets "Cannon.wav" match "Cannon"
// but not "Cannon2.wav". A refused link replaces the "not found" text, yet a usable file met later
// still wins.
std::string TemplateChecker::AssetFileProblem(const fs::path& root, const std::string& path) {
    fs::path asset = root / path;
    std::string prefix = asset.filename().string() + ".";
    std::error_code error;
    std::string problem = "not found (no file " + path + ".*)";
    for (const auto& entry : fs::directory_iterator(asset.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        if (const std::string link = LinkProblem(root, entry.path()); !link.empty())
            problem = "refused: " + Shown(entry.path().lexically_relative(root)) + " " + link;
        else if (entry.is_regular_file(error))
            return "";
    }
    return problem;
}

TemplateChecker::Report TemplateChecker::CheckFolder(const fs::path& root, const ComponentRegistry& registry,
                                                     const KindSetup& registerKinds, const Rules& rules) {
    Report report;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        report.errors.push_back(root.string() + ": not an asset folder");
        return report;
    }
    // Built on the calling thread, which therefore counts as this store's frame thread for the
    // loads below.
    ResourceStore store(root);
    TemplateKind::Register(store, registry);
    if (registerKinds) registerKinds(store);
    std::vector<fs::path> files;
    CollectTemplates(store.Root(), {}, files, report);
    // Folders list their entries in no fixed order.
    std::sort(files.begin(), files.end());
    std::sort(report.errors.begin(), report.errors.end());
    // Templates are built into a scene of their own that never runs a frame: no hook is called.
    std::optional<Engine> scratch;
    // Without `registerKinds` there is no scene, and the check stops at parsing and looking for
    // the asset files. Declared after the store, the engine is destroyed before it.
    if (registerKinds) scratch.emplace();
    Scene* scene = scratch ? &scratch->GetScene() : nullptr;
    for (const fs::path& relative : files) CheckTemplate(store, relative, registry, scene, rules, report);
    if (rules.afterTemplates) rules.afterTemplates(store, report);
    return report;
}

void TemplateChecker::CheckTemplate(ResourceStore& store, const fs::path& relative, const ComponentRegistry& registry,
                                    Scene* scene, const Rules& rules, Report& report) {
    ++report.templates;
    std::string file = relative.generic_string();
    std::string why, text;
    // Drops the five characters of ".json", which IsTemplateFile has already made sure are there:
    // "Prefabs/Ships/Gunboat.json" becomes "Prefabs/Ships/Gunboat".
    auto assetPath = AssetPath::Parse(file.substr(0, file.size() - 5), &why);
    if (!assetPath) {
        report.errors.push_back(file + ": / : its name cannot be an asset path: " + why);
        return;
    }
    if (!ReadFile(store.Root() / relative, text)) {
        report.errors.push_back(file + ": / : cannot be read");
        return;
    }
    TemplateSource source{assetPath->Str(), file, &registry, &store, TemplateKind::EmbedLoader(store)};
    TemplateError failure;
    // Parsing the text directly hands the reason back in `failure`, ready for the report.
    auto loaded = TemplateParser::Parse(text, source, failure);
    if (!loaded) {
        report.errors.push_back(failure.Message());
        return;
    }
    std::vector<std::string> missing;
    CheckAssetFiles(store.Root(), file, *loaded, missing, report);
    if (scene) LoadAssets(*scene, file, *loaded, missing, rules, report);
}

bool TemplateChecker::CheckAssetFiles(const fs::path& root, const std::string& file, const Template& loaded,
                                      std::vector<std::string>& missing, Report& report) {
    // Each use is reported at its own pointer, so a missing path named by two fields gives two
    // errors. `missing` also tells LoadAssets which paths are already reported.
    for (const Template::AssetUse& use : loaded.AssetPaths()) {
        std::string problem = AssetFileProblem(root, use.path);
        if (problem.empty()) continue;
        missing.push_back(use.path);
        report.errors.push_back(file + ": " + use.pointer + ": asset \"" + use.path + "\" " + problem);
    }
    return missing.empty();
}

void TemplateChecker::LoadAssets(Scene& scene, const std::string& file, const Template& loaded,
                                 const std::vector<std::string>& missing, const Rules& rules, Report& report) {
    // Must exist before Build, because resolving the asset fields is what logs the warnings to be
    // caught. It goes on listening through `inspect` and Destroy, so their warnings are reported
    // too.
    LogLines log;
    Object* built = TemplateBuilder(scene).Build(loaded, nullptr);
    if (built && rules.inspect) rules.inspect(file, *built, report);
    // Never published, so removing it runs no hook either.
    if (built) scene.Destroy(built);
    std::vector<std::string> seen;
    for (const std::string& line : log.Take()) {
        // Lines about files already reported as missing are dropped, and a repeated line is
        // reported once.
        bool known = std::any_of(missing.begin(), missing.end(), [&](const std::string& p) { return Names(line, p); });
        if (known || std::find(seen.begin(), seen.end(), line) != seen.end()) continue;
        seen.push_back(line);
        // A line that names none of this file's asset paths is placed at the root; otherwise the
        // first field that uses the path gives the pointer.
        std::string pointer = "/";
        for (const Template::AssetUse& use : loaded.AssetPaths())
            if (Names(line, use.path)) {
                pointer = use.pointer;
                break;
            }
        report.errors.push_back(file + ": " + pointer + ": " + line);
    }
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
        // The defaults are read from the entry's sample component, so the table shows the values a
        // field has when a template leaves it out. They are printed as JSON, so text keeps its
        // quotes.
        fields.Dump(entry->Sample(), defaults);
        out += "| key | type | default |\n|---|---|---|\n";
        for (const Field& field : fields.All())
            out += "| `" + field.Name() + "` | " + field.TypeName() + " | `" + defaults[field.Name()].dump() + "` |\n";
        out += "\n";
    }
    return out;
}

}  // namespace engine
