/*
 * Keeps a mutex-guarded list of short keyed messages and a counter that moves on with each change.
 * Writers update both under one lock and log after releasing it. Readers can poll the counter and
 * copy the list only when it has moved.
 */
#include "engine/core/Notices.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
const char* KindName(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::NOTICE_INFO:
            return "info";
        case NoticeKind::NOTICE_WARNING:
            return "warning";
        case NoticeKind::NOTICE_ERROR:
            return "error";
    }
    return "info";
}
}  // namespace

// Only the source is locked, since no other thread can reach the object being built. Carrying the
// version over keeps later serials above those of the copied notices.
Notices::Notices(const Notices& other) {
    std::lock_guard lock(other.mutex);
    shown = other.shown;
    version.store(other.version.load());
}

Notices& Notices::Current() {
    // A running engine made its notices at its start, so a worker thread reads no context slots here.
    if (Engine* engine = Engine::Current()) return engine->GetNotices();
    return Of(EngineContext::Process());
}

Notices& Notices::Of(EngineContext& context) { return context.Get<Notices>(EngineContext::Inherit::INHERIT_COPY); }

void Notices::Post(std::string key, std::string text, NoticeKind kind) {
    {
        std::lock_guard lock(mutex);
        auto found = std::find_if(shown.begin(), shown.end(), [&](const Notice& n) { return n.key == key; });
        // Repeating an identical notice leaves the version alone and logs nothing.
        if (found != shown.end() && found->text == text && found->kind == kind) return;
        // From version 4, a post gets serial 5 and sets the version to 5; a clear makes it 6, so
        // the next post gets 7.
        std::uint64_t serial = version.load() + 1;
        if (found != shown.end()) {
            found->text = text;
            found->kind = kind;
            found->serial = serial;
        } else {
            // Copies, not moves: the log line below still reads both strings.
            shown.push_back({key, text, kind, serial});
        }
        version.store(serial, std::memory_order_release);
    }
    Log::Info("notice (" + std::string(KindName(kind)) + ") " + key + ": " + text);
}

void Notices::Clear(std::string_view key) {
    {
        std::lock_guard lock(mutex);
        auto removed = std::erase_if(shown, [&](const Notice& n) { return n.key == key; });
        if (removed == 0) return;
        version.store(version.load() + 1, std::memory_order_release);
    }
    Log::Info("notice cleared: " + std::string(key));
}

bool Notices::Has(std::string_view key) const {
    std::lock_guard lock(mutex);
    return std::any_of(shown.begin(), shown.end(), [&](const Notice& n) { return n.key == key; });
}

std::vector<Notice> Notices::Snapshot() const {
    std::lock_guard lock(mutex);
    return shown;
}

}  // namespace engine
