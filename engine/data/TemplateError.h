#pragma once
#include <string>

namespace engine {

// Why a template failed to load: the file, the JSON pointer of the offending value, the reason.
// A failed load has exactly one.
struct TemplateError {
    std::string file;     // "Prefabs/Stages/Stage3.json"
    std::string pointer;  // "/children/2/components/0/fields/speed"; empty for the whole document
    std::string reason;   // "expected a number, found a string"

    bool Empty() const { return reason.empty(); }
    std::string Where() const { return pointer.empty() ? "/" : pointer; }
    // "Prefabs/Stages/Stage3.json: /children/2/components/0/fields/speed: expected a number, found a string"
    std::string Message() const { return file + ": " + Where() + ": " + reason; }
    std::string PointerAndReason() const { return Where() + ": " + reason; }
};

}  // namespace engine
