#pragma once
#include <string>

namespace engine {

class Component;

// Which components a reference field accepts: a Ref<Cannon> takes a Cannon or anything derived from it.
struct FieldComponentFilter {
    const char* typeName;                      // for messages: "Cannon"
    bool (*accepts)(const Component& sample);  // tried on a default-made component of the candidate type
};

// A reference from a field to an object or component of the same template, by path ("Hull/Gun",
// "Hull/Gun:Cannon"). Loading resolves the path to indices in the template's object order; each
// instance maps those to its own objects.
struct FieldLink {
    std::string path;    // as written; empty for none
    int object = -1;     // -1: none
    int component = -1;  // -1: the object itself
};

}  // namespace engine
