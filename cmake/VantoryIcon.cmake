# The program's icon is drawn once, as packaging/icon/vantory.svg, and rendered at build time:
# PNGs for the window and for the hicolor icon theme on Linux, and a multi-size .ico for the
# Windows executable. Sets VANTORY_ICON_DIR, VANTORY_ICON_PNGS (one per size in
# VANTORY_ICON_SIZES, named <size>.png) and VANTORY_ICON_ICO.
set(VANTORY_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/icon/vantory.svg)
set(VANTORY_ICON_SIZES 16 24 32 48 64 128 256)
set(VANTORY_ICON_DIR ${CMAKE_BINARY_DIR}/icon)

find_program(VANTORY_RSVG_CONVERT rsvg-convert)
if(NOT VANTORY_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icon: install librsvg2-bin (./dev deps)")
endif()

set(VANTORY_ICON_PNGS "")
foreach(size IN LISTS VANTORY_ICON_SIZES)
  set(png ${VANTORY_ICON_DIR}/${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTORY_ICON_DIR}
    COMMAND ${VANTORY_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${VANTORY_ICON_SVG}
    DEPENDS ${VANTORY_ICON_SVG}
    VERBATIM)
  list(APPEND VANTORY_ICON_PNGS ${png})
endforeach()

if(WIN32)
  find_program(VANTORY_ICOTOOL icotool)
  if(NOT VANTORY_ICOTOOL)
    message(FATAL_ERROR "icotool builds the Windows icon: install icoutils (./dev deps)")
  endif()
  # Explorer picks the size it needs from one file; the largest stays PNG-compressed, as
  # Windows expects of a 256-pixel image.
  set(VANTORY_ICON_ICO ${VANTORY_ICON_DIR}/vantory.ico)
  set(small_pngs ${VANTORY_ICON_PNGS})
  list(REMOVE_ITEM small_pngs ${VANTORY_ICON_DIR}/128.png ${VANTORY_ICON_DIR}/256.png)
  add_custom_command(
    OUTPUT ${VANTORY_ICON_ICO}
    COMMAND ${VANTORY_ICOTOOL} --create --output=${VANTORY_ICON_ICO} ${small_pngs}
            --raw=${VANTORY_ICON_DIR}/256.png
    DEPENDS ${VANTORY_ICON_PNGS}
    VERBATIM)
endif()
