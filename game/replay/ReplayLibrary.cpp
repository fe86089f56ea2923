/*
 * Keeps encoded battles on a shelf by name, numbering the recent ones and holding one best win per
 * stage. Keep encodes the recording on the calling thread and hands the bytes to Store, which
 * writes the new recent file, drops the older ones and then weighs a win against the stage's best.
 * Store may run on the writer thread, so Keep and the destructor both join it first, and two
 * stores never overlap.
 */
#include "game/replay/ReplayLibrary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "game/replay/ReplayFile.h"

namespace game {
namespace {
constexpr const char* RECENT_PREFIX = "battle-";
constexpr const char* BEST_PREFIX = "best-stage-";

// The number in "battle-<n>.salvoreplay", or -1 for any other name.
long long RecentNumber(const std::string& name) {
    const std::string prefix = RECENT_PREFIX;
    const std::string suffix = ReplayFile::EXTENSION;
    // The length test comes first so the subtraction below cannot wrap, and it leaves at least one
    // character between prefix and suffix.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Fifteen digits always fit a long long, so stoll cannot throw for being out of range.
    if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(digits);
}
}  // namespace

FolderShelf::FolderShelf(std::string dir) : folder(std::move(dir)) {}

std::vector<std::string> FolderShelf::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    return names;
}

bool FolderShelf::Read(const std::string& name, std::string& bytes) const {
    std::error_code error;
    const std::filesystem::path path = folder + "/" + name;
    // Only the library's own files, and nothing larger than a replay may be.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > ReplayFile::MAX_BYTES || error)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The file may grow between the size check and the read, so the limit is tested again on what
    // was read.
    return bytes.size() <= ReplayFile::MAX_BYTES;
}

bool FolderShelf::Write(const std::string& name, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/" + name;
    // With this ending RecentNumber gives -1, so a leftover temporary neither raises the next
    // number nor is pruned.
    const std::string temporary = path + ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            engine::Log::Warning("replay '" + path + "' not written");
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) engine::Log::Warning("replay '" + path + "' not written: " + error.message());
    return !error;
}

void FolderShelf::Remove(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(folder + "/" + name, error);
}

ReplayLibrary::ReplayLibrary(std::unique_ptr<ReplayShelf> s, bool inBackground)
    : shelf(std::move(s)), background(inBackground) {}

ReplayLibrary::~ReplayLibrary() { Wait(); }

void ReplayLibrary::Wait() {
    if (writer.joinable()) writer.join();
}

std::string ReplayLibrary::RecentName(long long number) {
    return RECENT_PREFIX + std::to_string(number) + ReplayFile::EXTENSION;
}

std::string ReplayLibrary::BestName(int stage) { return BEST_PREFIX + std::to_string(stage) + ReplayFile::EXTENSION; }

void ReplayLibrary::Keep(const BattleRecording& recording) {
    // Assigning to a thread that is still joinable would end the program.
    Wait();
    std::string bytes = ReplayFile::Encode(recording);
    // The thread gets copies, since the caller's recording may be gone before Store runs.
    const int stage = recording.stage;
    const bool win = recording.result.win;
    const int volleys = recording.result.volleys;
    if (!background) {
        Store(bytes, stage, win, volleys);
        return;
    }
    writer = std::thread([this, bytes = std::move(bytes), stage, win, volleys] { Store(bytes, stage, win, volleys); });
}

// Counts on from the highest number on the shelf: 3 and 7 give 8, and an empty shelf gives 0.
long long ReplayLibrary::NextNumber() const {
    long long highest = -1;
    for (const std::string& name : shelf->Names()) highest = std::max(highest, RecentNumber(name));
    return highest + 1;
}

void ReplayLibrary::Store(const std::string& bytes, int stage, bool win, int volleys) {
    const long long number = NextNumber();
    shelf->Write(RecentName(number), bytes);
    for (const std::string& name : shelf->Names()) {
        const long long n = RecentNumber(name);
        // Storing number 12 removes 2 and below, leaving 3 to 12.
        if (n >= 0 && n <= number - RECENT) shelf->Remove(name);
    }
    if (!win) return;
    // A best kept before that cannot be read (damaged, another version) gives way to this one.
    std::string kept;
    BattleRecording best;
    std::string problem;
    // A tie keeps the older best: against a kept win of 5 volleys, only 4 or fewer replaces it.
    if (shelf->Read(BestName(stage), kept) && ReplayFile::Decode(kept, best, problem) && best.result.win &&
        best.result.volleys <= volleys)
        return;
    shelf->Write(BestName(stage), bytes);
}

}  // namespace game
