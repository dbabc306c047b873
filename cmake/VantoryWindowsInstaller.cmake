# The files handed to Windows users, built by the target vantory_installer: vantory.exe without
# its symbols, and vantory-setup-x64.exe, an NSIS installer for it (windows/installer.nsi).
# Needs VantoryIcon.cmake and VantoryWindowsResources.cmake first.
find_program(VANTORY_MAKENSIS makensis)
if(NOT VANTORY_MAKENSIS)
  message(FATAL_ERROR "makensis builds the Windows installer: install nsis (./dev deps)")
endif()

set(VANTORY_RELEASE_EXE ${CMAKE_BINARY_DIR}/vantory.exe)
set(VANTORY_SETUP_EXE ${CMAKE_BINARY_DIR}/vantory-setup-x64.exe)
add_custom_command(
  OUTPUT ${VANTORY_RELEASE_EXE} ${VANTORY_SETUP_EXE}
  COMMAND ${CMAKE_STRIP} -o ${VANTORY_RELEASE_EXE} $<TARGET_FILE:vantory>
  COMMAND ${VANTORY_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${VANTORY_PUBLISHER}
          -DEXE=${VANTORY_RELEASE_EXE} -DICON=${VANTORY_ICON_ICO} -DOUTFILE=${VANTORY_SETUP_EXE}
          ${PROJECT_SOURCE_DIR}/windows/installer.nsi
  DEPENDS vantory ${PROJECT_SOURCE_DIR}/windows/installer.nsi ${VANTORY_ICON_ICO}
  VERBATIM)
add_custom_target(vantory_installer DEPENDS ${VANTORY_SETUP_EXE})
