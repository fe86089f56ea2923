#pragma once
#include <string>
#include <string_view>

#include "engine/data/FieldLink.h"
#include "engine/data/TemplateObject.h"

namespace engine {

// Paths inside a template, relative to its root: "Hull/Gun" names an object by the names of its
// ancestors below the root, "." the root itself; "Hull/Gun:Cannon" the first Cannon on it, ":Cannon"
// the root's. Paths run through embedded templates as through any other objects.
class TemplatePath {
public:
    // Where a path leads, as indices in the template's object order.
    struct Target {
        const TemplateObject* node = nullptr;  // never an embedding object: its embedded root instead
        int object = -1;
        int component = -1;
        const ComponentRegistryEntry* type = nullptr;
    };

    // A link's path: an object when `filter` is null, else a component the filter accepts (the
    // first on the object when the path names no type). False with the reason for a dangling,
    // ambiguous or malformed path.
    static bool ResolveLink(const TemplateObject& root, std::string_view path, const FieldComponentFilter* filter,
                            Target& out, std::string& why);
    // An override key: "Hull/Gun" (the object) or "Hull/Gun:Cannon" / ":Cannon" (a component by type name).
    static bool ResolveKey(const TemplateObject& root, std::string_view key, Target& out, std::string& why);

    // The object an instance gets for `node`: the embedded root for an embedding object.
    static const TemplateObject& Unwrap(const TemplateObject& node);
    static std::string NameOf(const TemplateObject& node);

private:
    static bool Split(std::string_view path, std::string_view& objectPart, std::string_view& typePart, bool& hasType,
                      std::string& why);
    static bool FindObject(const TemplateObject& root, std::string_view objectPart, Target& out, std::string& why);
    static bool FindComponent(Target& target, std::string_view typeName, const FieldComponentFilter* filter,
                              std::string_view path, std::string& why);
};

}  // namespace engine
