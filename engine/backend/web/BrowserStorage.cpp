#include "engine/backend/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

// Each returns a malloc'd UTF-8 string the caller frees, its length in *size (a value may hold NULs):
// the value, or (with *failed set) why the storage refused. A missing key gives null with *failed clear.
// clang-format off
EM_JS(char*, JsStorageGet, (const char* key, int* size, int* failed), {
    const give = function(value) {
        const bytes = new TextEncoder().encode(value);
        const text = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, text);
        HEAPU8[text + bytes.length] = 0;
        HEAP32[size >> 2] = bytes.length;
        return text;
    };
    HEAP32[failed >> 2] = 0;
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        return give(value);
    } catch (e) {
        HEAP32[failed >> 2] = 1;
        return give(String(e && e.message ? e.message : e));
    }
});
// clang-format on

// Null when done; else why not. The value is `size` bytes of UTF-8, NULs included. A copy (from set)
// moves the stored string itself, so even what UTF-8 cannot carry is copied as it is, and is read back
// to be sure it is there.
// clang-format off
EM_JS(char*, JsStorageSet, (const char* key, const char* value, int size, const char* from, int remove), {
    try {
        const name = UTF8ToString(key);
        if (remove) {
            window.localStorage.removeItem(name);
        } else if (from) {
            const original = window.localStorage.getItem(UTF8ToString(from));
            if (original === null) throw new Error("there is no value to copy");
            window.localStorage.setItem(name, original);
            if (window.localStorage.getItem(name) !== original) throw new Error("the copy reads back different");
        } else {
            window.localStorage.setItem(name, new TextDecoder().decode(HEAPU8.subarray(value, value + size)));
        }
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name + ": " + e.message : e);
        const length = lengthBytesUTF8(why) + 1;
        const text = _malloc(length);
        stringToUTF8(why, text, length);
        return text;
    }
});
// clang-format on

std::string Take(char* text, int size = -1) {
    std::string copy = !text ? std::string() : size < 0 ? std::string(text) : std::string(text, size);
    std::free(text);
    return copy;
}

}  // namespace

KeyValueStorage::Status BrowserStorage::Get(const std::string& key, std::string& value, std::string& problem) const {
    int size = 0, failed = 0;
    char* text = JsStorageGet(key.c_str(), &size, &failed);
    if (failed) {
        problem = "localStorage cannot be read (" + Take(text, size) + ")";
        return Status::FAILED;
    }
    if (!text) return Status::MISSING;
    value = Take(text, size);
    return Status::FOUND;
}

bool BrowserStorage::Set(const std::string& key, const std::string& value, std::string& problem) {
    char* why = JsStorageSet(key.c_str(), value.data(), static_cast<int>(value.size()), nullptr, 0);
    if (!why) return true;
    problem = "localStorage refused the write (" + Take(why) + ")";
    return false;
}

bool BrowserStorage::Copy(const std::string& from, const std::string& to, std::string& problem) {
    char* why = JsStorageSet(to.c_str(), nullptr, 0, from.c_str(), 0);
    if (!why) return true;
    problem = "localStorage could not copy '" + from + "' (" + Take(why) + ")";
    return false;
}

bool BrowserStorage::Remove(const std::string& key, std::string& problem) {
    char* why = JsStorageSet(key.c_str(), nullptr, 0, nullptr, 1);
    if (!why) return true;
    problem = "localStorage refused the removal (" + Take(why) + ")";
    return false;
}

}  // namespace engine
