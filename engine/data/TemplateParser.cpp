/*
 * Turns template text into a tree of objects with typed components, fields and overrides. Parsing
 * runs in three steps: text to JSON, a recursive walk that fills the tree, then resolution of the
 * links the walk collected. The reader is also the context handed to field codecs, so their
 * errors, links and asset paths carry the JSON pointer of the current place. Embedded templates
 * are loaded in the middle of the walk, which may start another parse on this thread; a
 * thread-wide list of open paths catches cycles and excessive nesting. A false return anywhere
 * abandons the whole template, and the first error stands.
 */
#include "engine/data/TemplateParser.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/data/AssetPath.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateJson.h"
#include "engine/data/TemplatePath.h"

namespace engine {
namespace {

using Value = FieldJson::Value;

// The templates being read on this thread, outermost first. An embedded template is loaded on the
// thread that reads the embedding one, so a cycle always shows up here.
thread_local std::vector<std::string> readingNow;

// Keeps one path in `readingNow` for as long as its file is being read, and removes it on an
// exception too. A template without a path is not listed, as no other file could name it.
class ReadingScope {
public:
    explicit ReadingScope(const std::string& path) : active(!path.empty()) {
        if (active) readingNow.push_back(path);
    }
    ~ReadingScope() {
        if (active) readingNow.pop_back();
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    bool active;
};

// Keys such as "//" or "// note" are skipped wherever the reader loops over an object's keys;
// "/note" is an ordinary key.
bool IsComment(const std::string& key) { return key.size() >= 2 && key[0] == '/' && key[1] == '/'; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "Prefabs/Ships/Gunboat" gives "Gunboat"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* OBJECT_KEYS =
    "name, tag, active, hideInHierarchy, position, rotation, scale, components, children";
constexpr const char* EMBED_KEYS = "template, name, tag, active, hideInHierarchy, position, rotation, scale, overrides";

// One reading of one file: the JSON pointer of where it is, the first error, the links to resolve.
class TemplateReader final : public FieldReadContext {
public:
    // `source` and `error` are held by reference and must outlive the reader. A source without a
    // registry uses the global one.
    TemplateReader(const TemplateSource& s, TemplateError& e)
        : source(s), registry(s.registry ? *s.registry : ComponentRegistry::Global()), error(e) {}

    std::shared_ptr<Template> Read(const Value& document);

    void Fail(std::string reason) override { FailAt(Pointer(), std::move(reason)); }
    void Enter(std::size_t index) override { tokens.push_back(std::to_string(index)); }
    // Keys are escaped on entry, so building a pointer only has to join the tokens.
    void Enter(std::string_view key) override { tokens.push_back(TemplateJson::EscapeToken(key)); }
    void Leave() override { tokens.pop_back(); }
    // The link is filled in later through this address, so it must stay in place until
    // ResolveLinks has run. The pointer is stored now because the tokens will have been left by
    // then.
    void AddLink(FieldLink& link, const FieldComponentFilter* filter) override {
        links.push_back(PendingLink{&link, filter, Pointer()});
    }
    void NoteAssetPath(const std::string& path) override { assets.push_back(Template::AssetUse{Pointer(), path}); }

private:
    struct PendingLink {
        FieldLink* link;
        const FieldComponentFilter* filter;
        std::string pointer;
    };

    std::string Pointer() const {
        std::string pointer;
        for (const std::string& token : tokens) pointer += "/" + token;
        return pointer;
    }
    // Later errors are dropped, so a caller may report a general failure after a nested call
    // without hiding the precise one.
    void FailAt(std::string pointer, std::string reason) {
        if (!error.Empty()) return;
        error.pointer = std::move(pointer);
        error.reason = std::move(reason);
    }
    bool Failed() const { return !error.Empty(); }

    bool ReadObject(const Value& v, TemplateObject& node, int depth, bool isRoot);
    bool ReadOwnKey(const std::string& key, const Value& v, TemplateObject& node, int depth);
    bool ReadSetting(const std::string& key, const Value& v, TemplateSettings& settings, bool allowName);
    bool ReadName(const Value& v, std::optional<std::string>& out);
    bool ReadComponent(const Value& v, TemplateComponent& component);
    bool ReadFields(const Value& v, const ComponentRegistryEntry& type, std::vector<TemplateFieldValue>& out);
    bool ReadEmbed(const Value& v, TemplateObject& node, int depth);
    bool LoadEmbedded(const Value& v, TemplateObject& node);
    bool ReadOverrides(const Value& v, TemplateObject& node);
    bool ReadOverride(const std::string& key, const Value& v, const TemplateObject& embedRoot, TemplateOverride& out);
    bool ResolveLinks(const TemplateObject& root);
    bool CountObjects(int more);

    const TemplateSource& source;
    const ComponentRegistry& registry;
    TemplateError& error;
    std::vector<std::string> tokens;
    std::vector<PendingLink> links;
    std::vector<Template::AssetUse> assets;
    // Objects counted so far, which is also the index the next object gets.
    int objectCount = 0;
    // Deepest object level reached, with the root at 1 and the levels of embedded templates
    // included.
    int deepest = 0;
    // Length of the longest chain of embedded templates, this one included; 1 when it embeds none.
    int embedDepth = 1;
};

// Links wait until the whole tree is read because one may name an object that appears later in the
// file. They are written before the tree is moved into the Template.
std::shared_ptr<Template> TemplateReader::Read(const Value& document) {
    TemplateObject root;
    if (!ReadObject(document, root, 1, true) || !ResolveLinks(root)) return nullptr;
    return std::make_shared<Template>(source.path, std::move(root), objectCount, deepest, embedDepth, source.store,
                                      std::move(assets));
}

// `more` is added before the comparison, so exactly MAX_OBJECTS is still accepted.
bool TemplateReader::CountObjects(int more) {
    objectCount += more;
    if (objectCount <= Template::MAX_OBJECTS) return true;
    Fail("the template makes more than " + std::to_string(Template::MAX_OBJECTS) + " objects");
    return false;
}

bool TemplateReader::ReadObject(const Value& v, TemplateObject& node, int depth, bool isRoot) {
    if (!v.is_object()) {
        Fail("expected an object describing a scene object, found " + FieldJson::Describe(v));
        return false;
    }
    if (depth > Template::MAX_OBJECT_DEPTH) {
        Fail("objects nested deeper than " + std::to_string(Template::MAX_OBJECT_DEPTH) + " levels");
        return false;
    }
    // The index is taken before counting and before any child is read, which gives depth-first
    // order: the root is 0, its first child 1, that child's first child 2.
    node.index = objectCount;
    if (!CountObjects(1)) return false;
    // The presence of "template" decides how all the other keys are read, wherever it stands in
    // the object.
    if (v.contains("template")) {
        if (!ReadEmbed(v, node, depth)) return false;
    } else {
        deepest = std::max(deepest, depth);
        for (const auto& [key, value] : v.items()) {
            if (IsComment(key)) continue;
            FieldReadContext::Scope scope(*this, key);
            if (!ReadOwnKey(key, value, node, depth)) return false;
        }
    }
    // This also applies when the root embeds a template: the root is then named after this file
    // unless a name is given, not after the embedded root.
    if (isRoot && !node.settings.name && !source.path.empty()) node.settings.name = LastSegment(source.path);
    return true;
}

bool TemplateReader::ReadOwnKey(const std::string& key, const Value& v, TemplateObject& node, int depth) {
    if (key == "components" || key == "children") {
        if (!v.is_array()) {
            Fail("expected an array, found " + FieldJson::Describe(v));
            return false;
        }
        // The vector is reserved to its final size below, so elements already read stay where they
        // are while later ones are added.
        bool components = key == "components";
        (components ? node.components.reserve(v.size()) : node.children.reserve(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i) {
            FieldReadContext::Scope scope(*this, i);
            bool ok = components ? ReadComponent(v[i], node.components.emplace_back())
                                 : ReadObject(v[i], node.children.emplace_back(), depth + 1, false);
            if (!ok) return false;
        }
        return true;
    }
    if (key == "overrides") {
        Fail("only an object that embeds a template (with \"template\") takes overrides");
        return false;
    }
    if (ReadSetting(key, v, node.settings, true)) return true;
    // ReadSetting returns false both for a bad value and for a key it does not know; only the
    // second case still lacks an error here.
    if (!Failed()) Fail("unknown key " + Quoted(key) + " (an object takes " + OBJECT_KEYS + ")");
    return false;
}

// False without an error when `key` is not a setting.
bool TemplateReader::ReadSetting(const std::string& key, const Value& v, TemplateSettings& s, bool allowName) {
    if (key == "name") {
        if (!allowName) {
            Fail("an override cannot rename an object: the paths into it would change");
            return false;
        }
        return ReadName(v, s.name);
    }
    // The codec writes straight into the optional. A failed read leaves it set, but the false
    // return then discards the whole template.
    if (key == "tag") return FieldCodec<std::string>::Read(v, s.tag.emplace(), *this);
    if (key == "active") return FieldCodec<bool>::Read(v, s.active.emplace(), *this);
    if (key == "hideInHierarchy") return FieldCodec<bool>::Read(v, s.hideInHierarchy.emplace(), *this);
    if (key == "position") return FieldCodec<glm::vec3>::Read(v, s.position.emplace(0.0f), *this);
    if (key == "scale") return FieldCodec<glm::vec3>::Read(v, s.scale.emplace(1.0f), *this);
    if (key == "rotation") return FieldCodec<glm::quat>::Read(v, s.rotation.emplace(1.0f, 0.0f, 0.0f, 0.0f), *this);
    return false;
}

// A name such as "Hull:Left" is refused because an override key would take the part after the
// colon for a component type. `out` is set only once the name has passed.
bool TemplateReader::ReadName(const Value& v, std::optional<std::string>& out) {
    std::string name;
    if (!FieldCodec<std::string>::Read(v, name, *this)) return false;
    if (name.empty() || name.find_first_of("/:") != std::string::npos) {
        Fail("an object name must be non-empty and hold no '/' or ':' (they separate paths), found " + Quoted(name));
        return false;
    }
    out = std::move(name);
    return true;
}

bool TemplateReader::ReadComponent(const Value& v, TemplateComponent& component) {
    if (!v.is_object()) {
        Fail("expected an object with \"type\" and \"fields\", found " + FieldJson::Describe(v));
        return false;
    }
    // The type is looked up before the loop because "fields" needs its field table and "enabled"
    // needs to know whether it is a behaviour, whatever the order of the keys.
    auto typeKey = v.find("type");
    if (typeKey == v.end() || !typeKey->is_string()) {
        // A missing type is reported at the component, a type of the wrong kind at its own "type"
        // key.
        if (typeKey == v.end())
            Fail("a component needs a \"type\"");
        else {
            FieldReadContext::Scope scope(*this, "type");
            Fail("expected a component type name, found " + FieldJson::Describe(*typeKey));
        }
        return false;
    }
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    // This pointer stays in the finished template, so the registry entry must outlive it.
    component.type = registry.Find(typeName);
    if (!component.type) {
        FieldReadContext::Scope scope(*this, "type");
        std::string suggestion = registry.Suggest(typeName);
        Fail("unknown component type " + Quoted(typeName) +
             (suggestion.empty() ? "" : " (did you mean " + Quoted(suggestion) + "?)"));
        return false;
    }
    for (const auto& [key, value] : v.items()) {
        if (key == "type" || IsComment(key)) continue;
        FieldReadContext::Scope scope(*this, key);
        if (key == "fields") {
            if (!ReadFields(value, *component.type, component.fields)) return false;
        } else if (key == "enabled") {
            if (!component.type->IsBehaviour()) {
                Fail(component.type->Name() + " is not a behaviour and cannot be disabled");
                return false;
            }
            if (!FieldCodec<bool>::Read(value, component.enabled.emplace(), *this)) return false;
        } else {
            Fail("unknown key " + Quoted(key) + " (a component takes type, enabled, fields)");
            return false;
        }
    }
    return true;
}

// Shared by components and by component overrides. Only fields present in the file are stored, so
// the others are left as they were.
bool TemplateReader::ReadFields(const Value& v, const ComponentRegistryEntry& type,
                                std::vector<TemplateFieldValue>& out) {
    if (!v.is_object()) {
        Fail("expected an object of field values, found " + FieldJson::Describe(v));
        return false;
    }
    const FieldTable& table = type.Fields();
    for (const auto& [key, value] : v.items()) {
        if (IsComment(key)) continue;
        FieldReadContext::Scope scope(*this, key);
        const Field* field = table.Find(key);
        if (!field) {
            Fail(type.Name() + " has no field " + Quoted(key) +
                 (table.Size() ? " (fields: " + table.NameList() + ")" : " (it has no fields)"));
            return false;
        }
        // The field reads its value with this reader as context, through which it can report
        // errors, add links and note asset paths.
        std::unique_ptr<FieldValue> read = field->Read(value, *this);
        if (!read) return false;
        out.push_back(TemplateFieldValue{field, std::move(read)});
    }
    return true;
}

// The embedded template is loaded before any other key is read, since override keys are resolved
// against its objects. Errors about its size or depth are reported at the "template" key.
bool TemplateReader::ReadEmbed(const Value& v, TemplateObject& node, int depth) {
    {
        FieldReadContext::Scope scope(*this, "template");
        if (!LoadEmbedded(v["template"], node)) return false;
    }
    const Template& embedded = *node.embedded;
    // The embedded root takes the place of the embedding object, so one level is shared. An object
    // at depth 3 that embeds a template 2 levels deep reaches 3 - 1 + 2 = 4.
    if (depth - 1 + embedded.Depth() > Template::MAX_OBJECT_DEPTH) {
        FieldReadContext::Scope scope(*this, "template");
        Fail("embedding " + Quoted(embedded.Path()) + " here nests objects deeper than " +
             std::to_string(Template::MAX_OBJECT_DEPTH) + " levels");
        return false;
    }
    deepest = std::max(deepest, depth - 1 + embedded.Depth());
    {
        FieldReadContext::Scope scope(*this, "template");
        // ReadObject has already counted the embedding object, which stands for the embedded root.
        // Embedding 5 objects at index 2 adds 4 more, so they take indices 2 to 6 and the next
        // object gets 7.
        if (!CountObjects(embedded.ObjectCount() - 1)) return false;
    }
    for (const auto& [key, value] : v.items()) {
        if (key == "template" || IsComment(key)) continue;
        FieldReadContext::Scope scope(*this, key);
        if (key == "overrides") {
            if (!ReadOverrides(value, node)) return false;
        } else if (key == "components" || key == "children") {
            Fail("an object that embeds a template has no " + key +
                 " of its own: add them to the embedded template, or embed it in a child");
            return false;
        } else if (!ReadSetting(key, value, node.settings, true)) {
            if (!Failed()) Fail("unknown key " + Quoted(key) + " (an embedding object takes " + EMBED_KEYS + ")");
            return false;
        }
    }
    return true;
}

// Path, cycle, nesting limit and loader are checked in that order before anything is loaded. On
// success `node.embedded` is non-null, which ReadEmbed and ReadOverrides rely on.
bool TemplateReader::LoadEmbedded(const Value& v, TemplateObject& node) {
    if (!v.is_string()) {
        Fail("expected a template path such as \"Prefabs/Ships/Gunboat\", found " + FieldJson::Describe(v));
        return false;
    }
    std::string why;
    auto path = AssetPath::Parse(v.get_ref<const std::string&>(), &why);
    if (!path) {
        Fail("template path " + Quoted(AssetPath::Printable(v.get_ref<const std::string&>())) + " refused: " + why);
        return false;
    }
    // The file being read is in the list as well, so a template that embeds itself is caught. If A
    // embeds B and B embeds A, the message shows "A -> B -> A".
    auto open = std::find(readingNow.begin(), readingNow.end(), path->Str());
    if (open != readingNow.end()) {
        std::string chain;
        for (auto it = open; it != readingNow.end(); ++it) chain += *it + " -> ";
        Fail("embedding " + Quoted(path->Str()) + " makes a cycle: " + chain + path->Str());
        return false;
    }
    // Checked before loading: reading an embedded template nests on this thread's stack.
    if (readingNow.size() >= static_cast<std::size_t>(Template::MAX_EMBED_DEPTH)) {
        Fail("templates embedded in one another deeper than " + std::to_string(Template::MAX_EMBED_DEPTH) +
             " levels, at " + Quoted(path->Str()));
        return false;
    }
    if (!source.loadEmbedded) {
        Fail("cannot embed " + Quoted(path->Str()) + ": this template is read without a resource store");
        return false;
    }
    // The loader may parse another template on this thread before it returns, and that parse sees
    // the same `readingNow` list.
    node.embedded = source.loadEmbedded(path->Str(), why);
    if (!node.embedded) {
        Fail("embedded template " + Quoted(path->Str()) +
             " failed to load: " + (why.empty() ? std::string("see the message above") : why));
        return false;
    }
    // A chain loaded piece by piece from the cache never went through the check above.
    if (node.embedded->EmbedDepth() + 1 > Template::MAX_EMBED_DEPTH) {
        Fail("templates embedded in one another deeper than " + std::to_string(Template::MAX_EMBED_DEPTH) +
             " levels, through " + Quoted(path->Str()));
        return false;
    }
    // Embedding a template that embeds nothing (depth 1) makes this one at least 2; among several
    // embeds the longest chain counts.
    embedDepth = std::max(embedDepth, node.embedded->EmbedDepth() + 1);
    return true;
}

// Keys are resolved against the embedded template's tree, not this file's, so they name objects as
// that template knows them.
bool TemplateReader::ReadOverrides(const Value& v, TemplateObject& node) {
    if (!v.is_object()) {
        Fail("expected an object of \"path\" or \"path:Type\" keys, found " + FieldJson::Describe(v));
        return false;
    }
    const TemplateObject& embedRoot = node.embedded->Root();
    for (const auto& [key, value] : v.items()) {
        if (IsComment(key)) continue;
        FieldReadContext::Scope scope(*this, key);
        if (!ReadOverride(key, value, embedRoot, node.overrides.emplace_back())) return false;
    }
    return true;
}

// The resolved target decides what the value may hold: with a component type it is a set of field
// values, without one it is object settings.
bool TemplateReader::ReadOverride(const std::string& key, const Value& v, const TemplateObject& embedRoot,
                                  TemplateOverride& out) {
    TemplatePath::Target target;
    std::string why;
    if (!TemplatePath::ResolveKey(embedRoot, key, target, why)) {
        Fail("override key: " + why);
        return false;
    }
    // The offset counts from the embedding object, so it does not depend on where the embed
    // stands. Offset 3 under an embedding object at index 2 means object 5 of this template.
    out.object = target.object;
    out.component = target.component;
    if (!v.is_object()) {
        Fail(std::string("expected an object of ") + (target.type ? "field values" : "object settings") + ", found " +
             FieldJson::Describe(v));
        return false;
    }
    if (target.type) return ReadFields(v, *target.type, out.fields);
    for (const auto& [settingKey, value] : v.items()) {
        if (IsComment(settingKey)) continue;
        FieldReadContext::Scope scope(*this, settingKey);
        // Passing false for `allowName` makes "name" an error with its own message, so the general
        // one below is not used for it.
        if (!ReadSetting(settingKey, value, out.settings, false)) {
            if (!Failed())
                Fail("unknown key " + Quoted(settingKey) +
                     " (an object override takes tag, active, hideInHierarchy, position, rotation, scale; "
                     "a component's fields are overridden under \"path:Type\")");
            return false;
        }
    }
    return true;
}

// Starts from this file's root even for links written inside overrides, because those values
// belong to the embedding file. Errors use the pointer stored with the link, as the walk is over
// and the tokens no longer lead to it.
bool TemplateReader::ResolveLinks(const TemplateObject& root) {
    for (const PendingLink& pending : links) {
        TemplatePath::Target target;
        std::string why;
        if (!TemplatePath::ResolveLink(root, pending.link->path, pending.filter, target, why)) {
            FailAt(pending.pointer, "dangling reference: " + why);
            return false;
        }
        // The path becomes an object index and a component index, stored in the link itself inside
        // the tree.
        pending.link->object = target.object;
        pending.link->component = target.component;
    }
    return true;
}

}  // namespace

std::shared_ptr<Template> TemplateParser::Parse(std::string_view text, const TemplateSource& source,
                                                TemplateError& error) {
    error = TemplateError{};
    // An explicit file name wins; otherwise "Prefabs/Ships/Gunboat" becomes
    // "Prefabs/Ships/Gunboat.json", and text with neither is labelled "<template>".
    error.file = !source.file.empty() ? source.file : (source.path.empty() ? "<template>" : source.path + ".json");
    Value document;
    if (!TemplateJson::Parse(text, document, error)) return nullptr;
    // Opened before the walk, since that is when embeds are loaded and compared with the open
    // paths.
    ReadingScope reading(source.path);
    TemplateReader reader(source, error);
    std::shared_ptr<Template> result;
    try {
        result = reader.Read(document);
    } catch (const std::exception& e) {
        // Nothing here throws by design; a stray library exception still fails only this template.
        if (error.Empty()) error.reason = std::string("internal error: ") + e.what();
        result = nullptr;
    }
    // Keeps the rule that a null result comes with a reason, even if a step returned false without
    // reporting one.
    if (!result && error.Empty()) error.reason = "refused";
    return result;
}

}  // namespace engine
