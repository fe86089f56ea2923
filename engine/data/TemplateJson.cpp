/*
 * Builds a JSON value from parser events, placing each value straight into its parent so that
 * nothing recurses. Two stacks of equal length describe the open containers: one points at them
 * inside the document, the other holds the index or key being read, and error pointers are made
 * from the second. A handler that returns false stops the parser, and the first reason recorded is
 * the one reported. The caller gets either the whole document or null with a reason and pointer;
 * the file name in the error is left for the caller to fill.
 */
#include "engine/data/TemplateJson.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
namespace {

using Value = FieldJson::Value;

// Builds the document from parser events, tracking the pointer of the value being read.
class DocumentBuilder {
public:
    DocumentBuilder(Value& out, int depthLimit) : root(out), maxDepth(depthLimit) {}

    bool null() { return Place(nullptr); }
    bool boolean(bool v) { return Place(v); }
    bool number_integer(Value::number_integer_t v) { return Place(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return Place(v); }
    bool number_float(Value::number_float_t v, const std::string&) { return Place(v); }
    bool string(std::string& v) { return Place(std::move(v)); }
    bool binary(Value::binary_t&) { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return Open(Value::object()); }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // The key is recorded before the duplicate check, so the error points at the repeated key
    // itself: a second "tag" in the root object is reported at "/tag".
    bool key(std::string& k) {
        Frame& top = frames.back();
        top.key = k;
        top.hasKey = true;
        if (stack.back()->contains(k)) return Fail("key \"" + k + "\" is given twice");
        return true;
    }

    // The library's text starts with a bracketed exception id; everything up to the first "] " is
    // cut so that only the readable part becomes the reason.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string_view message = e.what();
        std::size_t close = message.find("] ");
        return Fail(std::string(close == std::string_view::npos ? message : message.substr(close + 2)));
    }

    const std::string& Error() const { return error; }
    const std::string& ErrorPointer() const { return errorPointer; }

private:
    struct Frame {
        bool array = false;
        std::size_t count = 0;  // elements placed so far (arrays)
        std::string key;        // the key being read (objects)
        bool hasKey = false;
    };

    // Returns where the value now lives, because an opened container is filled in place through
    // that address.
    Value* Insert(Value&& v) {
        if (stack.empty()) {
            root = std::move(v);
            return &root;
        }
        Value& parent = *stack.back();
        Frame& top = frames.back();
        if (top.array) {
            // Appending may move the earlier elements, but those are closed by now and `stack`
            // holds no pointer to them.
            parent.push_back(std::move(v));
            ++top.count;
            return &parent.back();
        }
        // The parent gets no other key while this value is open, so the slot stays put.
        Value& slot = parent[top.key];
        slot = std::move(v);
        return &slot;
    }

    bool Place(Value&& v) {
        Insert(std::move(v));
        Finished();
        return true;
    }

    // Between members an error belongs to the object, not to the member before it.
    void Finished() {
        if (!frames.empty() && !frames.back().array) frames.back().hasKey = false;
    }

    // The limit is tested before anything is inserted. With a limit of 2, "[[[" fails at the third
    // bracket with the pointer "/0/0".
    bool Open(Value&& container) {
        if (static_cast<int>(frames.size()) >= maxDepth)
            return Fail("nested deeper than " + std::to_string(maxDepth) + " levels of arrays and objects");
        // Read before the move below, which leaves `container` without its type.
        bool array = container.is_array();
        stack.push_back(Insert(std::move(container)));
        frames.push_back(Frame{array, 0, {}, false});
        return true;
    }

    // After the pops the parent is innermost, so it is the parent's key that gets cleared.
    bool Close() {
        stack.pop_back();
        frames.pop_back();
        Finished();
        return true;
    }

    // For [10, {"a": …, an error in the value of "a" gives "/1/a": the outer array has placed two
    // elements, so the open object is number 1.
    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            bool innermost = i + 1 == frames.size();
            if (f.array) {
                // An open container below is the last element placed; at the innermost level the
                // element being read is the next one.
                std::size_t index = innermost ? f.count : f.count - 1;
                pointer += "/" + std::to_string(index);
            } else if (f.hasKey) {
                pointer += "/" + TemplateJson::EscapeToken(f.key);
            }
        }
        return pointer;
    }

    bool Fail(std::string reason) {
        if (error.empty()) {
            error = std::move(reason);
            errorPointer = Pointer();
        }
        return false;
    }

    Value& root;
    int maxDepth;
    std::vector<Value*> stack;
    std::vector<Frame> frames;
    std::string error;
    std::string errorPointer;
};

}  // namespace

bool TemplateJson::Parse(std::string_view text, Value& out, TemplateError& error, int maxDepth) {
    out = nullptr;
    DocumentBuilder builder(out, maxDepth);
    bool ok = false;
    try {
        ok = Value::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // The builder never throws on its own; this is an allocation failure or the like.
        if (builder.Error().empty()) {
            error.pointer.clear();
            error.reason = e.what();
            out = nullptr;
            return false;
        }
    }
    // When the builder had already refused the text, an exception caught above also ends up here
    // and the builder's own reason is kept.
    if (ok) return true;
    error.pointer = builder.ErrorPointer();
    error.reason = builder.Error().empty() ? "not valid JSON" : builder.Error();
    out = nullptr;
    return false;
}

// Works in one pass, so the "~" it writes is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string TemplateJson::EscapeToken(std::string_view token) {
    std::string escaped;
    escaped.reserve(token.size());
    for (char c : token) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace engine
