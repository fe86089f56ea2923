/*
 * Turns raw file bytes into two basic asset types: a string holding the bytes unchanged, and a
 * parsed JSON tree. A single pass over the brackets comes before the real parse, so text nested
 * too deep is refused before a tree is built from it. A refusal is a null pointer plus a reason
 * string, which the json kind writes straight into its AssetSource.
 */
#include "engine/data/ResourceStoreKinds.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/data/ResourceStore.h"

namespace engine {

int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string and
            // brackets after it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 2, "[[[" returns 3 at the third bracket, however long the rest is.
            if (deepest > limit) return limit + 1;
        } else if (c == ']' || c == '}') {
            // A stray closer cannot take the depth below zero and hide later nesting: "]][[" still
            // measures 2.
            depth = std::max(depth - 1, 0);
        }
    }
    return deepest;
}

std::shared_ptr<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth) {
    if (JsonNestingDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return nullptr;
    }
    try {
        return std::make_shared<nlohmann::json>(nlohmann::json::parse(text.begin(), text.end()));
    } catch (const std::exception& e) {
        // nlohmann prefixes its messages with "[json.exception.parse_error.101] ": drop that.
        std::string_view message = e.what();
        std::size_t close = message.find("] ");
        error = std::string(close == std::string_view::npos ? message : message.substr(close + 2));
        return nullptr;
    }
}

void RegisterBuiltinResourceKinds(ResourceStore& store) {
    store.RegisterKind<std::string>("bytes", {".bytes", ".txt", ".bin"}, [](AssetSource& source) {
        return std::make_shared<std::string>(std::move(source.bytes));
    });
    store.RegisterKind<nlohmann::json>("json", {".json"},
                                       [](AssetSource& source) { return ParseJsonText(source.bytes, source.error); });
}

}  // namespace engine
