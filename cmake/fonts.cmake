# The script fonts (Arabic, Devanagari, CJK) cut at build time from Debian's Noto fonts to the
# characters the translations use (tools/subset_fonts.py), into build/<preset>/fonts/. The game
# looks for them there after <assets>/Fonts (engine/ui/font_files.h); the package installs them
# beside Comfortaa; the browser fetches them from the site's fonts/ folder when a language needs
# them. Runs again when a translation, the base text or the script changes.

set(TRIPILE_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts")
set(TRIPILE_SCRIPT_FONTS NotoSansArabic-Bold.ttf NotoSansDevanagari-Bold.ttf NotoSansCJKjp-Bold.otf)
list(TRANSFORM TRIPILE_SCRIPT_FONTS PREPEND "${TRIPILE_FONTS_DIR}/" OUTPUT_VARIABLE TRIPILE_SCRIPT_FONT_FILES)
file(GLOB TRIPILE_PO_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/i18n/*.po")
find_program(TRIPILE_PYTHON3 NAMES python3 REQUIRED)
add_custom_command(OUTPUT ${TRIPILE_SCRIPT_FONT_FILES}
  COMMAND "${TRIPILE_PYTHON3}" "${CMAKE_SOURCE_DIR}/tools/subset_fonts.py" "${TRIPILE_FONTS_DIR}"
          --po-dir "${CMAKE_SOURCE_DIR}/assets/i18n" --base "${CMAKE_SOURCE_DIR}/tools/font_base_text.txt"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/subset_fonts.py" "${CMAKE_SOURCE_DIR}/tools/font_base_text.txt"
          ${TRIPILE_PO_FILES}
  COMMENT "Script fonts cut to the translations' characters" VERBATIM)
add_custom_target(script_fonts ALL DEPENDS ${TRIPILE_SCRIPT_FONT_FILES})
# Where the running game finds them: this folder, or in the browser the folder its downloads
# are written to.
if(EMSCRIPTEN)
  set(TRIPILE_FONTS_RUNTIME_DIR "/fonts")
else()
  set(TRIPILE_FONTS_RUNTIME_DIR "${TRIPILE_FONTS_DIR}")
endif()
