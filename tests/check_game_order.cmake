# Fails when a subsystem of game/ includes a header of a subsystem above it. The order, lowest
# first: core (the managers, the saved record, the shared names), audio, battle (the player's vessel,
# its shells, the solver, the stage root, effects), opponents, screens, autoplay, replay; game/GameModules
# sees them all.
set(order core audio battle opponents screens autoplay replay)

# Includes that still go upwards, each named by file and header. The check fails on any other,
# and on a listed one that is gone (so the list only shrinks):
# - the game manager loads a stage and hands it its level controller, the camera and the pools;
# - the level controller counts and starts the opponents of its nodes.
set(allowed
  "core/GameManager.cpp -> battle/CameraMovement.h"
  "core/GameManager.cpp -> battle/LevelController.h"
  "core/GameManager.cpp -> battle/ObjectPooler.h"
  "battle/LevelController.cpp -> opponents/BattleFeedback.h"
  "battle/LevelController.cpp -> opponents/Boss.h"
  "battle/LevelController.cpp -> opponents/Cargo.h"
  "battle/LevelController.cpp -> opponents/Enemy.h")

function(rank_of subsystem out)
  list(FIND order "${subsystem}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}/game" "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
set(bad "")
set(unknown "")
set(seen "")
foreach(f ${files})
  if(NOT f MATCHES "/")
    continue()  # game/GameModules: registers every subsystem
  endif()
  string(REGEX MATCH "^[^/]+" own "${f}")
  rank_of("${own}" own_rank)
  if(own_rank EQUAL -1)
    list(APPEND unknown "game/${f}")
    continue()
  endif()
  file(STRINGS "${ROOT}/game/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"game/([^\"]+)\".*$" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      list(APPEND bad "game/${f} (${own}) includes game/${included}, the registration of every subsystem")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" theirs "${included}")
    rank_of("${theirs}" their_rank)
    if(their_rank GREATER own_rank)
      set(edge "${f} -> ${included}")
      list(FIND allowed "${edge}" listed)
      if(listed EQUAL -1)
        list(APPEND bad "game/${f} (${own}) includes game/${included} (${theirs})")
      else()
        list(APPEND seen "${edge}")
      endif()
    endif()
  endforeach()
endforeach()
foreach(edge ${allowed})
  list(FIND seen "${edge}" found)
  if(found EQUAL -1)
    list(APPEND bad "listed in tests/check_game_order.cmake but no longer there (take it off the list): ${edge}")
  endif()
endforeach()
if(unknown)
  string(REPLACE ";" "\n" msg "${unknown}")
  message(FATAL_ERROR "game files in a folder that is not a subsystem (add it to tests/check_game_order.cmake):\n${msg}")
endif()
if(bad)
  string(REPLACE ";" "\n" msg "${bad}")
  string(REPLACE ";" ", " names "${order}")
  message(FATAL_ERROR "game subsystems include subsystems above them (${names}):\n${msg}")
endif()
list(LENGTH files count)
message(STATUS "game subsystem order holds (${count} files checked)")
