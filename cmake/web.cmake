# The browser build (Emscripten → WebAssembly + WebGL 2): the libraries the desktop build finds
# on the system come here from the wasm builds that scripts/web-deps.sh makes from Debian's
# source packages, under the same target names, so the rest of CMakeLists.txt reads the same
# for both builds. Emscripten's ports are never used (they download).

set(TRIPILE_WEB_CACHE "$ENV{TRIPILE_WEB_CACHE}")
if(NOT TRIPILE_WEB_CACHE)
  set(TRIPILE_WEB_CACHE "$ENV{HOME}/.cache/tripile-web")
endif()
if(NOT EXISTS "${TRIPILE_WEB_CACHE}/deps.cmake")
  message(FATAL_ERROR "The wasm libraries are missing from ${TRIPILE_WEB_CACHE}: run scripts/install-deps.sh web")
endif()
include("${TRIPILE_WEB_CACHE}/deps.cmake")

# Where the game finds its assets: the package preloaded at /assets.
set(TRIPILE_ASSETS_DEFINE "/assets")

# libc++ 13's coroutines live under std::experimental (see the header in this folder).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/engine/platform/web/include)
# Coroutines' symmetric transfer needs WebAssembly tail calls. Exceptions are caught as on the
# desktop (CLI11's usage errors, a malformed level's JSON): WebAssembly's own exception handling,
# not Emscripten's default of ignoring them (every throw would end the page).
# emcc defines the old "unix" macro even in strict C++ (the desktop's compilers do not): a name.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine -Uunix)
# The frame loop leaves main() by a JS exception and keeps the game's objects on its stack for
# the frames to come: the functions on that stack must have no exception cleanup, which would run
# their destructors on the way out (RunGame's engine, main's options).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/game_app.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/platform/web/main_loop.cpp DIRECTORY ${CMAKE_SOURCE_DIR}
  PROPERTIES COMPILE_OPTIONS -fno-exceptions)

function(tripile_web_library name include)  # tripile_web_library(TARGET INCLUDE_DIR LIB...)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(include)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}")
  endif()
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

set(_h "${TRIPILE_WEB_HEADERS}/include")
tripile_web_library(SDL2::SDL2 "${TRIPILE_WEB_SDL2}/include/SDL2" "${TRIPILE_WEB_SDL2}/lib/libSDL2.a")
tripile_web_library(SDL2_mixer::SDL2_mixer "${TRIPILE_WEB_SDL2_MIXER}/include/SDL2"
  "${TRIPILE_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a")
tripile_web_library(Freetype::Freetype "${TRIPILE_WEB_FREETYPE}/include/freetype2"
  "${TRIPILE_WEB_FREETYPE}/lib/libfreetype.a")
tripile_web_library(PkgConfig::HARFBUZZ "${TRIPILE_WEB_HARFBUZZ}/include/harfbuzz"
  "${TRIPILE_WEB_HARFBUZZ}/lib/libharfbuzz.a" Freetype::Freetype)
tripile_web_library(PkgConfig::FRIBIDI "${TRIPILE_WEB_FRIBIDI}/include/fribidi"
  "${TRIPILE_WEB_FRIBIDI}/lib/libfribidi.a")
tripile_web_library(SQLite::SQLite3 "${TRIPILE_WEB_SQLITE}/include" "${TRIPILE_WEB_SQLITE}/lib/libsqlite3.a")
set(BULLET_INCLUDE_DIRS "${TRIPILE_WEB_BULLET}/include/bullet")
set(BULLET_LIBRARIES "${TRIPILE_WEB_BULLET}/lib/libBulletDynamics.a" "${TRIPILE_WEB_BULLET}/lib/libBulletCollision.a"
  "${TRIPILE_WEB_BULLET}/lib/libLinearMath.a")
# Header-only, from the installed Debian packages (a folder of symlinks to their headers).
tripile_web_library(glm::glm "${_h}")
tripile_web_library(nlohmann_json::nlohmann_json "${_h}")
tripile_web_library(CLI11::CLI11 "${_h}")
tripile_web_library(fmt::fmt "${_h}")
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
tripile_web_library(spdlog::spdlog "${_h}")
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_LINK_LIBRARIES fmt::fmt)
# WebGL 2 comes with Emscripten's GL library; no libcurl (the fetch API serves HTTP); no threads.
tripile_web_library(PkgConfig::GLES "")
tripile_web_library(CURL::libcurl "")
tripile_web_library(Threads::Threads "")
# Debian's libstb is a native library: the two implementations the game uses are compiled here.
add_library(stb_impl STATIC "${CMAKE_SOURCE_DIR}/src/engine/platform/web/stb_impl.c")
target_include_directories(stb_impl SYSTEM PUBLIC "${_h}" "${_h}/stb")
target_compile_options(stb_impl PRIVATE -w)
add_library(PkgConfig::STB ALIAS stb_impl)

