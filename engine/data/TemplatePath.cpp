/*
 * Resolves link paths and override keys to an object, and where asked a component, of a template.
 * Both entry points split the text at its colon, walk child names down from the root, then search
 * the components of the object reached; the first stage to fail ends the call with its reason in
 * why. The walk steps through embedding nodes while keeping the object index relative to the
 * outermost template. Target is filled step by step, so its content counts only when the result is
 * true.
 */
#include "engine/data/TemplatePath.h"

#include "engine/data/Template.h"

namespace engine {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// An embedded template's root may itself embed another template, hence a loop rather than one
// step.
const TemplateObject& TemplatePath::Unwrap(const TemplateObject& node) {
    const TemplateObject* current = &node;
    while (current->embedded) current = &current->embedded->Root();
    return *current;
}

// The embedding object's own name wins over the embedded root's, so pass the node before Unwrap,
// as FindObject does with each child; afterwards that name would be lost.
std::string TemplatePath::NameOf(const TemplateObject& node) {
    if (node.settings.name) return *node.settings.name;
    return node.embedded ? node.embedded->RootName() : std::string("Object");
}

// Both parts are views into path and live no longer than its text. "Hull/Gun:Cannon" has its colon
// at 8, giving "Hull/Gun" and "Cannon"; ":Cannon" gives an empty object part, which FindObject
// takes as the root.
bool TemplatePath::Split(std::string_view path, std::string_view& objectPart, std::string_view& typePart, bool& hasType,
                         std::string& why) {
    std::size_t colon = path.find(':');
    hasType = colon != std::string_view::npos;
    // Without a colon the count is npos, so substr takes the whole path.
    objectPart = path.substr(0, colon);
    typePart = hasType ? path.substr(colon + 1) : std::string_view{};
    if (hasType && (typePart.empty() || typePart.find(':') != std::string_view::npos)) {
        why = "path " + Quoted(path) + " must end in one component type after its ':'";
        return false;
    }
    if (!hasType && objectPart.empty()) {
        why = "an empty path names nothing: use \".\" for the root";
        return false;
    }
    return true;
}

bool TemplatePath::FindObject(const TemplateObject& root, std::string_view objectPart, Target& out, std::string& why) {
    out = Target{&Unwrap(root), 0, -1, nullptr};
    if (objectPart.empty() || objectPart == ".") return true;
    std::string walked;
    std::string_view rest = objectPart;
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        // A leading, doubled or trailing slash also ends up here, since each leaves an empty name.
        if (name.empty() || name == "." || name == "..") {
            why = "path " + Quoted(objectPart) + " has an empty or relative step; write names from the root down";
            return false;
        }
        // An unwrapped node belongs to a template whose first object sits at (its index - node index).
        int base = out.object - out.node->index;
        const TemplateObject* match = nullptr;
        int matches = 0;
        std::string names;
        // The scan goes on after a match, because a second child of the same name makes the path
        // ambiguous.
        for (const TemplateObject& child : out.node->children) {
            std::string childName = NameOf(child);
            names += (names.empty() ? "" : ", ") + childName;
            if (childName != name) continue;
            if (++matches == 1) match = &child;
        }
        std::string where = walked.empty() ? "the root" : Quoted(walked);
        if (matches == 0) {
            why = "no object " + Quoted(objectPart) + " in this template: " + where + " has no child " + Quoted(name) +
                  (names.empty() ? " (it has no children)" : " (children: " + names + ")");
            return false;
        }
        if (matches > 1) {
            why = "path " + Quoted(objectPart) + " is ambiguous: " + where + " has " + std::to_string(matches) +
                  " children named " + Quoted(name);
            return false;
        }
        // A child's index counts within its own template: with out.object 3 and a node index of 0,
        // base is 3, and a child of index 2 becomes object 5.
        out.object = base + match->index;
        out.node = &Unwrap(*match);
        walked += (walked.empty() ? "" : "/") + std::string(name);
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

bool TemplatePath::FindComponent(Target& target, std::string_view typeName, const FieldComponentFilter* filter,
                                 std::string_view path, std::string& why) {
    const auto& components = target.node->components;
    std::string objectName = std::string(path.substr(0, path.find(':')));
    if (objectName.empty()) objectName = ".";
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentRegistryEntry* type = components[i].type;
        bool named = !typeName.empty() && type->Name() == typeName;
        bool fits = !filter || filter->accepts(type->Sample());
        // A named type that the filter refuses ends the search with a mismatch message instead of
        // "no such component". fits can be false only when there is a filter, so the pointer is
        // not null here.
        if (!typeName.empty() && named && !fits) {
            why = Quoted(path) + " is a " + type->Name() + ", not a " + filter->typeName;
            return false;
        }
        if ((typeName.empty() || named) && fits) {
            target.component = static_cast<int>(i);
            target.type = type;
            return true;
        }
    }
    std::string wanted =
        !typeName.empty() ? std::string(typeName) : std::string(filter ? filter->typeName : "component");
    why = "no " + wanted + " on " + Quoted(objectName) + " in this template";
    return false;
}

bool TemplatePath::ResolveLink(const TemplateObject& root, std::string_view path, const FieldComponentFilter* filter,
                               Target& out, std::string& why) {
    std::string_view objectPart, typePart;
    bool hasType = false;
    if (!Split(path, objectPart, typePart, hasType, why)) return false;
    if (hasType && !filter) {
        why = "expected an object path, but " + Quoted(path) + " names a component";
        return false;
    }
    if (!FindObject(root, objectPart, out, why)) return false;
    return !filter || FindComponent(out, typePart, filter, path, why);
}

// With a null filter FindComponent goes by name alone and takes the first match. It runs only when
// the key has a colon, and Split has then ensured that the type name is not empty.
bool TemplatePath::ResolveKey(const TemplateObject& root, std::string_view key, Target& out, std::string& why) {
    std::string_view objectPart, typePart;
    bool hasType = false;
    if (!Split(key, objectPart, typePart, hasType, why)) return false;
    if (!FindObject(root, objectPart, out, why)) return false;
    return !hasType || FindComponent(out, typePart, nullptr, key, why);
}

}  // namespace engine
