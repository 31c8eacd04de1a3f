# Puts the page's own files beside the game's (tripile.js, .wasm, .data) in the site folder and
# stamps the service worker with a hash of the whole site, so every build that changes a file
# gets a new offline cache. Run after the game is linked:
#   cmake -DWEB_DIR=<repo>/web -DSITE_DIR=<build>/site -P web/site.cmake
# Fails when the service worker's file list and the site's files differ.

foreach(var WEB_DIR SITE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake: -D${var}=... is required")
  endif()
endforeach()

file(MAKE_DIRECTORY "${SITE_DIR}/icons")
foreach(f a11y.js manifest.webmanifest)
  file(COPY_FILE "${WEB_DIR}/${f}" "${SITE_DIR}/${f}" ONLY_IF_DIFFERENT)
endforeach()
# The page's loading bar counts the bytes the game's two big files have once decoded: a server
# that compresses them sends a Content-Length of the compressed bytes, or none. The build knows
# them: index.html gets them in its "const SIZES = {...};" line.
file(READ "${WEB_DIR}/index.html" page)
file(SIZE "${SITE_DIR}/tripile.wasm" wasm_bytes)
file(SIZE "${SITE_DIR}/tripile.data" data_bytes)
if(NOT page MATCHES "const SIZES = {[^}]*};")
  message(FATAL_ERROR "site.cmake: no \"const SIZES = {...};\" line in ${WEB_DIR}/index.html")
endif()
string(REGEX REPLACE "const SIZES = {[^}]*};"
       "const SIZES = { wasm: ${wasm_bytes}, data: ${data_bytes} };" page "${page}")
file(WRITE "${SITE_DIR}/index.html.new" "${page}")
file(COPY_FILE "${SITE_DIR}/index.html.new" "${SITE_DIR}/index.html" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE_DIR}/index.html.new")
# The loading screen's font: the game's own (the page preloads it).
file(COPY_FILE "${WEB_DIR}/../assets/Fonts/Comfortaa-Bold.ttf" "${SITE_DIR}/Comfortaa-Bold.ttf" ONLY_IF_DIFFERENT)
# The privacy policy ships among the assets; the game opens it beside the page by its name.
file(COPY_FILE "${WEB_DIR}/../assets/privacy-policy.html" "${SITE_DIR}/privacy-policy.html" ONLY_IF_DIFFERENT)
# Its translations too ("privacy-policy.ja.html"): the game opens the player's language's copy.
file(GLOB policies RELATIVE "${WEB_DIR}/../assets" "${WEB_DIR}/../assets/privacy-policy.*.html")
foreach(f ${policies})
  file(COPY_FILE "${WEB_DIR}/../assets/${f}" "${SITE_DIR}/${f}" ONLY_IF_DIFFERENT)
endforeach()
file(GLOB icons RELATIVE "${WEB_DIR}/icons" "${WEB_DIR}/icons/*.png")
foreach(f ${icons})
  file(COPY_FILE "${WEB_DIR}/icons/${f}" "${SITE_DIR}/icons/${f}" ONLY_IF_DIFFERENT)
endforeach()

# The worker's lists: the quoted names between "const FILES = [" (kept at install), and
# between "const LATER = [" or "const FONTS = [" (kept when first fetched), and "];".
file(READ "${WEB_DIR}/sw.js" worker)
string(REGEX MATCH "const FILES = \\[[^]]*\\]" list_text "${worker}")
string(REGEX MATCH "const LATER = \\[[^]]*\\]" later_text "${worker}")
if(NOT list_text OR NOT later_text)
  message(FATAL_ERROR "site.cmake: no \"const FILES = [...]\" or \"const LATER = [...]\" list in ${WEB_DIR}/sw.js")
endif()
string(REGEX MATCH "const FONTS = \\[[^]]*\\]" fonts_text "${worker}")
string(REGEX MATCHALL "\"[^\"]+\"" quoted "${list_text} ${later_text} ${fonts_text}")
set(listed "")
foreach(q ${quoted})
  string(REPLACE "\"" "" name "${q}")
  if(NOT name STREQUAL "./")
    list(APPEND listed "${name}")
  endif()
endforeach()

file(GLOB_RECURSE present RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(FILTER present EXCLUDE REGEX "\\.(br|gz)$")  # the compressed copies, made below
list(REMOVE_ITEM present sw.js)
set(missing ${listed})
list(REMOVE_ITEM missing ${present})
set(unlisted ${present})
list(REMOVE_ITEM unlisted ${listed})
if(missing OR unlisted)
  message(FATAL_ERROR "site.cmake: the service worker's FILES and LATER in ${WEB_DIR}/sw.js and ${SITE_DIR} "
                      "differ; missing from the site: [${missing}]; not in the list: [${unlisted}]")
endif()

# The build's id: a hash over every file's name and content hash, in a fixed order.
list(SORT listed)
set(digest "")
# The asset loader in tripile.js carries a random package id that changes at every link; it is
# left out, so that relinking the same code keeps the same id and players keep their copy.
foreach(name ${listed})
  if(name STREQUAL "tripile.js")
    file(READ "${SITE_DIR}/${name}" text)
    string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "" text "${text}")
    string(SHA256 h "${text}")
  else()
    file(SHA256 "${SITE_DIR}/${name}" h)
  endif()
  string(APPEND digest "${name} ${h}\n")
endforeach()
string(SHA256 build_id "${digest}")
string(SUBSTRING "${build_id}" 0 16 build_id)

if(NOT worker MATCHES "const BUILD = \"[^\"]*\";")
  message(FATAL_ERROR "site.cmake: no \"const BUILD = \\\"...\\\";\" line in ${WEB_DIR}/sw.js")
endif()
string(REGEX REPLACE "const BUILD = \"[^\"]*\";" "const BUILD = \"${build_id}\";" stamped "${worker}")
file(WRITE "${SITE_DIR}/sw.js.new" "${stamped}")
file(COPY_FILE "${SITE_DIR}/sw.js.new" "${SITE_DIR}/sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE_DIR}/sw.js.new")

# Compressed copies beside every file that compresses (PNG does not): name.br (Brotli, best) and
# name.gz (gzip -9), for a server that sends them to browsers that ask (scripts/serve_web.py;
# docs/browser.md says what another server needs). Made again only when the file changed.
find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
list(APPEND listed sw.js)
foreach(name ${listed})
  if(name MATCHES "\\.png$")
    continue()
  endif()
  set(f "${SITE_DIR}/${name}")
  if(NOT EXISTS "${f}.br" OR "${f}" IS_NEWER_THAN "${f}.br")
    execute_process(COMMAND "${BROTLI}" --force --best --output=${f}.br "${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "site.cmake: brotli failed on ${f}")
    endif()
  endif()
  if(NOT EXISTS "${f}.gz" OR "${f}" IS_NEWER_THAN "${f}.gz")
    execute_process(COMMAND "${GZIP}" -9 -n -c "${f}" OUTPUT_FILE "${f}.gz" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "site.cmake: gzip failed on ${f}")
    endif()
  endif()
endforeach()
message(STATUS "site: ${SITE_DIR} (build ${build_id})")
