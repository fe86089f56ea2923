#pragma once
#include <string>

namespace game {

// Fixed resource paths (relative store paths, no extension) and totals the whole game shares.
class Const {
public:
    static inline const std::string UI_PATH = "Prefabs/UI/";
    static inline const std::string SFX_PATH = "Audio/SFX/";
    // Reserved for music clips; nothing loads from it.
    static inline const std::string BGM_PATH = "Audio/BGM/";
    static inline const std::string PARTICLE_PATH = "Prefabs/VFX/";
    // The stage number 1..TOTAL_LEVEL follows in plain decimal: "Prefabs/Stages/Stage7".
    static inline const std::string STAGE_PATH = "Prefabs/Stages/Stage";

    static constexpr int TOTAL_SFX = 13;
    static constexpr int TOTAL_BGM = 1;
    static constexpr int TOTAL_LEVEL = 30;
};

}  // namespace game
