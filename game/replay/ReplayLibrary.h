#pragma once
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/replay/BattleRecording.h"

namespace game {

// Where replay files are kept by name: a folder on a desktop or phone, the page's storage in a
// browser. Names are the library's own (letters, digits, '-', '.').
class ReplayShelf {
public:
    virtual ~ReplayShelf() = default;
    virtual std::vector<std::string> Names() const = 0;
    virtual bool Read(const std::string& name, std::string& bytes) const = 0;
    virtual bool Write(const std::string& name, const std::string& bytes) = 0;
    virtual void Remove(const std::string& name) = 0;
};

// A folder of replay files (made when missing), written through a temporary file and a rename.
class FolderShelf : public ReplayShelf {
public:
    explicit FolderShelf(std::string folder);
    std::vector<std::string> Names() const override;
    bool Read(const std::string& name, std::string& bytes) const override;
    bool Write(const std::string& name, const std::string& bytes) override;
    void Remove(const std::string& name) override;

private:
    std::string folder;
};

// The kept replays: the last RECENT battles ("battle-<n>") and, per stage, the won battle with the
// fewest volleys ("best-stage-<s>"). Keep encodes the battle on the frame thread (a few kilobytes)
// and writes it on a thread of its own when the shelf is a folder (`background`), so a frame never
// waits for the disk; the saved record is never touched.
class ReplayLibrary {
public:
    static constexpr int RECENT = 10;

    ReplayLibrary(std::unique_ptr<ReplayShelf> shelf, bool background);
    ~ReplayLibrary();
    ReplayLibrary(const ReplayLibrary&) = delete;
    ReplayLibrary& operator=(const ReplayLibrary&) = delete;

    void Keep(const BattleRecording& recording);
    // Waits for a write in progress.
    void Wait();

    static std::string RecentName(long long number);
    static std::string BestName(int stage);
    const ReplayShelf& Shelf() const { return *shelf; }

private:
    void Store(const std::string& bytes, int stage, bool win, int volleys);
    long long NextNumber() const;

    std::unique_ptr<ReplayShelf> shelf;
    bool background;
    std::thread writer;
};

}  // namespace game
