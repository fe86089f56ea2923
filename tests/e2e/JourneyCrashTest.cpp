// Crashes lose nothing: the real game, played by autoplay, is killed (SIGKILL) at random moments
// again and again, in a few lanes side by side, each lane on a data folder of its own. After every
// kill the store opens from its file, passes SQLite's integrity check, nothing was moved or copied
// aside as damaged, and the saved progress is at least what the log last reported as saved (each
// "saved:" line is written only after the game has flushed those values). A second journey is killed
// on the win and lose screens, from the moment the reward shows to the last coin: after each kill the
// stored level, and money with what is still pending, are at least what the screen showed. When a run
// is killed is decided by how far its log has got, never by a clock, so a busy machine changes only
// how long it takes.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "JourneyWorld.h"

namespace {

using e2e::JourneyWorld;

struct Saved {
    int level = 1;
    int money = 100;
    int weapon = 1;
    int defense = 1;
};

// The lanes are threads of one process, so a child forked by one lane holds, until it execs, copies
// of every descriptor the process has open: another lane's store lock among them. Were that lane
// to start its next game then, the game would find its folder locked and play in memory. A lane's
// checks (which open the store) and another lane's fork-to-exec never overlap.
std::mutex& DescriptorGuard() {
    static std::mutex guard;
    return guard;
}

std::string Describe(const Saved& s) {
    return "level " + std::to_string(s.level) + " money " + std::to_string(s.money) + " weapon " +
           std::to_string(s.weapon) + " defense " + std::to_string(s.defense);
}

// A newer state than `last` never has less level or upgrades, and less money only after buying.
bool NotBehind(const Saved& stored, const Saved& last) {
    if (stored.level < last.level || stored.weapon < last.weapon || stored.defense < last.defense) return false;
    return stored.money >= last.money || stored.weapon + stored.defense > last.weapon + last.defense;
}

TEST(JourneyCrashRules, ProgressMayOnlyFallInMoneyAfterAPurchase) {
    const Saved last{3, 600, 2, 2};
    struct Case {
        const char* what;
        Saved stored;
        bool notBehind;
    };
    const Case cases[] = {
        {"the same", last, true},
        {"more money", {3, 700, 2, 2}, true},
        {"a level more", {4, 900, 2, 2}, true},
        {"less money after an upgrade", {3, 50, 3, 2}, true},
        {"less money, nothing bought", {3, 550, 2, 2}, false},
        {"a level less", {2, 900, 2, 2}, false},
        {"a weapon level less", {3, 900, 1, 3}, false},
        {"a defense level less", {3, 900, 3, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(NotBehind(c.stored, last), c.notBehind) << c.what;
}

// One data folder killed again and again; what the checks found, empty while all is well.
class CrashLane {
public:
    CrashLane(const std::filesystem::path& dir, std::uint64_t seed) : dir(dir), random(seed) {
        std::filesystem::create_directories(data());
    }

    std::filesystem::path data() const { return dir / "data"; }
    std::filesystem::path log() const { return dir / "run.log"; }

    void Run(int kills) {
        // Mostly early (start-up, the first saves), often into a battle, sometimes deep into a
        // payout or a purchase.
        std::uniform_int_distribution<int> early(1, 12), middle(12, 40), late(40, 120);
        for (int kill = 0; kill < kills && failure.empty(); ++kill) {
            const int pick = kill % 4;
            const int lines = pick == 3 ? late(random) : pick == 2 ? middle(random) : early(random);
            RunAndKill(random(), [&] { return CountAutoplayLines(e2e::ReadFile(log())) >= lines; });
            ++done;
            Check("kill " + std::to_string(kill));
        }
    }

    // Kills each run on its result screen, `after` autoplay lines after the reward showed: kill k at
    // k % (spread + 1) lines, so the kills walk from the first frame of the screen (before the level
    // rises) through the press and each coin's landing.
    void RunOnResultScreens(int kills, int spread) {
        for (int kill = 0; kill < kills && failure.empty(); ++kill) {
            const int after = kill % (spread + 1);
            RunAndKill(random(), [&] {
                const std::string text = e2e::ReadFile(log());
                const std::size_t shown = text.find(" screen shows level ");
                return shown != std::string::npos && CountAutoplayLines(text.substr(shown)) > after;
            });
            ++done;
            Check("kill " + std::to_string(kill) + " (" + std::to_string(after) + " lines into the result screen)");
        }
    }

    std::string failure;
    int done = 0;
    int highestLevel = 1;
    int runsThatSaved = 0;
    // Kills after which the stored record was held against what a result screen showed.
    int shownChecks = 0;

private:
    // Starts the game and kills it once `due` holds for its log (or it has ended).
    void RunAndKill(std::uint64_t seed, const std::function<bool()>& due) {
        std::filesystem::remove(log());
        const std::string seedText = std::to_string(seed), dataDir = data().string(), logFile = log().string();
        std::unique_lock guard(DescriptorGuard());
        // Closed on exec: reading it returns once the child is the game, with no descriptor of ours.
        int execed[2];
        if (pipe2(execed, O_CLOEXEC) != 0) {
            failure = "pipe failed";
            return;
        }
        const pid_t child = fork();
        if (child < 0) {
            failure = "fork failed";
            return;
        }
        if (child == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execl(SALVO_BIN, SALVO_BIN, "--headless", "--autoplay", "--seed", seedText.c_str(), "--seconds", "100000",
                  "--data-dir", dataDir.c_str(), "--log", logFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(execed[1]);
        char ignored = 0;
        while (::read(execed[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        ::close(execed[0]);
        guard.unlock();
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0 && !due()) usleep(500);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }

    static int CountAutoplayLines(const std::string& text) {
        int n = 0;
        for (std::size_t at = text.find("autoplay: "); at != std::string::npos; at = text.find("autoplay: ", at + 1))
            ++n;
        return n;
    }

    void Check(const std::string& when) {
        std::lock_guard guard(DescriptorGuard());
        if (e2e::ReadFile(log()).find("in-memory store") != std::string::npos)
            return Fail(when, "the game could not open its store and played in memory");
        const std::optional<Saved> logged = LastLogged();
        if (logged) last = *logged, ++runsThatSaved;
        if (const std::string check = IntegrityCheck(); check != "ok")
            return Fail(when, "integrity check says '" + check + "'");
        if (const std::string stray = StrayFiles(); !stray.empty())
            return Fail(when, "files beside the store: " + stray);
        engine::PreferenceStore prefs;
        if (!prefs.Open(data().string()) || !prefs.IsPersistent())
            return Fail(when, "the store does not open from its file");
        for (const std::string& key : prefs.Keys())
            if (key.rfind("_data.", 0) == 0) return Fail(when, "the record was set aside as damaged under " + key);
        const nlohmann::json record = nlohmann::json::parse(prefs.GetString("_data", "{}"), nullptr, false);
        if (record.is_discarded() || !record.is_object()) return Fail(when, "the stored record is not JSON");
        const Saved stored{record.value("level", 1), record.value("money", 100), record.value("upgradeIncome", 1),
                           record.value("upgradeHP", 1)};
        if (!NotBehind(stored, last))
            return Fail(when, "stored " + Describe(stored) + " is behind the last logged " + Describe(last));
        if (const std::optional<Shown> shown = LastShown()) {
            ++shownChecks;
            const std::int64_t kept = std::int64_t{stored.money} + record.value("pendingMoney", 0);
            // An upgrade bought later in the run spent some of it.
            const bool bought = stored.weapon + stored.defense > shown->upgrades;
            if (stored.level < shown->level || (!bought && kept < std::int64_t{shown->money} + shown->reward))
                return Fail(when, "stored " + Describe(stored) + " with " + std::to_string(kept - stored.money) +
                                      " pending keeps less than the screen showed: level " +
                                      std::to_string(shown->level) + ", money " + std::to_string(shown->money) + " + " +
                                      std::to_string(shown->reward));
        }
        highestLevel = std::max(highestLevel, stored.level);
        last = stored;
    }

    void Fail(const std::string& when, const std::string& what) {
        failure = dir.filename().string() + ", " + when + ": " + what;
    }

    // The last "saved:" line of the run, if it wrote one.
    std::optional<Saved> LastLogged() const {
        static const std::regex SAVED(R"(saved: level (\d+), money (\d+), weapon (\d+), defense (\d+))");
        const std::string text = e2e::ReadFile(log());
        std::optional<Saved> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), SAVED); it != std::sregex_iterator(); ++it)
            found = Saved{std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
        return found;
    }

    struct Shown {
        int level, money, reward, upgrades;
    };
    // What the run's last result screen showed, if it got that far.
    std::optional<Shown> LastShown() const {
        static const std::regex SHOWN(
            R"((win|lose) screen shows level (\d+), money (\d+), reward \+(\d+), weapon (\d+), defense (\d+))");
        const std::string text = e2e::ReadFile(log());
        std::optional<Shown> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), SHOWN); it != std::sregex_iterator(); ++it)
            found = Shown{std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                          std::stoi((*it)[5]) + std::stoi((*it)[6])};
        return found;
    }

    std::string IntegrityCheck() const {
        const std::string file = (data() / "prefs.sqlite").string();
        sqlite3* db = nullptr;
        std::string result = "cannot open";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // Files of the data folder other than the store, its journal and its lock.
    std::string StrayFiles() const {
        // The store's files, and the folder of the battles' replays, which are kept beside it.
        static const std::set<std::string> KNOWN{"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "prefs.lock",
                                                 "replays"};
        std::string stray;
        for (const auto& entry : std::filesystem::directory_iterator(data()))
            if (!KNOWN.contains(entry.path().filename().string())) stray += entry.path().filename().string() + " ";
        return stray;
    }

    std::filesystem::path dir;
    std::mt19937_64 random;
    Saved last;
};

class JourneyCrash : public JourneyWorld {};

TEST_F(JourneyCrash, KilledAtRandomMomentsTheStoreStaysWholeAndProgressNeverGoesBack) {
    constexpr int LANES = 4;
    constexpr int KILLS_PER_LANE = 75;
    std::vector<CrashLane> lanes;
    for (int i = 0; i < LANES; ++i) lanes.emplace_back(dir / ("lane-" + std::to_string(i)), 20261225 + i);
    std::vector<std::thread> threads;
    for (CrashLane& lane : lanes) threads.emplace_back([&lane] { lane.Run(KILLS_PER_LANE); });
    for (std::thread& t : threads) t.join();

    int kills = 0;
    for (const CrashLane& lane : lanes) {
        EXPECT_EQ(lane.failure, "");
        kills += lane.done;
        // Without wins and saves along the way the kills would have proved little.
        EXPECT_GT(lane.highestLevel, 1) << "a lane never got as far as winning a battle";
        EXPECT_GT(lane.runsThatSaved, KILLS_PER_LANE / 4) << "few runs got as far as saving anything";
        std::printf("lane: %d kills, %d runs logged a save, saved level %d\n", lane.done, lane.runsThatSaved,
                    lane.highestLevel);
    }
    EXPECT_EQ(kills, LANES * KILLS_PER_LANE);
}

TEST_F(JourneyCrash, KilledOnTheResultScreensTheRewardShownIsKept) {
    // One lane: every kill needs a battle played to its end first. After "screen shows" a win's lines
    // run: the press, the level's save, then per coin "coins paid" and its save: a spread of 13 walks
    // every one of those moments (the game runs on while the log is read, so a kill lands at or after its
    // line).
    constexpr int KILLS = 14;
    constexpr int SPREAD = 13;
    CrashLane lane(dir / "result-screens", 20270103);
    lane.RunOnResultScreens(KILLS, SPREAD);
    EXPECT_EQ(lane.failure, "");
    EXPECT_EQ(lane.done, KILLS);
    EXPECT_EQ(lane.shownChecks, KILLS) << "every kill came after a result screen showed its reward";
    EXPECT_GT(lane.highestLevel, 1);
    std::printf("result screens: %d kills, %d checked against what the screen showed, saved level %d\n", lane.done,
                lane.shownChecks, lane.highestLevel);
}

}  // namespace
