// The screens on the real game binary: the start-up from the loading screen to the menu, and the
// settings dialog driven by scripted taps on its real buttons, kept across a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameCopy.h"
#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"
#include "engine/ui/RectLayout.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 1170;

using e2e::ReadJson;

// An object that embeds a template, as that template's root with the embedding's overrides of its
// root's rectangle; any other object as it stands.
json Embedded(const fs::path& templateFile, const json& object) {
    if (!object.contains("template")) return object;
    fs::path store = templateFile.parent_path();
    while (!store.empty() && store.filename() != "Prefabs") store = store.parent_path();
    json root = ReadJson(store.parent_path() / (object["template"].get<std::string>() + ".json"));
    const json overrides = object.value("overrides", json::object());
    if (overrides.contains(":RectTransform"))
        for (json& component : root["components"])
            if (component["type"] == "RectTransform") component["fields"].update(overrides[":RectTransform"]);
    return root;
}

// The rectangle of a widget in a screen template, resolved from the canvas down, in screen pixels
// (origin bottom-left). Follows the template file rather than fixed pixels; the widget and its
// parents must not be scaled or moved by their transforms.
engine::UiRect WidgetRect(const fs::path& templateFile, const std::string& path) {
    const float scale = std::min(WIDTH / 1080.0f, HEIGHT / 1920.0f);
    engine::UiRect rect{0.0f, 0.0f, WIDTH / scale, HEIGHT / scale};
    json node = ReadJson(templateFile);
    std::stringstream steps(path);
    std::string name;
    auto apply = [&](const json& object) {
        for (const json& component : object.value("components", json::array())) {
            if (component["type"] != "RectTransform") continue;
            const json& f = component["fields"];
            auto vec = [&](const char* key, glm::vec2 fallback) {
                return f.contains(key) ? glm::vec2(f[key][0], f[key][1]) : fallback;
            };
            engine::RectSpec layout{vec("anchorMin", glm::vec2(0.5f)), vec("anchorMax", glm::vec2(0.5f)),
                                    vec("pivot", glm::vec2(0.5f)), vec("anchoredPosition", glm::vec2(0.0f)),
                                    vec("sizeDelta", glm::vec2(100.0f))};
            rect = engine::RectLayout::Resolve(layout, rect);
        }
    };
    apply(node);
    while (std::getline(steps, name, '/')) {
        json next;
        for (const json& child : node.value("children", json::array()))
            if (child.value("name", "") == name) next = child;
        EXPECT_FALSE(next.is_null()) << templateFile << ": no " << name << " in " << path;
        if (next.is_null()) return {};
        node = Embedded(templateFile, next);
        apply(node);
    }
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

class ScreensE2E : public e2e::GameCopyTest {
protected:
    ScreensE2E() : GameCopyTest("screens") {}

    // The test stages stand in for the shipped ones, so the screens do not depend on battle content.
    void UseTestStages() {
        fs::remove_all(store / "Prefabs" / "Stages");
        CopyTestStages();
    }

    int Run(int frames, const std::string& name, const std::string& script = "") {
        std::string args = "--headless --seed 7 --frames " + std::to_string(frames) + " --assets " + store.string() +
                           " --data-dir " + data.string() + " --log " + (dir / (name + ".log")).string() +
                           " --dump-scene " + (dir / (name + ".json")).string();
        if (!script.empty()) {
            std::ofstream(dir / (name + ".input")) << script;
            args += " --input " + (dir / (name + ".input")).string();
        }
        return e2e::RunSalvo(args).exitCode;
    }
    // The screens under the canvas in a scene dump, by name.
    static json Screens(const json& dump) {
        json screens = json::object();
        for (const json& root : dump["objects"])
            for (const json& child : root["children"])
                if (child["name"] == "Canvas")
                    for (const json& screen : child["children"]) screens[screen["name"].get<std::string>()] = screen;
        return screens;
    }
    static const json* Child(const json& node, const std::string& path) {
        const json* at = &node;
        std::stringstream steps(path);
        std::string name;
        while (std::getline(steps, name, '/')) {
            const json* next = nullptr;
            for (const json& child : (*at)["children"])
                if (child["name"] == name) next = &child;
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }
    json Record() {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open(data.string()));
        return json::parse(prefs.GetString("_data"), nullptr, false);
    }
    static std::string Tap(double at, glm::vec2 point) {
        std::ostringstream line;
        line << at << " down " << point.x << " " << point.y << "\n"
             << at + 0.05 << " up " << point.x << " " << point.y << "\n";
        return line.str();
    }
    fs::path Template(const char* name) const { return store / "Prefabs" / "UI" / (std::string(name) + ".json"); }
};

TEST_F(ScreensE2E, StartUpGoesFromTheLoadingScreenToTheMenu) {
    UseTestStages();
    // Early on only the loading screen shows (the menu comes later; how soon is a figure of
    // bench/autoplay-figures.sh, not a test).
    ASSERT_EQ(Run(30, "loading"), 0);
    const json early = Screens(ReadJson(dir / "loading.json"));
    ASSERT_TRUE(early.contains("Loading"));
    EXPECT_EQ(early["Loading"]["activeSelf"], true);
    if (early.contains("MainMenu")) {
        EXPECT_EQ(early["MainMenu"]["activeSelf"], false);
    }

    ASSERT_EQ(Run(240, "startup"), 0);
    const json screens = Screens(ReadJson(dir / "startup.json"));
    // Every screen of the shipped screen table is under the canvas, only the menu showing.
    const json table = ReadJson(std::filesystem::path(SALVO_SOURCE_ASSETS) / "Prefabs/UI/Screens.json");
    const json& rows = table["components"][0]["fields"]["table"]["screens"];
    ASSERT_GE(rows.size(), 11u) << "the eleven screens of the start-up at least";
    for (const json& row : rows) {
        const std::string name = row["name"];
        ASSERT_TRUE(screens.contains(name)) << name;
        EXPECT_EQ(screens[name]["activeSelf"], name == "MainMenu") << name;
    }
    const std::string log = e2e::ReadFile(dir / "startup.log");
    EXPECT_EQ(log.find("may not be found"), std::string::npos) << log;
    // The managers' preloads finish, then the menu is shown, and it is the first screen state.
    const size_t managers = log.find("Chronos Init Done!");
    const size_t shown = log.find("main menu first shown at ");
    const size_t firstState = log.find("screen state ");
    ASSERT_NE(managers, std::string::npos) << log;
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_LT(managers, shown) << log;
    EXPECT_LT(shown, firstState) << log;
    EXPECT_EQ(log.compare(firstState, std::string("screen state MENU").size(), "screen state MENU"), 0) << log;
}

TEST_F(ScreensE2E, SettingsSwitchedOffStayOffAfterARestart) {
    UseTestStages();
    const engine::UiRect gear = WidgetRect(Template("MainMenu"), "Top/Settings");
    const engine::UiRect sound = WidgetRect(Template("Settings"), "Panel/Pages/Sound/Sound");
    const engine::UiRect vibration = WidgetRect(Template("Settings"), "Panel/Pages/Sound/Vibration");
    const engine::UiRect done = WidgetRect(Template("Settings"), "Panel/Accept");
    // The menu is up by 2.5 s; the dialog opens at once and its switches are tapped once it has grown in.
    const std::string script =
        Tap(3.5, gear.Center()) + Tap(4.5, sound.Center()) + Tap(5.0, vibration.Center()) + Tap(5.5, done.Center());
    ASSERT_EQ(Run(420, "switch", script), 0);
    json record = Record();
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(record["sound"], false);
    EXPECT_EQ(record["vibrate"], false);
    EXPECT_FALSE(Screens(ReadJson(dir / "switch.json"))["Settings"]["activeSelf"]) << "DONE closed the dialog";

    ASSERT_EQ(Run(240, "restart"), 0);
    record = Record();
    EXPECT_EQ(record["sound"], false) << "the start-up applied the saved switch without changing it";
    EXPECT_EQ(record["vibrate"], false);
    const json settings = Screens(ReadJson(dir / "restart.json"))["Settings"];
    for (const char* row : {"Panel/Pages/Sound/Sound", "Panel/Pages/Sound/Vibration"}) {
        const json* handle = Child(settings, std::string(row) + "/Switch/Handle");
        const json* parent = Child(settings, std::string(row) + "/Switch");
        ASSERT_TRUE(handle && parent) << row;
        EXPECT_LT((*handle)["position"][0].get<double>(), (*parent)["position"][0].get<double>())
            << row << ": the knob sits on the off side";
    }
}

// The last screen state a log names, or "" when it names none.
std::string LastState(const std::string& log) {
    const std::string mark = "screen state ";
    const std::size_t at = log.rfind(mark);
    if (at == std::string::npos) return "";
    const std::size_t from = at + mark.size();
    return log.substr(from, log.find('\n', from) - from);
}

// The desktop keys on the real game, from a new record (its first battle opens with the tutorial's
// hint): Enter is the shown screen's main button, Space the pause button in battle and Resume on
// the pause dialog; a key the screen has no button for changes nothing.
TEST_F(ScreensE2E, EnterAndSpacePressTheShownScreensButtons) {
    UseTestStages();
    const std::string gear = Tap(3.5, WidgetRect(Template("MainMenu"), "Top/Settings").Center());
    const std::string play = "3.5 confirm\n";
    const std::string hintClosed = play + "6 confirm\n";
    const std::string shop = Tap(3.5, WidgetRect(Template("MainMenu"), "Bottom/Shop").Center());
    // Enough for the first hull (3,000) and no tutorial in the way.
    const std::string rich =
        R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
        R"("totalWeapon":0,"level":1,"money":3500,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";
    struct KeyCase {
        const char* name;
        std::string script;
        int frames;
        const char* state;  // the last screen state
        std::vector<std::string> shown, hidden;
        bool quits;
        std::string record = "";  // the saved record it starts from; a new player's when empty
        int money = -1;           // the record's money at the end, when asked
    };
    const KeyCase cases[] = {
        {"menu: Enter is PLAY", play, 300, "INGAME", {"Gameplay", "Gameplay/Tutorial"}, {"MainMenu"}, false},
        {"menu: Space does nothing", "3.5 pause\n", 300, "MENU", {"MainMenu"}, {"Gameplay", "Leave"}, false},
        {"tutorial: Enter closes the hint", hintClosed, 420, "INGAME", {"Gameplay"}, {"Gameplay/Tutorial"}, false},
        {"battle: Space pauses", hintClosed + "8 pause\n", 540, "INGAME", {"Gameplay/Pause"}, {}, false},
        {"paused: Space resumes",
         hintClosed + "8 pause\n9 pause\n",
         840,
         "INGAME",
         {"Gameplay"},
         {"Gameplay/Pause"},
         false},
        {"paused: Enter resumes",
         hintClosed + "8 pause\n9 confirm\n",
         840,
         "INGAME",
         {"Gameplay"},
         {"Gameplay/Pause"},
         false},
        {"settings: Enter is DONE, not the PLAY under it",
         gear + "4.5 confirm\n",
         420,
         "MENU",
         {"MainMenu"},
         {"Settings", "Gameplay"},
         false},
        {"settings: Space does nothing", gear + "4.5 pause\n", 420, "SETTINGS", {"Settings"}, {}, false},
        {"leave: Enter is QUIT", "3.5 back\n4.5 confirm\n", 600, "LEAVE", {}, {}, true},
        {"shop: Enter is BUY, as a tap", shop + "5 confirm\n", 720, "SHOP", {"Shop"}, {"MainMenu"}, false, rich, 500},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        if (!c.record.empty()) {
            engine::PreferenceStore prefs;
            ASSERT_TRUE(prefs.Open(data.string()));
            prefs.SetString("_data", c.record);
            ASSERT_TRUE(prefs.Flush());
        }
        ASSERT_EQ(Run(c.frames, "keys", c.script), 0);
        const std::string log = e2e::ReadFile(dir / "keys.log");
        EXPECT_EQ(LastState(log), c.state) << log;
        const bool ranOut = log.find("stopped after " + std::to_string(c.frames) + " frames") != std::string::npos;
        EXPECT_EQ(ranOut, !c.quits) << log;
        const json screens = Screens(ReadJson(dir / "keys.json"));
        auto active = [&](const std::string& path) {
            const std::size_t slash = path.find('/');
            const std::string screen = path.substr(0, slash);
            if (!screens.contains(screen)) return false;
            const json* at =
                slash == std::string::npos ? &screens[screen] : Child(screens[screen], path.substr(slash + 1));
            return at && (*at)["activeSelf"].get<bool>();
        };
        for (const std::string& path : c.shown) EXPECT_TRUE(active(path)) << path;
        for (const std::string& path : c.hidden) EXPECT_FALSE(active(path)) << path;
        if (c.money >= 0) {
            EXPECT_EQ(Record()["money"], c.money) << log;
        }
        fs::remove(dir / "keys.log");
    }
}

// The frame of the first log line holding `text`, or -1.
long FrameOf(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos) return -1;
    const std::size_t open = log.rfind('[', at);
    return std::stol(log.substr(open + 1));
}

