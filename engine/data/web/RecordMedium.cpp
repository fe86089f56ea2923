/*
 * Keeps a set of preferences as one JSON record under a single storage key, and rewrites the whole
 * record on a save. Claiming a data directory comes first and fixes the key; opening then reads
 * and parses the record, and saving builds on what was opened. The last known contents, their
 * exact text and a generation count stay in memory, so a save can compare them with the stored
 * record and refuse to replace a newer one from another page. Entries that cannot be interpreted
 * are carried through saves as JSON text.
 */
#include "engine/data/web/RecordMedium.h"

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/data/ResourceStoreKinds.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// The dataDirs claimed in this process: the page's counterpart of the folder lock.
std::set<std::string>& Claimed() {
    static std::set<std::string> claimed;
    return claimed;
}

// The JSON writer does the check: dump() in its default strict mode throws on a string that is not
// valid UTF-8, so the exception is the answer "no".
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
    // The bytes are read as unsigned char because a negative char would index outside the digit
    // table. Byte 74 gives 74 >> 4 = 4 and 74 & 15 = 10, so "4a".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

// Accepts just what ToHex writes: an even number of lowercase digits. "4a" becomes 4 * 16 + 10 =
// 74, while "4A" and "4a0" are refused. After a false return `bytes` may hold a partial result.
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

// Bytes that are not UTF-8 cannot be a JSON string, since dump() would throw on them in Serialise,
// so they are wrapped as {"bytes": "<hex>"}, which ReadValue turns back.
Json ValueJson(const PreferenceValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
    const std::string& text = std::get<std::string>(value);
    if (IsUtf8(text)) return text;
    return Json{{"bytes", ToHex(text)}};
}

// A value the store reads, or nothing for a foreign one.
std::optional<PreferenceValue> ReadValue(const Json& value) {
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Read as 64 bits first so that the range can be tested before narrowing: 2147483648 is
        // one past the int32 maximum and comes back as nothing, which makes Parse keep it as
        // foreign.
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PreferenceValue(static_cast<std::int32_t>(number));
    }
    if (value.is_string()) return PreferenceValue(value.get<std::string>());
    // The object must have "bytes" as its sole member. One with further members counts as foreign,
    // so those members survive the next save.
    if (value.is_object() && value.size() == 1 && value.contains("bytes") && value["bytes"].is_string()) {
        std::string bytes;
        if (FromHex(value["bytes"].get<std::string>(), bytes)) return PreferenceValue(std::move(bytes));
    }
    return std::nullopt;
}

}  // namespace

RecordMedium::RecordMedium(std::shared_ptr<KeyValueStorage> storage) : storage(std::move(storage)) {}

FolderLock::Result RecordMedium::Claim(const std::string& dataDir, std::string& where, std::string& problem) {
    // Gives up an earlier claim first; otherwise claiming the same directory again would find this
    // medium's own entry and report BUSY.
    Release();
    recordKey = dataDir + "/prefs";
    where = storage->Name() + ":" + recordKey;
    // Claimed per storage, so a test's two storages over one set of values stand for two pages.
    const std::string claim = storage->Name() + ":" + dataDir;
    if (!Claimed().insert(claim).second) {
        problem = "'" + dataDir + "' is used by another store of this page";
        return FolderLock::Result::BUSY;
    }
    // Remembered only once the insert has succeeded, so after BUSY the name stays empty and
    // Release does not erase the other store's claim.
    claimed = claim;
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
    // Parsed into a local so that `contents` and the remembered state stay as they were when the
    // record is damaged or newer.
    PreferenceContents read;
    OpenResult result = Parse(text, read, problem, &generation);
    if (result != OpenResult::OPENED) return result;
    contents = read;
    written = std::move(read);
    writtenText = std::move(text);
    open = true;
    return OpenResult::OPENED;
}

// Stores an empty record at generation 0, replacing whatever is under the key. It does not set
// `open`, so Open still has to read the record back before Write works.
bool RecordMedium::Create(std::string& problem) {
    written = {};
    generation = 0;
    writtenText = Serialise(written, generation);
    return storage->Set(recordKey, writtenText, problem);
}

