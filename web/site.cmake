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
foreach(f index.html manifest.webmanifest)
  file(COPY_FILE "${WEB_DIR}/${f}" "${SITE_DIR}/${f}" ONLY_IF_DIFFERENT)
endforeach()
# The privacy policy ships among the assets; the game opens it beside the page by its name.
file(COPY_FILE "${WEB_DIR}/../assets/privacy-policy.html" "${SITE_DIR}/privacy-policy.html" ONLY_IF_DIFFERENT)
file(GLOB icons RELATIVE "${WEB_DIR}/icons" "${WEB_DIR}/icons/*.png")
foreach(f ${icons})
  file(COPY_FILE "${WEB_DIR}/icons/${f}" "${SITE_DIR}/icons/${f}" ONLY_IF_DIFFERENT)
endforeach()

# The worker's lists: the quoted names between "const FILES = [" and "];" (kept at install), and
# between "const FONTS = [" and "];" (kept when first fetched).
file(READ "${WEB_DIR}/sw.js" worker)
string(REGEX MATCH "const FILES = \\[[^]]*\\]" list_text "${worker}")
if(NOT list_text)
  message(FATAL_ERROR "site.cmake: no \"const FILES = [...]\" list in ${WEB_DIR}/sw.js")
endif()
string(REGEX MATCH "const FONTS = \\[[^]]*\\]" fonts_text "${worker}")
string(REGEX MATCHALL "\"[^\"]+\"" quoted "${list_text} ${fonts_text}")
set(listed "")
foreach(q ${quoted})
  string(REPLACE "\"" "" name "${q}")
  if(NOT name STREQUAL "./")
    list(APPEND listed "${name}")
  endif()
endforeach()

file(GLOB_RECURSE present RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(REMOVE_ITEM present sw.js)
set(missing ${listed})
list(REMOVE_ITEM missing ${present})
set(unlisted ${present})
list(REMOVE_ITEM unlisted ${listed})
if(missing OR unlisted)
  message(FATAL_ERROR "site.cmake: the service worker's FILES in ${WEB_DIR}/sw.js and ${SITE_DIR} "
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
message(STATUS "site: ${SITE_DIR} (build ${build_id})")
