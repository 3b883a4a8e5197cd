# Fails when a source or header includes a file through "../": such an
# include reaches past the include root that keeps each layer to itself.
# Usage: cmake -DSOURCE_DIR=<tree> -P CheckIncludes.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/base/*.[ch]* ${SOURCE_DIR}/platform/*.[ch]* ${SOURCE_DIR}/config/*.[ch]*
     ${SOURCE_DIR}/cmdline/*.[ch]* ${SOURCE_DIR}/splash/*.[ch]* ${SOURCE_DIR}/launcher/*.[ch]*)
set(climbing)
foreach(source ${sources})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line ${lines})
    list(APPEND climbing "${source}: ${line}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n  " report)
  message(FATAL_ERROR "Includes that climb out of their folder:\n  ${report}")
endif()
