# Sourced by the screen's test scripts. The Windows name of an absolute
# Linux path: Wine shows / as drive Z: (tests/support/WinePath.h, the same
# rule). Named here rather than by winepath, which is a Wine program: one
# more start that a loaded machine can fail.
windows_name() {
  local name="Z:$1"
  printf '%s\n' "${name//\//\\}"
}
