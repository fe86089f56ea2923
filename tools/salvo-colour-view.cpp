// Writes a picture as a player without colour vision and as a red-green (deuteranope) colour-blind
// player sees it: for checking screenshots of the timing gauge, the health bars and the ships.
#include <stb/stb_image_write.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/PngDecoder.h"
#include "tools/colour/ColourVision.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes a PNG in grey scale and as a deuteranope sees it."};
    std::string in, grey, deuteranope;
    app.add_option("input", in, "PNG to convert")->required();
    app.add_option("--grey", grey, "grey-scale PNG to write");
    app.add_option("--deuteranope", deuteranope, "deuteranopia PNG to write");
    CLI11_PARSE(app, argc, argv);

    std::ifstream file(in, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    if (!engine::PngDecoder::Decode(bytes, width, height, rgba, problem)) {
        std::fprintf(stderr, "salvo-colour-view: %s: %s\n", in.c_str(), problem.c_str());
        return 1;
    }
    for (const auto& [path, view] : {std::pair{grey, colour::View::GREY}, {deuteranope, colour::View::DEUTERANOPE}}) {
        if (path.empty()) continue;
        const std::vector<std::uint8_t> out = colour::Convert(rgba, view);
        if (!stbi_write_png(path.c_str(), width, height, 4, out.data(), width * 4)) {
            std::fprintf(stderr, "salvo-colour-view: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
