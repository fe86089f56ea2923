# The browser build (Emscripten): the same engine, game and assets as the desktop one, with the web
# backend instead of SDL, a localStorage preference store instead of the SQLite file, Web Audio
# instead of SDL_mixer, and the frame loop run by the browser's animation callback. One target,
# salvo.js + salvo.wasm + salvo.data (the packed assets the game starts with), beside the page
# index.html, and salvo-later.js + salvo-later.data: the assets the menu does without (the music),
# fetched once the game runs, so a first visit's menu does not wait for them.
#
# Emscripten's SDL ports are downloaded at build time, so nothing here uses them: glm, nlohmann/json
# and stb are the host's header-only packages, seen through links in the build folder (the host's
# /usr/include as a whole would bring its C library headers along).
set(SALVO_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${SALVO_HOST_INCLUDE})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the web build needs the host's /usr/include/${dir} (scripts/install-deps.sh)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${SALVO_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()

set(SALVO_WEB_ENGINE_DIRS core scene time routine tween physics input device backend/headless backend/web
  data render ui audio modules)
set(SALVO_WEB_SOURCES "")
foreach(d ${SALVO_WEB_ENGINE_DIRS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${d}/*.cpp)
  list(APPEND SALVO_WEB_SOURCES ${found})
endforeach()
# What the browser has its own of: the store's SQLite file and its folder lock (a localStorage
# record: engine/data/web/RecordMedium, engine/backend/web/BrowserStorage), the worker threads (a
# page has one: engine/backend/web/InlineWorkerPool) and SDL_mixer (engine/backend/web/WebAudioChannels;
# the SDL_mixer channels still compile, against Emscripten's built-in SDL 1 headers, but the backend
# hands the engine a device already open on Web Audio, so they are never opened).
list(FILTER SALVO_WEB_SOURCES EXCLUDE REGEX "/engine/data/(PreferenceDatabase|PreferenceFile|FolderLock|StoreFiles|WorkerPool)\\.cpp$")
file(GLOB_RECURSE SALVO_WEB_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
file(GLOB SALVO_WEB_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)

# -O2: near -O3's speed here, and a shorter build on a two-core CI machine.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_executable(salvo ${SALVO_WEB_SOURCES} ${SALVO_WEB_GAME_SOURCES} ${SALVO_WEB_APP_SOURCES})
set_target_properties(salvo PROPERTIES SUFFIX ".js")
target_include_directories(salvo PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine/backend/web/include)
target_include_directories(salvo SYSTEM PRIVATE ${SALVO_HOST_INCLUDE})
target_compile_definitions(salvo PRIVATE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL SALVO_SOURCE_ASSETS="/assets"
  SALVO_EXPERIMENTAL_COROUTINES)
# Coroutines' symmetric transfer needs wasm tail calls (every browser with WebGL 2 and wasm
# exceptions has them).
target_compile_options(salvo PRIVATE -fwasm-exceptions -mtail-call
  "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/FloatCharConv.h" "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/BitCast.h")
# The toolchain's libc++ has only the experimental coroutine header (engine/routine/Coroutine.h).
target_compile_options(salvo PRIVATE -Wno-deprecated-experimental-coroutine)
# Third-party code, compiled as it is.
set_source_files_properties(${CMAKE_SOURCE_DIR}/web/StbLibraries.cpp PROPERTIES COMPILE_OPTIONS -w)
target_link_options(salvo PRIVATE -fwasm-exceptions -mtail-call
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/release@/release")

# The later package: asset folders the game holds until they arrive (engine ResourceStore's
# HoldUntilArrived), with a copy of the release, so the game can tell the package is of its own.
set(SALVO_WEB_LATER_FOLDERS Audio/BGM)
set(SALVO_WEB_LATER_PACKS "")
foreach(folder ${SALVO_WEB_LATER_FOLDERS})
  target_link_options(salvo PRIVATE "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/${folder}")
  list(APPEND SALVO_WEB_LATER_PACKS ${CMAKE_SOURCE_DIR}/assets/${folder}@/assets/${folder})
endforeach()
list(JOIN SALVO_WEB_LATER_FOLDERS "," SALVO_WEB_LATER_LIST)
target_compile_definitions(salvo PRIVATE SALVO_WEB_LATER_FOLDERS="${SALVO_WEB_LATER_LIST}")
find_program(SALVO_FILE_PACKAGER NAMES file_packager PATHS /usr/share/emscripten/tools $ENV{EMSDK}/upstream/emscripten/tools
  ${EMSCRIPTEN_ROOT_PATH}/tools REQUIRED)
# The packed assets change with any file under assets/, the release with the page's files: relink then.
file(GLOB_RECURSE SALVO_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(SALVO_WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/offline.js
  ${CMAKE_SOURCE_DIR}/web/manifest.json ${CMAKE_SOURCE_DIR}/web/Release.cmake)
file(GLOB SALVO_WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
list(APPEND SALVO_WEB_PAGE_FILES ${SALVO_WEB_ICONS})
set_property(TARGET salvo APPEND PROPERTY LINK_DEPENDS ${SALVO_WEB_ASSETS} ${SALVO_WEB_PAGE_FILES})

# Each link is a release (web/Release.cmake): its id goes into the data before the link, and into the
# page, the offline copy's script and salvo.js after it.
set(SALVO_RELEASE_FILE ${CMAKE_BINARY_DIR}/release)
find_program(SALVO_PYTHON NAMES python3 REQUIRED)  # Emscripten's own tools run on it
add_custom_command(TARGET salvo PRE_LINK
  COMMAND ${CMAKE_COMMAND} -DSTEP=new -DRELEASE_FILE=${SALVO_RELEASE_FILE} -P ${CMAKE_SOURCE_DIR}/web/Release.cmake
  COMMAND ${SALVO_FILE_PACKAGER} ${CMAKE_BINARY_DIR}/salvo-later.data --preload ${SALVO_WEB_LATER_PACKS}
    ${SALVO_RELEASE_FILE}@/release-later --js-output=${CMAKE_BINARY_DIR}/salvo-later.js --no-node)
add_custom_command(TARGET salvo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSTEP=stamp -DRELEASE_FILE=${SALVO_RELEASE_FILE} -DSOURCE=${CMAKE_SOURCE_DIR}/web
    -DOUT=${CMAKE_BINARY_DIR} -DPYTHON=${SALVO_PYTHON} -P ${CMAKE_SOURCE_DIR}/web/Release.cmake)