// True when the stored record is the one this medium last read or wrote, or an older one of ours; false
// (with why) when another page wrote a newer one, when it is of a newer format, or cannot be read.
bool RecordMedium::StoredIsOurs(std::string& problem) {
    std::string stored;
    switch (storage->Get(recordKey, stored, problem)) {
        case KeyValueStorage::Status::MISSING:
            return true;  // site data cleared while the page ran: what it holds is all there is
        case KeyValueStorage::Status::FAILED:
            return false;
        case KeyValueStorage::Status::FOUND:
            break;
    }
    // Identical text means nobody has written since, which spares the parse.
    if (stored == writtenText) return true;
    PreferenceContents contents;
    std::int64_t storedGeneration = 0;
    std::string why;
    switch (Parse(stored, contents, why, &storedGeneration)) {
        case OpenResult::OPENED:
            // With this page at generation 5, a stored 6 means another page has saved since and is
            // refused; 5 or lower may be overwritten.
            if (storedGeneration <= generation) return true;
            problem = "another page of the game saved a newer record (generation " + std::to_string(storedGeneration) +
                      ", this page's " + std::to_string(generation) + "); it is left as it is";
            return false;
        case OpenResult::NEWER:
            problem = "another page of the game saved a record of a newer format (" + why + "); it is left as it is";
            return false;
        default:
            problem = "the stored record became unreadable (" + why + "); it is left as it is";
            return false;
    }
}

bool RecordMedium::Write(const PreferenceChanges& changes, std::string& problem) {
    if (!open) {
        problem = "the store is not open";
        return false;
    }
    // Changes go into a copy that replaces `written` only after the storage has accepted the text,
    // so a failed save leaves contents, text and generation matching each other.
    PreferenceContents next = written;
    for (const auto& [key, value] : changes) {
        // A changed key must leave `foreign` too: Serialise writes foreign entries after the
        // values, so a leftover one would replace the new value or bring back a removed key.
        next.foreign.erase(key);
        if (value)
            next.values[key] = *value;
        else
            next.values.erase(key);
    }
    if (!StoredIsOurs(problem)) return false;
    std::string text = Serialise(next, generation + 1);
    if (!storage->Set(recordKey, text, problem)) return false;
    written = std::move(next);
    writtenText = std::move(text);
    ++generation;
    return true;
}

std::string RecordMedium::MoveAside(std::string& problem) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = recordKey + ".damaged." + std::to_string(seconds);
    // Tries the plain name, then ".1", ".2" and so on, until the storage reports a name as
    // missing, so records set aside within the same second do not replace each other.
    std::string aside = base;
    std::string existing, ignored;
    for (int n = 1; storage->Get(aside, existing, ignored) != KeyValueStorage::Status::MISSING; ++n)
        aside = base + "." + std::to_string(n);
    // Copied first and removed after: a failure between the two leaves both, never neither.
    if (!storage->Copy(recordKey, aside, problem)) return "";
    if (!storage->Remove(recordKey, problem)) return "";
    return storage->Name() + ":" + aside;
}

std::string RecordMedium::Serialise(const PreferenceContents& contents, std::int64_t generation) {
    Json values = Json::object();
    for (const auto& [key, value] : contents.values) values[key] = ValueJson(value);
    // The text came from dump() in Parse, so it parses back to the same value and is stored
    // unchanged.
    for (const auto& [key, text] : contents.foreign) values[key] = Json::parse(text, nullptr, false);
    Json record{{"store", STORE_NAME}, {"version", FORMAT_VERSION}, {"values", std::move(values)}};
    // Generation 0 is left out, and Parse reads a missing member as 0, so the two agree.
    if (generation > 0) record["generation"] = generation;
    return record.dump();
}

PreferenceMedium::OpenResult RecordMedium::Parse(const std::string& text, PreferenceContents& contents,
                                                 std::string& problem, std::int64_t* generation) {
    if (text.size() > MAX_RECORD_BYTES) {
        problem = std::to_string(text.size()) + " bytes, more than the " + std::to_string(MAX_RECORD_BYTES) +
                  " a record may have";
        return OpenResult::DAMAGED;
    }
    // The JSON reader takes a NUL for the end of its input: a record cut there could read as whole.
    if (text.find('\0') != std::string::npos) {
        problem = "a NUL byte at " + std::to_string(text.find('\0'));
        return OpenResult::DAMAGED;
    }
    // Measured on the raw text, before the parser builds a tree from it.
    if (JsonNestingDepth(text, MAX_DEPTH) > MAX_DEPTH) {
        problem = "nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return OpenResult::DAMAGED;
    }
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
    // Tested before the values and the generation, so a later format that shapes those differently
    // is reported as NEWER and not as DAMAGED.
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
    auto stamp = record.find("generation");
    if (stamp != record.end() && (!stamp->is_number_integer() || stamp->get<std::int64_t>() < 0)) {
        problem = "a generation that is no count";
        return OpenResult::DAMAGED;
    }
    // Set only after the last check that can fail, so a caller's count is untouched by a rejected
    // record. Callers that do not need it may pass null.
    if (generation) *generation = stamp == record.end() ? 0 : stamp->get<std::int64_t>();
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
