#pragma once
// Writes a meshgen::Mesh as OBJ text with the "v x y z r g b" vertex-colour extension the game's
// loader reads. Output depends only on the mesh: fixed decimals, negative zero written as zero,
// no dates or paths, so regenerating a model gives the same bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/meshgen/MeshKit.h"

namespace meshgen {

class ObjWriter {
public:
    // OBJ is right-handed: z is mirrored and each face's corners reversed, which the loader undoes.
    static std::string Write(const Mesh& mesh, const std::string& objectName, const std::string& comment = "") {
        std::string out;
        if (!comment.empty()) out += "# " + comment + "\n";
        out += "o " + objectName + "\n";
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const glm::vec3& p = mesh.positions[i];
            const Colour& c = mesh.colours[i];
            out += "v " + Number(p.x, 4) + " " + Number(p.y, 4) + " " + Number(-p.z, 4) + " " + Number(c.x, 3) + " " +
                   Number(c.y, 3) + " " + Number(c.z, 3) + "\n";
        }
        for (const auto& face : mesh.faces) {
            out += "f";
            for (auto it = face.rbegin(); it != face.rend(); ++it) out += " " + std::to_string(*it + 1);
            out += "\n";
        }
        return out;
    }

    // Writes only when the content differs, so an unchanged model keeps its file untouched.
    static bool WriteFile(const std::string& path, const std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return true;
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        return static_cast<bool>(file);
    }

    static std::string Number(float value, int decimals) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
        std::string s(buffer);
        // "-0.0000" and "0.0000" are the same number; write one of them.
        if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
        return s;
    }
};

}  // namespace meshgen
