#pragma once
#include <string>
#include <string_view>

#include "engine/data/FieldJson.h"
#include "engine/data/ResourceStoreKinds.h"
#include "engine/data/TemplateError.h"

namespace engine {

// Reads template text into JSON in one streaming pass that never recurses, so hostile nesting
// (a 100,000-deep array) is refused at the limit instead of exhausting the stack. Knows where it
// is as a JSON pointer at every step, so bad JSON is reported there too.
class TemplateJson {
public:
    // False, with `error.pointer` and `error.reason` set, for text that is not JSON, is nested
    // deeper than `maxDepth` arrays and objects, or gives one key twice in an object.
    static bool Parse(std::string_view text, FieldJson::Value& out, TemplateError& error,
                      int maxDepth = JSON_MAX_DEPTH);

    // One JSON pointer reference token: "~" → "~0", "/" → "~1".
    static std::string EscapeToken(std::string_view token);
};

}  // namespace engine
