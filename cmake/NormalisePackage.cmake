# Runs inside CPack once the zips are made: every entry gets the source's
# time, fixed permissions and a fixed order, so that two builds of one
# source in different folders, time zones or umasks give the same bytes.
include(${CPACK_DUVIRADI_SOURCE_DIR}/cmake/SourceTime.cmake)
duviradi_source_time("${CPACK_DUVIRADI_SOURCE_DIR}" source_time)
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${STRIP_NONDETERMINISM}" --type zip --timestamp "${source_time}" "${package}"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(failed)
    message(FATAL_ERROR "normalising ${package} failed:\n${said}")
  endif()
endforeach()
