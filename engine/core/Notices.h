#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EngineContext;

// How much a notice matters: the display picks its colour from it.
enum class NoticeKind { NOTICE_INFO, NOTICE_WARNING, NOTICE_ERROR };

// One short message for the player.
struct Notice {
    std::string key;
    std::string text;
    NoticeKind kind = NoticeKind::NOTICE_INFO;
    // Grows with every change of this notice: a display can tell a replaced text from an old one.
    std::uint64_t serial = 0;
};

// What the engine and the game have to tell the player on screen (progress that cannot be saved, a
// record kept aside, a picture lost): short messages under a key, newest last. A display reads them
// and the version each frame; posting is safe from any thread (loaders post from their workers) and
// logs what is posted, so a run without a display still says it.
//
// One per engine (Current() is the running engine's, Of(context) a given one's). Notices posted while
// no engine runs are what each new engine starts with, so a store opened before the first engine
// still reaches the screen.
class Notices {
public:
    Notices() = default;
    Notices(const Notices& other);
    Notices& operator=(const Notices& other) = delete;

    static Notices& Current();
    static Notices& Of(EngineContext& context);

    // Shows `text` under `key`; a key already shown gets the new text and kind in its place.
    void Post(std::string key, std::string text, NoticeKind kind);
    // Takes the notice under `key` away; nothing when there is none.
    void Clear(std::string_view key);
    bool Has(std::string_view key) const;
    // A copy of what is shown now, oldest first.
    std::vector<Notice> Snapshot() const;
    // Moves on with every change (post, replace, clear), so a display rebuilds only then.
    std::uint64_t Version() const { return version.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex;
    std::vector<Notice> shown;
    std::atomic<std::uint64_t> version{0};
};

}  // namespace engine
