/*
 * Reads JSON values into typed field values with checks, and writes floats and rotations back out
 * as arrays. The readers share one contract: on a bad value they report through the context's Fail
 * and return false, otherwise they store the result and return true. Composite readers build on
 * the simple ones, so colours and Euler angles go through ReadFloats and then ReadNumber, and the
 * innermost reader reports the failure. Links and asset paths are also handed to the context once
 * accepted.
 */
#include "engine/data/FieldCodec.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/MathUtil.h"
#include "engine/data/AssetPath.h"

namespace engine {
namespace {

// The common tail of the failure messages, describing what the JSON held instead.
std::string Found(const FieldJson::Value& in) { return ", found " + FieldJson::Describe(in); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Color& out) {
    // Both lengths leave an even number of digits after '#', so text[i + 1] below stays in range.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1 for the six-digit form. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502
    // and 0, with alpha 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[k] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

}  // namespace

bool FieldCodecSupport::ReadBool(const Value& in, bool& out, FieldReadContext& c) {
    auto value = FieldJson::Bool(in);
    if (!value) {
        c.Fail("expected true or false" + Found(in));
        return false;
    }
    out = *value;
    return true;
}

bool FieldCodecSupport::ReadInteger(const Value& in, std::int64_t min, std::int64_t max, std::int64_t& out,
                                    FieldReadContext& c) {
    auto value = FieldJson::Integer(in);
    // An empty value means the JSON was not a whole number; a present one here is out of range.
    // The two cases get different messages.
    if (!value || *value < min || *value > max) {
        bool whole = value.has_value();
        c.Fail(std::string(whole ? "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max)
                                 : "expected a whole number") +
               Found(in));
        return false;
    }
    out = *value;
    return true;
}

bool FieldCodecSupport::ReadNumber(const Value& in, double limit, double& out, FieldReadContext& c) {
    auto value = FieldJson::Number(in);
    if (!value) {
        c.Fail("expected a number" + Found(in));
        return false;
    }
    // NaN needs the isfinite test, since comparing it with the limit is false and would let it
    // through.
    if (!std::isfinite(*value) || std::fabs(*value) > limit) {
        c.Fail("number out of range" + Found(in));
        return false;
    }
    out = *value;
    return true;
}

bool FieldCodecSupport::ReadString(const Value& in, std::string& out, FieldReadContext& c) {
    const std::string* value = FieldJson::String(in);
    if (!value) {
        c.Fail("expected a string" + Found(in));
        return false;
    }
    out = *value;
    return true;
}

// Fills out as it goes, so after a failure the earlier elements are already written and the caller
// must discard them. The array's length must equal count exactly.
bool FieldCodecSupport::ReadFloats(const Value& in, float* out, int count, FieldReadContext& c) {
    auto size = FieldJson::ArraySize(in);
    if (!size || *size != static_cast<std::size_t>(count)) {
        c.Fail("expected an array of " + std::to_string(count) + " numbers" + Found(in));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Lives for one element, so a failure inside ReadNumber is reported while index i is in
        // scope.
        FieldReadContext::Scope scope(c, static_cast<std::size_t>(i));
        double value = 0.0;
        // Limiting to the largest float keeps the narrowing below from overflowing: 1e300 is a
        // valid double but is refused here.
        if (!ReadNumber(FieldJson::Element(in, static_cast<std::size_t>(i)), std::numeric_limits<float>::max(), value,
                        c))
            return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

bool FieldCodecSupport::ReadColor(const Value& in, Color& out, FieldReadContext& c) {
    // A string is judged only as a hex colour and does not fall through to the array form.
    if (const std::string* text = FieldJson::String(in)) {
        if (ParseHexColor(*text, out)) return true;
        c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + *text + "\"");
        return false;
    }
    auto size = FieldJson::ArraySize(in);
    if (!size || (*size != 3 && *size != 4)) {
        c.Fail("expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"" + Found(in));
        return false;
    }
    // A three-element array leaves the last channel at 1, so [1, 0, 0] is opaque red. Array
    // channels are not clamped to [0, 1].
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!ReadFloats(in, channels, static_cast<int>(*size), c)) return false;
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool FieldCodecSupport::ReadEuler(const Value& in, glm::quat& out, FieldReadContext& c) {
    // Read into a local first, so a failed read leaves out unchanged.
    glm::vec3 degrees(0.0f);
    if (!ReadFloats(in, &degrees[0], 3, c)) return false;
    out = MathUtil::EulerToQuat(degrees);
    return true;
}

bool FieldCodecSupport::ReadEnum(const Value& in, const FieldEnum& names, long long& out, FieldReadContext& c) {
    const std::string* text = FieldJson::String(in);
    // Only strings are looked up; a number is refused even if it equals an enumerator's value.
    auto value = text ? names.ValueOf(*text) : std::nullopt;
    if (!value) {
        c.Fail("expected one of " + names.NameList() + " (" + names.Name() + ")" +
               (text ? ", found \"" + *text + "\"" : Found(in)));
        return false;
    }
    out = *value;
    return true;
}

bool FieldCodecSupport::ReadLink(const Value& in, FieldLink& out, const FieldComponentFilter* filter,
                                 FieldReadContext& c) {
    // Cleared first, so null succeeds as an empty link and is not recorded. An empty string is
    // refused instead; the root is written ".".
    out = FieldLink{};
    if (FieldJson::IsNull(in)) return true;
    const std::string* text = FieldJson::String(in);
    if (!text || text->empty()) {
        c.Fail(filter ? std::string("expected a path to a ") + filter->typeName +
                            " such as \"Hull/Gun:" + filter->typeName + "\", or null" + Found(in)
                      : "expected an object path such as \"Hull/Gun\" (\".\" for the root), or null" + Found(in));
        return false;
    }
    out.path = *text;
    // Links are recorded by address, so out must stay where it is after this call; a list of links
    // must not reallocate once its elements have been read. A null filter means the path names an
    // object rather than a component.
    c.AddLink(out, filter);
    return true;
}

bool FieldCodecSupport::ReadAssetPath(const Value& in, std::string& out, FieldReadContext& c) {
    // Null and "" both succeed with an empty path, and neither is noted with the context.
    out.clear();
    if (FieldJson::IsNull(in)) return true;
    const std::string* text = FieldJson::String(in);
    if (!text) {
        c.Fail("expected an asset path such as \"Audio/SFX/Cannon\", or null" + Found(in));
        return false;
    }
    if (text->empty()) return true;
    std::string why;
    auto path = AssetPath::Parse(*text, &why);
    if (!path) {
        c.Fail("asset path \"" + AssetPath::Printable(*text) + "\" refused: " + why);
        return false;
    }
    // Stores the normalised form, so "Audio//SFX/Cannon" is kept and noted as "Audio/SFX/Cannon".
    // Whether the asset exists is not checked here.
    out = path->Str();
    c.NoteAssetPath(out);
    return true;
}

bool FieldCodecSupport::ReadArraySize(const Value& in, std::size_t& size, FieldReadContext& c) {
    auto found = FieldJson::ArraySize(in);
    if (!found) {
        c.Fail("expected an array" + Found(in));
        return false;
    }
    size = *found;
    return true;
}

void FieldCodecSupport::DumpFloats(const float* values, int count, Value& out) {
    // Starting from an explicit array makes a count of 0 produce [] rather than null.
    out = Value::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
}

void FieldCodecSupport::DumpEuler(const glm::quat& rotation, Value& out) {
    // Several angle triples can describe one rotation, so the dumped degrees may differ from those
    // in the template while meaning the same orientation.
    glm::vec3 degrees = QuatToEuler(rotation);
    DumpFloats(&degrees[0], 3, out);
}

glm::vec3 FieldCodecSupport::QuatToEuler(const glm::quat& rotation) { return MathUtil::QuatToEuler(rotation); }

}  // namespace engine
