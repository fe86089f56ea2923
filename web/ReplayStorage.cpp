/*
 * Keeps replays as base64 text in the browser's localStorage, one item per replay under a common
 * key prefix. The EM_JS functions touch the storage and turn its exceptions into empty or zero
 * results, which the class methods pass on as an empty list or false. Text and bytes come back in
 * buffers allocated on the JavaScript side, and the C++ caller frees them.
 */
#include "web/ReplayStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "game/replay/ReplayFile.h"

namespace {

// clang-format off
EM_JS(char*, JsReplayNames, (const char* prefix), {
    const start = UTF8ToString(prefix);
    let names = "";
    try {
        // The storage is shared with other items, so only keys with the prefix count, and the
        // prefix is cut off: "salvo/replays/a" is listed as "a".
        for (let i = 0; i < localStorage.length; ++i) {
            const key = localStorage.key(i);
            if (key && key.startsWith(start)) names += key.substring(start.length) + "\n";
        }
    } catch (e) { names = ""; }
    const size = lengthBytesUTF8(names) + 1;
    const text = _malloc(size);
    stringToUTF8(names, text, size);
    return text;
});

// The item's bytes into a buffer of the page's heap (its size first, four bytes), or none.
EM_JS(unsigned char*, JsReplayRead, (const char* key, int most), {
    let text = null;
    try { text = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (text === null || text.length > most * 2) return 0;
    let bytes;
    try { bytes = atob(text); } catch (e) { return 0; }
    if (bytes.length > most) return 0;
    const out = _malloc(bytes.length + 4);
    HEAPU32[out >> 2] = bytes.length;
    for (let i = 0; i < bytes.length; ++i) HEAPU8[out + 4 + i] = bytes.charCodeAt(i);
    return out;
});

// Each byte becomes one character of code 0 to 255, the range btoa accepts.
EM_JS(int, JsReplayWrite, (const char* key, const unsigned char* data, int size), {
    let bytes = "";
    for (let i = 0; i < size; ++i) bytes += String.fromCharCode(HEAPU8[data + i]);
    try { localStorage.setItem(UTF8ToString(key), btoa(bytes)); return 1; } catch (e) { return 0; }
});

EM_JS(void, JsReplayRemove, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});
// clang-format on

std::string KeyOf(const std::string& name) { return WebReplayShelf::PREFIX + name; }

}  // namespace

std::vector<std::string> WebReplayShelf::Names() const {
    char* text = JsReplayNames(PREFIX);
    std::vector<std::string> names;
    std::istringstream lines(text ? text : "");
    std::free(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// False, with bytes left as they were, when the item is absent, undecodable or over MAX_BYTES.
// Text longer than twice that limit is refused before it is decoded.
bool WebReplayShelf::Read(const std::string& name, std::string& bytes) const {
    unsigned char* got = JsReplayRead(KeyOf(name).c_str(), static_cast<int>(game::ReplayFile::MAX_BYTES));
    if (!got) return false;
    // The length comes first because replay bytes may contain zeros, so no terminator could mark
    // their end.
    const std::uint32_t size = *reinterpret_cast<std::uint32_t*>(got);
    bytes.assign(reinterpret_cast<const char*>(got + 4), size);
    std::free(got);
    return true;
}

bool WebReplayShelf::Write(const std::string& name, const std::string& bytes) {
    const bool written = JsReplayWrite(KeyOf(name).c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size())) == 1;
    if (!written) engine::Log::Warning("replay '" + name + "' not kept: the page's storage refused it (full?)");
    return written;
}

void WebReplayShelf::Remove(const std::string& name) { JsReplayRemove(KeyOf(name).c_str()); }
