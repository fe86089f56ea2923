#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/autoplay/AutoPlayLog.h"

namespace game {
class Cannon;
class PlayerControl;
}  // namespace game

// What happens in the game, for the page (turned on with ?watch=1, which the browser test uses). In
// the log: "shot fired" when one of the vessel's shells takes off, and the event log's hits, kills,
// rewards and results. On request (Where): where a finger would go, in CSS pixels of the page, to
// press Play, to close the first battle's tutorial, to switch sound effects in the settings, and to drag the crosshair
// onto the nearest opponent in its battle place, leading it by the shell's flight. It only reads the game; the touches
// themselves are the page's own.
class BattleWatch {
public:
    // Once a frame, after the frame ran.
    void Observe();
    // The JSON the page asks for: {"state", "play", "closeTutor", "aim": {"from", "to", "target"},
    // "settings", "soundSwitch", "soundOn", "accept", "timeScale", "replay" (the end screen's Replay),
    // "replaying", "replayBack" (the replay's Back), "shop" (the menu's), "shopHome" (the shop's
    // home button)}, each point [x, y] or null; in battle also "hud", every graphic the in-battle
    // display shows as {"name", "rect": [left, top, right, bottom]}.
    std::string Where() const;

private:
    void CountShots();
    void FollowTarget(game::PlayerControl& player, float dt);
    std::optional<glm::vec2> AimDrag(game::PlayerControl& player) const;

    game::AutoPlayLog log;
    std::vector<engine::Ref<game::Cannon>> flying;
    int shots = 0;
    engine::Ref<engine::Object> target;
    std::string targetName;
    std::optional<glm::vec3> lastRelative;
    glm::vec3 relativeVelocity{0.0f};
};
