// Crashes lose nothing: the real game, played by autoplay, is killed (SIGKILL) at random moments
// again and again on one data folder. After every kill the store opens, passes SQLite's integrity
// check, nothing was moved aside as damaged, and the saved progress is at least what the log last
// reported as saved (each "saved:" line is written only after the game has flushed those values).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "JourneyWorld.h"

namespace {

using e2e::JourneyWorld;

struct Saved {
    int level = 1;
    int money = 100;
    int weapon = 1;
    int defense = 1;
};

// A newer state than `last` never has less level or upgrades, and less money only after buying.
bool NotBehind(const Saved& stored, const Saved& last) {
    if (stored.level < last.level || stored.weapon < last.weapon || stored.defense < last.defense) return false;
    return stored.money >= last.money || stored.weapon + stored.defense > last.weapon + last.defense;
}

class JourneyCrash : public JourneyWorld {
protected:
    // Starts the game and kills it once its log holds `lines` autoplay lines (or it has ended).
    void RunAndKill(std::uint64_t seed, int lines) {
        std::filesystem::remove(logFile);
        const std::string seedText = std::to_string(seed);
        const std::string dataDir = data.string();
        const std::string log = logFile.string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execl(SALVO_BIN, SALVO_BIN, "--headless", "--autoplay", "--seed", seedText.c_str(), "--seconds", "100000",
                  "--data-dir", dataDir.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0 && CountAutoplayLines() < lines) usleep(200);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }

    int CountAutoplayLines() const {
        const std::string text = Log();
        int n = 0;
        for (std::size_t at = text.find("autoplay: "); at != std::string::npos; at = text.find("autoplay: ", at + 1))
            ++n;
        return n;
    }

    // The last "saved:" line of the run, or `previous` when it wrote none.
    Saved LastLogged(const Saved& previous) const {
        const auto saved = Matches(R"(saved: level (\d+), money (\d+), weapon (\d+), defense (\d+))");
        if (saved.empty()) return previous;
        const auto& m = saved.back();
        return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    }

    static std::string IntegrityCheck(const std::filesystem::path& file) {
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
    std::vector<std::string> StrayFiles() const {
        static const std::set<std::string> KNOWN{"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "prefs.lock"};
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (!KNOWN.contains(name)) stray.push_back(name);
        }
        return stray;
    }

    Saved Stored() {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open(data.string()));
        EXPECT_TRUE(prefs.IsPersistent()) << "the store must open from its file, not fall back to memory";
        const nlohmann::json record = nlohmann::json::parse(prefs.GetString("_data", "{}"), nullptr, false);
        EXPECT_FALSE(record.is_discarded());
        return {record.value("level", 1), record.value("money", 100), record.value("upgradeIncome", 1),
                record.value("upgradeHP", 1)};
    }
};

TEST_F(JourneyCrash, KilledAtRandomMomentsTheStoreStaysWholeAndProgressNeverGoesBack) {
    constexpr int KILLS = 300;
    std::mt19937_64 random(20261225);
    // Mostly early (start-up, the first saves), sometimes deep into a payout or a purchase.
    std::uniform_int_distribution<int> early(1, 12);
    std::uniform_int_distribution<int> late(12, 90);
    Saved last;
    int progressed = 0;
    for (int kill = 0; kill < KILLS && !HasFatalFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        RunAndKill(random(), kill % 4 == 3 ? late(random) : early(random));
        last = LastLogged(last);
        ASSERT_EQ(IntegrityCheck(data / "prefs.sqlite"), "ok");
        ASSERT_EQ(StrayFiles(), std::vector<std::string>{}) << "something was moved aside as damaged";
        const Saved stored = Stored();
        ASSERT_TRUE(NotBehind(stored, last))
            << "stored level " << stored.level << " money " << stored.money << " weapon " << stored.weapon
            << " defense " << stored.defense << "; last logged level " << last.level << " money " << last.money
            << " weapon " << last.weapon << " defense " << last.defense;
        progressed = std::max(progressed, stored.level);
        last = stored;
    }
    EXPECT_GT(progressed, 1) << "the runs never got as far as winning a battle: the kills proved little";
    std::printf("after %d kills the saved level is %d\n", KILLS, progressed);
}

}  // namespace
