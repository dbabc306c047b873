# Runs one widget test program with its Qt Test report written to a file, then prints the
# report, so the test log names every failing function and its reason. On Windows, QTest sends
# a report meant for the console to the debugger instead when the process has no console
# window, which is the case under wine and in CI.
# cmake -DPROGRAM=... -DREPORT=... [-DEMULATOR=wine] [-DARGUMENTS=-platform;windows]
#   -P run_with_report.cmake
file(REMOVE ${REPORT})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGUMENTS} -o ${REPORT},txt RESULT_VARIABLE status)
if(EXISTS ${REPORT})
  file(READ ${REPORT} report)
  message("${report}")
else()
  message("${PROGRAM} wrote no report")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
