# Fails when the program given as PROGRAM loads PostgreSQL's client library
# (libpq) at start, itself or through another library: it is loaded when a
# server is first reached (platform/data/postgres/LibPq.cpp), so that a
# ledger file's start pays for none of its libraries.
# Usage: cmake -DPROGRAM=path -P no_server_library.cmake
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n]*libpq[^\n]*" server "${libraries}")
if(server)
  string(REPLACE ";" "\n" server "${server}")
  message(FATAL_ERROR "${PROGRAM} loads libpq at start:\n${server}")
endif()
message(STATUS "${PROGRAM} loads libpq only when it reaches a server")
