# Fails when the program given as PROGRAM needs a GUI library (Qt Gui or
# Widgets, X11, xcb, OpenGL, EGL, Wayland) at run time: the command-line tool
# must run on a server without a desktop.
# Usage: cmake -DPROGRAM=path -P no_gui_libraries.cmake
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n]*(libQt6Gui|libQt6Widgets|libX11|libxcb|libGL|libEGL|libOpenGL|libwayland)[^\n]*" gui "${libraries}")
if(gui)
  string(REPLACE ";" "\n" gui "${gui}")
  message(FATAL_ERROR "${PROGRAM} needs GUI libraries:\n${gui}")
endif()
message(STATUS "${PROGRAM} needs no GUI library")
