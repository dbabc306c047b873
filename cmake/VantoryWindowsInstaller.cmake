# The files handed to Windows users, built by the target vantory_installer: vantory.exe without
# its symbols, and vantory-setup-x64.exe, an NSIS installer for it (windows/installer.nsi).
# Needs VantoryIcon.cmake and VantoryWindowsResources.cmake first.
find_program(VANTORY_MAKENSIS makensis)
if(NOT VANTORY_MAKENSIS)
  message(FATAL_ERROR "makensis builds the Windows installer: install nsis (./dev deps)")
endif()

# The licences and the notice of what vantory.exe links go beside it, in the zip and in the
# installed folder: LICENSE.txt, NOTICE.txt and licenses/. The texts of the libraries are those of
# the Debian packages whose source the Windows libraries are built from.
set(vantory_license_files
  "${PROJECT_SOURCE_DIR}/LICENSE=LICENSE.txt"
  "${PROJECT_SOURCE_DIR}/windows/NOTICE.txt=NOTICE.txt"
  "/usr/share/doc/qt6-base-dev/copyright=licenses/Qt.txt"
  "/usr/share/doc/libicu-dev/copyright=licenses/ICU.txt"
  "/usr/share/doc/nlohmann-json3-dev/copyright=licenses/nlohmann-json.txt"
  "/usr/share/common-licenses/LGPL-3=licenses/LGPL-3.txt"
  "/usr/share/common-licenses/GPL-3=licenses/GPL-3.txt")
set(VANTORY_LICENSE_OUTPUTS)
foreach(pair IN LISTS vantory_license_files)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "${from} is missing: the Windows release carries it (./dev windows installs it)")
  endif()
  configure_file("${from}" "${CMAKE_BINARY_DIR}/${to}" COPYONLY)
  list(APPEND VANTORY_LICENSE_OUTPUTS "${CMAKE_BINARY_DIR}/${to}")
endforeach()

set(VANTORY_RELEASE_EXE ${CMAKE_BINARY_DIR}/vantory.exe)
set(VANTORY_SETUP_EXE ${CMAKE_BINARY_DIR}/vantory-setup-x64.exe)
add_custom_command(
  OUTPUT ${VANTORY_RELEASE_EXE} ${VANTORY_SETUP_EXE}
  COMMAND ${CMAKE_STRIP} -o ${VANTORY_RELEASE_EXE} $<TARGET_FILE:vantory>
  COMMAND ${VANTORY_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${VANTORY_PUBLISHER}
          -DEXE=${VANTORY_RELEASE_EXE} -DICON=${VANTORY_ICON_ICO} -DOUTFILE=${VANTORY_SETUP_EXE}
          -DLICENSES=${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/windows/installer.nsi
  DEPENDS vantory ${PROJECT_SOURCE_DIR}/windows/installer.nsi ${VANTORY_ICON_ICO}
          ${VANTORY_LICENSE_OUTPUTS}
  VERBATIM)
add_custom_target(vantory_installer DEPENDS ${VANTORY_SETUP_EXE})
