#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Template.h"
#include "engine/data/TemplateError.h"

namespace engine {

class ComponentRegistry;
class ResourceStore;

// Loads a template that another one embeds, by normalised asset path; null with the reason when it
// cannot. The store's "template" kind loads through the store (see TemplateKind).
using TemplateEmbedLoader = std::function<std::shared_ptr<const Template>(const std::string& path, std::string& why)>;

// Where template text comes from and what it may use.
struct TemplateSource {
    std::string path;                             // asset path, "" for text from elsewhere
    std::string file;                             // for messages; empty: path + ".json"
    const ComponentRegistry* registry = nullptr;  // null: ComponentRegistry::Global()
    ResourceStore* store = nullptr;               // resolves asset fields at instantiation; may be null
    TemplateEmbedLoader loadEmbedded;             // empty: embedding is refused
};

// Reads template JSON (format: docs/TEMPLATES.md) into a checked Template. Runs on any thread.
// Everything is validated here, so instantiation cannot fail: unknown types and fields, wrong value
// types, dangling or ambiguous references, embedding cycles, too deep or too large hierarchies and
// bad JSON all fail the load, with exactly one error naming the file and the JSON pointer.
class TemplateParser {
public:
    static std::shared_ptr<Template> Parse(std::string_view text, const TemplateSource& source, TemplateError& error);
};

}  // namespace engine
