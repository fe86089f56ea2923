// salvo-check-assets [DIR]: loads every template of the asset folder (Prefabs/ and Scenes/), and every
// texture, mesh, clip, font, material and animation they name with the game's own decoders, and lists
// every error, one line each: "<file>: <JSON pointer or object>: <reason>". Folders it cannot read and
// links out of the folder are errors too, and so is what the game itself needs (GameAssetRules): a
// file the code loads by name that is missing, a clip out of format, length or peak, a stage that is
// no playable battle. Exit code 1 when there is any.
// --templates-only leaves out the files loaded by name (a folder that is not the whole game).
// --fields prints the field table of every registered component type instead.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateChecker.h"
#include "game/GameModules.h"
#include "tools/check/GameAssetRules.h"

using namespace game;

int main(int argc, char** argv) {
    CLI::App app{"Checks the templates of an asset folder"};
    std::string folder = engine::ResourceStore::DefaultRoot().string();
    bool fields = false;
    bool templatesOnly = false;
    app.add_option("DIR", folder, "the asset folder")->capture_default_str();
    app.add_flag("--fields", fields, "print the field table of every registered component type");
    app.add_flag("--templates-only", templatesOnly,
                 "do not ask for the files the game loads by name (for a folder that is not the whole game)");
    CLI11_PARSE(app, argc, argv);
    RegisterGame(engine::ComponentRegistry::Global());

    if (fields) {
        std::fputs(engine::TemplateChecker::FieldTables().c_str(), stdout);
        return 0;
    }
    // The report says it all; the store's own warnings would repeat each embedded failure.
    engine::Log::SetEchoToStderr(false);
    // Silent: the checker only needs the clips decoded, not played.
    engine::AudioDevice audio;
    engine::TemplateChecker::Report report = engine::TemplateChecker::CheckFolder(
        folder, engine::ComponentRegistry::Global(),
        [&audio](engine::ResourceStore& store) { RegisterGame(engine::ComponentRegistry::Global(), store, audio); },
        GameAssetRules::Make(!templatesOnly));
    for (const std::string& error : report.errors) std::printf("%s\n", error.c_str());
    std::printf("checked %d templates in %s: %zu error%s\n", report.templates, folder.c_str(), report.errors.size(),
                report.errors.size() == 1 ? "" : "s");
    return report.Ok() ? 0 : 1;
}
