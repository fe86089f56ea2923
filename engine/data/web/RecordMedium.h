#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/PreferenceMedium.h"
#include "engine/data/web/KeyValueStorage.h"

namespace engine {

// The preference store as one record (JSON text) under "<dataDir>/prefs" of a KeyValueStorage: the
// browser's localStorage in the web build. A flush rewrites the whole record with one Set, so the
// record is the state before or after a flush, never between; a Set that returned is what the next
// page load reads.
//
// The record names itself ({"store": "salvo-preferences", "version": 1, "values": {...}}): text that
// is no such record is damaged and is copied aside to "<dataDir>/prefs.damaged.<seconds>" before it is
// removed; a record of a later version is left alone. Integers are JSON numbers, strings JSON strings
// (bytes that are not UTF-8 are kept as {"bytes": "<hex>"}); any other value (a real, a number beyond
// 32 bits, an object) is foreign: shown as its JSON text and written back unchanged.
//
// Text longer than MAX_RECORD_BYTES or nested deeper than MAX_DEPTH is damaged too, as with every other
// parser here (a record nested thousands deep would otherwise exhaust the page's stack on every load).
// The damaged text is copied aside by the storage itself, exactly as stored, before anything is written.
//
// Every write raises the record's generation ("generation": n). A write finds the stored record first:
// one of a higher generation than this medium read or wrote was written by another page of the game
// (a second tab) since, and the write is refused, so an older state never replaces a newer one.
//
// A dataDir is claimed within the page, so a second store on it runs in memory, as a second process
// would on a locked folder.
class RecordMedium final : public PreferenceMedium {
public:
    static constexpr const char* STORE_NAME = "salvo-preferences";
    static constexpr int FORMAT_VERSION = 1;
    static constexpr std::size_t MAX_RECORD_BYTES = std::size_t{8} << 20;
    static constexpr int MAX_DEPTH = 32;  // the record, its values and a value's own parts

    explicit RecordMedium(std::shared_ptr<KeyValueStorage> storage);
    ~RecordMedium() override { Release(); }

    FolderLock::Result Claim(const std::string& dataDir, std::string& where, std::string& problem) override;
    void Release() override;
    OpenResult Open(PreferenceContents& contents, std::string& problem) override;
    bool Create(std::string& problem) override;
    bool Write(const PreferenceChanges& changes, std::string& problem) override;
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool HasLeftovers() const override { return false; }  // one key, written in one step
    std::string MoveAside(std::string& problem) override;

    // The record's text for these contents, and back; Parse says why text is no record, and gives the
    // record's generation (0 for a record without one) when asked.
    static std::string Serialise(const PreferenceContents& contents, std::int64_t generation = 0);
    static OpenResult Parse(const std::string& text, PreferenceContents& contents, std::string& problem,
                            std::int64_t* generation = nullptr);

private:
    std::shared_ptr<KeyValueStorage> storage;
    std::string claimed;  // the dataDir held, empty when none
    std::string recordKey;
    bool StoredIsOurs(std::string& problem);

    PreferenceContents written;  // what the record holds now
    std::string writtenText;     // its text as this medium last read or wrote it
    std::int64_t generation = 0;
    bool open = false;
};

}  // namespace engine
