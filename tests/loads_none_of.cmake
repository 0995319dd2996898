# Fails when the program given as PROGRAM loads, at start, itself or through
# another library, a library whose name matches LIBRARIES (a regular
# expression); WHY says why it must not.
# Usage: cmake -DPROGRAM=path -DLIBRARIES=regex -DWHY=text -P loads_none_of.cmake
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n]*(${LIBRARIES})[^\n]*" loaded "${libraries}")
if(loaded)
  string(REPLACE ";" "\n" loaded "${loaded}")
  message(FATAL_ERROR "${PROGRAM} loads at start what ${WHY}:\n${loaded}")
endif()
message(STATUS "${PROGRAM} loads none of ${LIBRARIES} at start")
