# Fails when a text of the sources has no Simplified Chinese translation:
# lupdate reads the sources into a copy of each .ts file, which must then
# hold no unfinished entry, and the file itself none that the sources no
# longer have (update them with: cmake --build build --target update_translations).
# PLURAL_TS_FILE, English, holds the plural forms alone and is checked for them.
# Usage: cmake -DLUPDATE=path -DSOURCE_DIR=dir -DTS_FILES=a.ts;b.ts -DPLURAL_TS_FILE=en.ts -DSOURCES_FILE=list
#              -DWORK_DIR=dir -P translations_complete.cmake
file(STRINGS "${SOURCES_FILE}" sources)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(ts ${TS_FILES} ${PLURAL_TS_FILE})
  set(only)
  if(ts STREQUAL PLURAL_TS_FILE)
    set(only -pluralonly)
  endif()
  get_filename_component(name "${ts}" NAME)
  file(READ "${ts}" original)
  if(original MATCHES "type=\"(vanished|obsolete)\"")
    message(SEND_ERROR "${name} holds texts that the sources no longer have")
  endif()
  file(COPY "${ts}" DESTINATION "${WORK_DIR}")
  execute_process(COMMAND "${LUPDATE}" -silent ${only} -locations none -I "${SOURCE_DIR}" ${sources} -ts "${WORK_DIR}/${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${err}")
  endif()
  file(READ "${WORK_DIR}/${name}" updated)
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished "${updated}")
  if(unfinished)
    string(REGEX REPLACE "[ \n]*<translation type=\"unfinished\"" "" unfinished "${unfinished}")
    string(REPLACE ";" "\n" unfinished "${unfinished}")
    message(SEND_ERROR "${name} has no translation for:\n${unfinished}")
  else()
    message(STATUS "${name}: every text translated")
  endif()
endforeach()
