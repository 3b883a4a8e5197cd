# The source's time, in seconds since 1970: SOURCE_DATE_EPOCH when set,
# else the last commit's time, else the zip format's earliest date. A
# release carries it in place of the time it was built.
function(duviradi_source_time source_dir out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT commit_time MATCHES "^[0-9]+$")
    set(commit_time 315532800)  # 1980-01-01, the earliest a zip can say
  endif()
  set(${out} "${commit_time}" PARENT_SCOPE)
endfunction()
