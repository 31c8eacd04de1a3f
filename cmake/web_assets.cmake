# The browser's asset package: the assets folder as the desktop has it, made smaller for the
# download (every byte of it is on the wire at a first visit). Run by the web build before it
# links tripile.data:
#   cmake -DASSETS=<repo>/assets -DOUT=<build>/assets -DNODE=node -DPACK=<build>/web_pack.js
#         -DOGGENC=oggenc -DOPTIPNG=optipng -DPICTURE_SIDE=128 -P cmake/web_assets.cmake
# - models: the OBJ sources become the binary form (Models/*.mesh, see engine/render/mesh.h) and
#   Models/objects.json names those;
# - tile pictures (Textures/<theme>/*.png): at most PICTURE_SIDE pixels a side, what a phone
#   draws of them;
# - sound effects: Ogg Vorbis in place of WAV (the game takes either by the clip's name);
# - icon.png stays out: a page's icons are the site's (web/icons), the game reads none there;
# - every PNG recompressed without loss.
# Everything else is copied as it is.

foreach(var ASSETS OUT NODE PACK OGGENC OPTIPNG PICTURE_SIDE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_assets.cmake: -D${var}=... is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
file(GLOB_RECURSE files RELATIVE "${ASSETS}" "${ASSETS}/*")
list(SORT files)
set(meshes "")
set(pictures "")
foreach(f ${files})
  get_filename_component(dir "${OUT}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(f STREQUAL "icon.png")
    continue()
  elseif(f MATCHES "^Models/[^/]+\\.obj$")
    string(REGEX REPLACE "\\.obj$" ".mesh" packed "${f}")
    list(APPEND meshes "${ASSETS}/${f}" "${OUT}/${packed}")
  elseif(f STREQUAL "Models/objects.json")
    file(READ "${ASSETS}/${f}" listing)
    string(REGEX REPLACE "\\.obj\"" ".mesh\"" listing "${listing}")
    file(WRITE "${OUT}/${f}" "${listing}")
  elseif(f MATCHES "^Textures/[^/]+/[^/]+\\.png$")
    list(APPEND pictures "${ASSETS}/${f}" "${OUT}/${f}")
  elseif(f MATCHES "^Sounds/[^/]+\\.wav$")
    string(REGEX REPLACE "\\.wav$" ".ogg" packed "${f}")
    # Quality 4 (about 64 kbit/s for these mono clips): no audible change on a phone's speaker.
    execute_process(COMMAND "${OGGENC}" --quiet --quality 4 --discard-comments -o "${OUT}/${packed}"
                            "${ASSETS}/${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "web_assets.cmake: ${OGGENC} could not encode ${ASSETS}/${f} (${rc})")
    endif()
  else()
    file(COPY_FILE "${ASSETS}/${f}" "${OUT}/${f}")
  endif()
endforeach()

foreach(kind mesh picture)
  if(kind STREQUAL "mesh")
    set(pairs ${meshes})
    set(extra "")
  else()
    set(pairs ${pictures})
    set(extra "${PICTURE_SIDE}")
  endif()
  if(NOT pairs)
    continue()
  endif()
  # Emscripten 3.1.6 fetches its .wasm when Node offers fetch: it must read the file instead.
  execute_process(COMMAND "${NODE}" --no-experimental-fetch "${PACK}" ${kind} ${extra} ${pairs}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "web_assets.cmake: web_pack ${kind} failed (${rc}); see the lines above")
  endif()
endforeach()
# Every picture recompressed without loss (about a third smaller than stb's and the sources'
# PNG streams).
file(GLOB_RECURSE pngs "${OUT}/*.png")
if(pngs)
  execute_process(COMMAND "${OPTIPNG}" -quiet -o2 -strip all ${pngs} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "web_assets.cmake: ${OPTIPNG} failed (${rc})")
  endif()
endif()
message(STATUS "web assets: ${OUT}")
