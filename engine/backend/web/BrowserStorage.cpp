/*
 * Reads, writes and removes text values in window.localStorage through JavaScript functions built
 * in with EM_JS. Strings cross over as UTF-8 copies on the module's heap: the JavaScript side
 * allocates each one it returns, and Take copies it into a std::string and frees it. What the
 * storage throws is caught in JavaScript and comes back as text, which the methods put into
 * problem.
 */
#include "engine/backend/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

// Each returns a malloc'd UTF-8 string the caller frees: the value, or (with *failed set) why the
// storage refused. A missing key gives null with *failed clear.
// clang-format off
EM_JS(char*, JsStorageGet, (const char* key, int* failed), {
    HEAP32[failed >> 2] = 0;
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte: "é" is 2 bytes
        // long and gets 3.
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        HEAP32[failed >> 2] = 1;
        const why = String(e && e.message ? e.message : e);
        const size = lengthBytesUTF8(why) + 1;
        const text = _malloc(size);
        stringToUTF8(why, text, size);
        return text;
    }
});
// clang-format on

// Null when stored; else why not.
// clang-format off
EM_JS(char*, JsStorageSet, (const char* key, const char* value, int remove), {
    try {
        if (remove)
            window.localStorage.removeItem(UTF8ToString(key));
        else
            window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name + ": " + e.message : e);
        const size = lengthBytesUTF8(why) + 1;
        const text = _malloc(size);
        stringToUTF8(why, text, size);
        return text;
    }
});
// clang-format on

std::string Take(char* text) {
    std::string copy(text ? text : "");
    std::free(text);
    return copy;
}

}  // namespace

KeyValueStorage::Status BrowserStorage::Get(const std::string& key, std::string& value, std::string& problem) const {
    int failed = 0;
    char* text = JsStorageGet(key.c_str(), &failed);
    // Tested before the text itself, because a non-null text is the reason for a failure here but
    // the stored value further down.
    if (failed) {
        problem = "localStorage cannot be read (" + Take(text) + ")";
        return Status::FAILED;
    }
    // A key stored with an empty value still gets a one-byte allocation, so it is FOUND and not
    // MISSING.
    if (!text) return Status::MISSING;
    value = Take(text);
    return Status::FOUND;
}

bool BrowserStorage::Set(const std::string& key, const std::string& value, std::string& problem) {
    char* why = JsStorageSet(key.c_str(), value.c_str(), 0);
    if (!why) return true;
    problem = "localStorage refused the write (" + Take(why) + ")";
    return false;
}

bool BrowserStorage::Remove(const std::string& key, std::string& problem) {
    // With the last argument set, the value is not read. Removing a key that is not there does not
    // throw, so it counts as success.
    char* why = JsStorageSet(key.c_str(), "", 1);
    if (!why) return true;
    problem = "localStorage refused the removal (" + Take(why) + ")";
    return false;
}

}  // namespace engine