// The first stage of the shipped game, played by doing nothing after Play: the enemies sink the
// vessel. A second run, the same to the frame (seeded, fixed clock), presses Retry and ends between
// the third and the fourth coin, with no chance to save anything more on the way out.
TEST_F(ScreensE2E, EndingTheGameMidPayoutKeepsTheCoinsAlreadyCounted) {
    const std::string record =
        R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
        R"("totalWeapon":0,"level":1,"money":100,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";
    auto seed = [&] {
        fs::remove_all(data);
        fs::create_directories(data);
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", record);
        ASSERT_TRUE(prefs.Flush());
    };
    const std::string play = Tap(3.5, WidgetRect(Template("MainMenu"), "Bottom/Play").Center());
    seed();
    ASSERT_EQ(Run(60 * 240, "battle", play), 0);
    const long lost = FrameOf(e2e::ReadFile(dir / "battle.log"), "screen state LOSE");
    ASSERT_GT(lost, 0) << "the idle battle never ended in a loss";

    // Retry 1.2 s after the screen shows (its button has grown in); coins land 0.6 + 0.1 i s later.
    const long press = lost + 72;
    seed();
    const std::string retry = Tap(static_cast<double>(press) / 60.0, WidgetRect(Template("Lose"), "Retry").Center());
    ASSERT_EQ(Run(static_cast<int>(press + 51), "payout", play + retry), 0);
    const std::string log = e2e::ReadFile(dir / "payout.log");
    EXPECT_EQ(FrameOf(log, "screen state LOSE"), lost) << "the second run is the same battle";
    EXPECT_NE(log.find("payout: coin 3 of 6 landed, money 124 saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("payout: coin 4"), std::string::npos) << "ended before the fourth coin";
    const json saved = Record();
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_EQ(saved["money"], 124) << "100 and three coins of the consolation's 8";
    EXPECT_EQ(saved["level"], 1);
}

}  // namespace
