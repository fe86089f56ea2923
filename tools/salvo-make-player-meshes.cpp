// Writes the player vessel's models (assets/Meshes/Player/*.obj), the shop's stand
// (assets/Meshes/Shop/*.obj) and the vessel's template (assets/Prefabs/Player/PlayerShip.json) from
// tools/meshgen/PlayerModels.h and ShopModels.h. The same input always
// gives the same bytes; --check compares instead of writing and fails on any difference.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/meshgen/ObjWriter.h"
#include "tools/meshgen/PlayerShipTemplate.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes (or, checking, compares) one file; false on a failed write or a difference.
bool Emit(const std::filesystem::path& path, const std::string& text, bool check) {
    if (check) {
        bool same = std::filesystem::exists(path) && ReadFile(path) == text;
        if (!same) std::printf("%s differs from its generator\n", path.string().c_str());
        return same;
    }
    std::filesystem::create_directories(path.parent_path());
    if (!meshgen::ObjWriter::WriteFile(path.string(), text)) {
        std::printf("cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates the player vessel's models and template"};
    std::string assets = SALVO_SOURCE_ASSETS;
    bool check = false;
    app.add_option("assets", assets, "asset folder to write into");
    app.add_flag("--check", check, "compare with the files there instead of writing");
    CLI11_PARSE(app, argc, argv);

    namespace player = meshgen::player;
    std::filesystem::path root(assets);
    bool ok = true;
    for (const auto& [name, mesh] : player::Models())
        ok = Emit(root / "Meshes" / "Player" / (name + ".obj"), player::ObjText(name, mesh), check) && ok;
    for (const auto& [name, mesh] : meshgen::shop::Models())
        ok = Emit(root / "Meshes" / "Shop" / (name + ".obj"), meshgen::shop::ObjText(name, mesh), check) && ok;
    ok = Emit(root / "Prefabs" / "Player" / "PlayerShip.json", player::TemplateText(), check) && ok;
    std::printf("%s player vessel: %zu models and its template\n", check ? (ok ? "checked" : "FAILED") : "wrote",
                player::Models().size());
    return ok ? 0 : 1;
}
