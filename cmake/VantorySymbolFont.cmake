# The face the Windows program draws its three label symbols with (U+1F4C2 in "Browse",
# U+25B6 in "Start Scan", U+23F9 in "Stop Scan"): those glyphs cut at build time from Debian's
# Symbola (fonts-symbola, "free for any use"), a monochrome outline font, with fontTools
# (fonttools). Windows' emoji faces differ from system to system, and a colour-bitmap one that
# Windows' text API cannot measure wrecks every label holding a symbol; the program's own face
# gives the same glyphs everywhere. Sets VANTORY_SYMBOL_FONT_DIR and VANTORY_SYMBOL_FONT (the
# .ttf, named vantory-symbols.ttf).
set(VANTORY_SYMBOL_SOURCE_FONT /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf
    CACHE FILEPATH "The outline font the label symbols are cut from")
if(NOT EXISTS ${VANTORY_SYMBOL_SOURCE_FONT})
  message(FATAL_ERROR "${VANTORY_SYMBOL_SOURCE_FONT} is missing: install fonts-symbola "
                      "(./dev windows installs it) or set VANTORY_SYMBOL_SOURCE_FONT")
endif()

# The first Python that has fontTools: Debian's own, ahead of any other python3 on the PATH.
if(NOT VANTORY_FONTTOOLS_PYTHON)
  find_program(debian_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(path_python python3)
  foreach(candidate IN ITEMS ${debian_python} ${path_python})
    execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE status
                    OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(VANTORY_FONTTOOLS_PYTHON ${candidate} CACHE FILEPATH "A Python with fontTools")
      break()
    endif()
  endforeach()
  if(NOT VANTORY_FONTTOOLS_PYTHON)
    message(FATAL_ERROR "fontTools cuts the label symbols' face: install fonttools "
                        "(./dev windows installs it)")
  endif()
endif()

set(VANTORY_SYMBOL_FONT_DIR ${CMAKE_BINARY_DIR}/symbol-font)
set(VANTORY_SYMBOL_FONT ${VANTORY_SYMBOL_FONT_DIR}/vantory-symbols.ttf)
add_custom_command(
  OUTPUT ${VANTORY_SYMBOL_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTORY_SYMBOL_FONT_DIR}
  COMMAND ${VANTORY_FONTTOOLS_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/symbol_font_subset.py
          ${VANTORY_SYMBOL_SOURCE_FONT} ${VANTORY_SYMBOL_FONT} "Vantory Symbols" 1F4C2 25B6 23F9
  DEPENDS ${VANTORY_SYMBOL_SOURCE_FONT} ${PROJECT_SOURCE_DIR}/cmake/symbol_font_subset.py
  VERBATIM)
