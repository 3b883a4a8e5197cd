# Sourced by the screen's test scripts: how they name files to Wine and
# start its programs, without a step that a loaded machine fails now and then.

# The Windows name of an absolute Linux path: Wine shows / as drive Z:
# (tests/support/WinePath.h, the same rule). Named here rather than by
# winepath, which is a Wine program: one more start that can fail.
windows_name() {
  local name="Z:$1"
  printf '%s\n' "${name//\//\\}"
}

# Runs a Windows program and waits for its end; its status is the
# program's. Wine's own start of a program fails now and then under load,
# before a line of the program ran ("ShellExecuteEx failed: Internal
# error.", measured once in 1,500 starts on a loaded core): that start is
# made once more, and says so. Any other failure, or a second, is the
# program's.
run_windows_program() {
  local output status attempt
  for attempt in 1 2; do
    output=$(wine "$@" 2>&1) && status=0 || status=$?
    if [ "$status" != 0 ] && [ "$attempt" = 1 ] && [[ $output == *"ShellExecuteEx failed: Internal error"* ]]; then
      echo "Wine could not start $1 (Internal error): starting it once more" >&2
      continue
    fi
    [ -z "$output" ] || printf '%s\n' "$output"
    return "$status"
  done
}
