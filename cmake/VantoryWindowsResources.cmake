# Compiles the executable's icon, version and application manifest (windows/vantory.rc.in and
# windows/vantory.exe.manifest.in) into a Windows target. Needs VantoryIcon.cmake first.
set(VANTORY_PUBLISHER "The Vantory developers")

function(vantory_windows_resources target)
  set(VANTORY_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/vantory.exe.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/vantory.rc)
  configure_file(${PROJECT_SOURCE_DIR}/windows/vantory.exe.manifest.in ${VANTORY_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/windows/vantory.rc.in ${rc} @ONLY)
  # windres reports no dependencies of its own: the icon and manifest are named here.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              "${VANTORY_ICON_ICO};${VANTORY_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
