/*
 * Keeps preferences as one JSON record in a key-value storage. Claim reserves the data directory
 * and sets the record key the other calls use, so it comes first. Open parses the record and
 * remembers its contents; Write applies changes to a copy of them and stores the result whole.
 * Values the store cannot interpret travel along as JSON text. MoveAside takes a record out of the
 * way under a new key.
 */
#include "engine/data/web/RecordMedium.h"

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {
namespace {

using Json = nlohmann::json;

// The dataDirs claimed in this process: the page's counterpart of the folder lock.
std::set<std::string>& Claimed() {
    static std::set<std::string> claimed;
    return claimed;
}

// By default dump throws on bytes that are not valid UTF-8, so a trial run serves as the check and
// its output is dropped.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would shift to a negative index into digits.
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

// Takes lower-case digits only, the form ToHex writes: "4a" gives 4 * 16 + 10 = 74. After a
// failure bytes may hold a partial result.
bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = nibble(hex[i]), low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

Json ValueJson(const PreferenceValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
    const std::string& text = std::get<std::string>(value);
    if (IsUtf8(text)) return text;
    // Wrapped in an object because the record's own dump would throw on these bytes as a plain
    // string.
    return Json{{"bytes", ToHex(text)}};
}

// A value the store reads, or nothing for a foreign one.
std::optional<PreferenceValue> ReadValue(const Json& value) {
    if (value.is_number_integer()) {
        // Read as 64 bits so that the range check sees the number before narrowing: 2147483648 is
        // one above the 32-bit maximum and becomes foreign instead of turning negative.
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PreferenceValue(static_cast<std::int32_t>(number));
    }
    if (value.is_string()) return PreferenceValue(value.get<std::string>());
    // Exactly one member is required: an object with more stays foreign, so its other members
    // survive the next write.
    if (value.is_object() && value.size() == 1 && value.contains("bytes") && value["bytes"].is_string()) {
        std::string bytes;
        if (FromHex(value["bytes"].get<std::string>(), bytes)) return PreferenceValue(std::move(bytes));
    }
    return std::nullopt;
}

}  // namespace

RecordMedium::RecordMedium(std::shared_ptr<KeyValueStorage> storage) : storage(std::move(storage)) {}

FolderLock::Result RecordMedium::Claim(const std::string& dataDir, std::string& where, std::string& problem) {
    // Gives up this object's earlier claim first, so claiming the same directory again does not
    // report BUSY against itself.
    Release();
    recordKey = dataDir + "/prefs";
    where = storage->Name() + ":" + recordKey;
    if (!Claimed().insert(dataDir).second) {
        problem = "'" + dataDir + "' is used by another store of this page";
        return FolderLock::Result::BUSY;
    }
    // Set only after the insert succeeded. After BUSY it stays empty, so Release cannot erase the
    // claim that another store holds.
    claimed = dataDir;
    return FolderLock::Result::ACQUIRED;
}

void RecordMedium::Release() {
    Close();
    if (!claimed.empty()) Claimed().erase(claimed);
    claimed.clear();
}

PreferenceMedium::OpenResult RecordMedium::Open(PreferenceContents& contents, std::string& problem) {
    std::string text;
    switch (storage->Get(recordKey, text, problem)) {
        case KeyValueStorage::Status::MISSING:
            return OpenResult::MISSING;
        case KeyValueStorage::Status::FAILED:
            return OpenResult::FAILED;
        case KeyValueStorage::Status::FOUND:
            break;
    }
    // Parsed into a local, so contents, written and open keep their state when the record is
    // damaged or newer.
    PreferenceContents read;
    OpenResult result = Parse(text, read, problem);
    if (result != OpenResult::OPENED) return result;
    contents = read;
    written = std::move(read);
    open = true;
    return OpenResult::OPENED;
}

// Stores an empty record but does not open it: Write is refused until an Open has succeeded.
bool RecordMedium::Create(std::string& problem) {
    written = {};
    return storage->Set(recordKey, Serialise(written), problem);
}

bool RecordMedium::Write(const PreferenceChanges& changes, std::string& problem) {
    if (!open) {
        problem = "the store is not open";
        return false;
    }
    // Changes go to a copy that replaces written only once Set succeeds, so after a failure the
    // next write still starts from what was last stored.
    PreferenceContents next = written;
    for (const auto& [key, value] : changes) {
        // Serialise puts foreign entries in after the values, so one left under this key would
        // overwrite the new value or bring back a removed key.
        next.foreign.erase(key);
        if (value)
            next.values[key] = *value;
        else
            next.values.erase(key);
    }
    if (!storage->Set(recordKey, Serialise(next), problem)) return false;
    written = std::move(next);
    return true;
}

std::string RecordMedium::MoveAside(std::string& problem) {
    std::string text;
    if (storage->Get(recordKey, text, problem) != KeyValueStorage::Status::FOUND) {
        if (problem.empty()) problem = "there is no record to move";
        return "";
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = recordKey + ".damaged." + std::to_string(seconds);
    std::string aside = base;
    std::string existing, ignored;
    // Two moves within one second share the base, so a taken key is followed by ".1", then ".2",
    // and an earlier copy is not overwritten.
    for (int n = 1; storage->Get(aside, existing, ignored) != KeyValueStorage::Status::MISSING; ++n)
        aside = base + "." + std::to_string(n);
    // Copied first and removed after: a failure between the two leaves both, never neither.
    if (!storage->Set(aside, text, problem)) return "";
    if (!storage->Remove(recordKey, problem)) return "";
    return storage->Name() + ":" + aside;
}

std::string RecordMedium::Serialise(const PreferenceContents& contents) {
    Json values = Json::object();
    for (const auto& [key, value] : contents.values) values[key] = ValueJson(value);
    // Parsed again so that it goes back as JSON, not as a quoted string: the text 1.5 is written
    // as the number 1.5.
    for (const auto& [key, text] : contents.foreign) values[key] = Json::parse(text, nullptr, false);
    Json record{{"store", STORE_NAME}, {"version", FORMAT_VERSION}, {"values", std::move(values)}};
    return record.dump();
}

PreferenceMedium::OpenResult RecordMedium::Parse(const std::string& text, PreferenceContents& contents,
                                                 std::string& problem) {
    // The last argument turns exceptions off; bad text gives a discarded value, which the next
    // test catches.
    Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        problem = "not a JSON object";
        return OpenResult::DAMAGED;
    }
    auto store = record.find("store");
    if (store == record.end() || *store != STORE_NAME) {
        problem = "not a preference record of this game";
        return OpenResult::DAMAGED;
    }
    auto version = record.find("version");
    if (version == record.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1) {
        problem = "no format version";
        return OpenResult::DAMAGED;
    }
    // Tested before the values are looked at, so a later version that lays them out differently
    // still counts as NEWER, not DAMAGED.
    if (version->get<std::int64_t>() > FORMAT_VERSION) {
        problem = "format version " + std::to_string(version->get<std::int64_t>()) + ", newer than " +
                  std::to_string(FORMAT_VERSION);
        return OpenResult::NEWER;
    }
    auto values = record.find("values");
    if (values == record.end() || !values->is_object()) {
        problem = "no values";
        return OpenResult::DAMAGED;
    }
    contents = {};
    for (const auto& [key, value] : values->items()) {
        if (auto read = ReadValue(value))
            contents.values[key] = std::move(*read);
        else
            contents.foreign[key] = value.dump();
    }
    return OpenResult::OPENED;
}

}  // namespace engine
