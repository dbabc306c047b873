# The AppStream metadata that software centres read: packaging/vantory.metainfo.xml.in with the
# project's web address and the screenshot added when they are given. The project has no web
# address of its own yet, and the metadata names none rather than one that is not real.
# Sets VANTORY_METAINFO, the file to install.
set(VANTORY_HOMEPAGE "" CACHE STRING "The project's web address, named in the AppStream metadata")
set(VANTORY_SCREENSHOT_URL "" CACHE STRING
    "The web address of docs/screenshot.png, shown by software centres")

set(VANTORY_METAINFO_WEB "")
if(VANTORY_HOMEPAGE)
  string(APPEND VANTORY_METAINFO_WEB "  <url type=\"homepage\">${VANTORY_HOMEPAGE}</url>\n")
endif()
if(VANTORY_SCREENSHOT_URL)
  string(APPEND VANTORY_METAINFO_WEB
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The File and Scan screen after a scan</caption>\n"
         "      <image>${VANTORY_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()

set(VANTORY_METAINFO ${CMAKE_BINARY_DIR}/vantory.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vantory.metainfo.xml.in ${VANTORY_METAINFO} @ONLY)
