#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ResourceStore;

// Deeper JSON is refused: nesting that deep is never content, and walking it recursively (dumping,
// comparing, converting) could overflow the stack.
constexpr int JSON_MAX_DEPTH = 256;

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings. Stops
// scanning once the depth passes `limit` and returns limit + 1.
int JsonNestingDepth(std::string_view text, int limit);

// Parses JSON text without letting an exception out: nothing, with the reason in `error`, for bad
// JSON or JSON nested deeper than `maxDepth`. Asset kinds built on JSON (templates) start here.
std::shared_ptr<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth = JSON_MAX_DEPTH);

// The kinds every store has: "bytes" and "json".
void RegisterBuiltinResourceKinds(ResourceStore& store);

}  // namespace engine