# Links the game as tripile.js + tripile.wasm + tripile.data (the assets, preloaded at /assets)
# into build/web/site/, next to the page's own files from web/.
function(tripile_web_site target)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(glue "${CMAKE_SOURCE_DIR}/src/engine/platform/web")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(${target} PRIVATE
    -O2 -mtail-call -fwasm-exceptions
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    # What SDL's glue and ours need from Emscripten's JS library (see library.js).
    "--js-library=${glue}/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=tripile_web_runtime
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tripile_replay_text"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString"
    -lidbfs.js
    "--pre-js=${glue}/pre.js"
    "--preload-file=${CMAKE_BINARY_DIR}/assets@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${glue}/pre.js" "${glue}/library.js")

  # The assets package is the assets folder made smaller for the download
  # (cmake/web_assets.cmake), by a packer that is the game's own mesh code run by Node.js. It is
  # made again when an asset changes.
  add_executable(web_pack "${CMAKE_SOURCE_DIR}/tools/web_pack/web_pack.cpp"
                          "${CMAKE_SOURCE_DIR}/tools/web_pack/stb_resize_impl.c")
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/web_pack/stb_resize_impl.c"
                              PROPERTIES COMPILE_OPTIONS -w)
  target_link_libraries(web_pack PRIVATE engine stb_impl)
  target_link_options(web_pack PRIVATE -O2 -mtail-call -fwasm-exceptions -sENVIRONMENT=node
                      -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  find_program(TRIPILE_OGGENC oggenc REQUIRED)  # Debian's vorbis-tools
  find_program(TRIPILE_OPTIPNG optipng REQUIRED)
  find_program(TRIPILE_NODE node REQUIRED)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set(packed "${CMAKE_BINARY_DIR}/web_assets.stamp")
  # Tile pictures are drawn at most about 130 device pixels wide on a phone (level 1's few
  # tiles, 390 CSS pixels at pixel ratio 3): 128 a side.
  add_custom_command(OUTPUT "${packed}"
    COMMAND ${CMAKE_COMMAND} "-DASSETS=${CMAKE_SOURCE_DIR}/assets" "-DOUT=${CMAKE_BINARY_DIR}/assets"
            "-DNODE=${TRIPILE_NODE}" "-DPACK=$<TARGET_FILE:web_pack>" "-DOGGENC=${TRIPILE_OGGENC}"
            "-DOPTIPNG=${TRIPILE_OPTIPNG}"
            -DPICTURE_SIDE=128 -P "${CMAKE_SOURCE_DIR}/cmake/web_assets.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${packed}"
    DEPENDS web_pack ${assets} "${CMAKE_SOURCE_DIR}/cmake/web_assets.cmake"
    COMMENT "Asset package for the browser" VERBATIM)
  add_custom_target(web_assets DEPENDS "${packed}")
  add_dependencies(${target} web_assets)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${packed}")
  # The page (web/site.cmake): the HTML shell, manifest and icons copied beside the game, and
  # the service worker stamped with a hash of the whole site. Runs again when the game or a
  # page file changes.
  file(GLOB_RECURSE page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
  set(stamp "${CMAKE_BINARY_DIR}/web_page.stamp")
  # The script fonts stay out of tripile.data: the page fetches each from fonts/ when a text
  # needs it (engine/platform/font_download.h).
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${site}/fonts"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TRIPILE_SCRIPT_FONT_FILES} "${site}/fonts/"
    COMMAND ${CMAKE_COMMAND} "-DWEB_DIR=${CMAKE_SOURCE_DIR}/web" "-DSITE_DIR=${site}"
            -P "${CMAKE_SOURCE_DIR}/web/site.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${target} ${page} ${TRIPILE_SCRIPT_FONT_FILES} COMMENT "Page files and service worker" VERBATIM)
  add_custom_target(web_page ALL DEPENDS "${stamp}")
endfunction()
