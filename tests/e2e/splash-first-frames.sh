#!/usr/bin/env bash
# The splash is never on screen without its picture: the launcher starts
# RUNS times, its IDE asking for one restart, and at each of the splash's
# two appearances the launcher stops right after showing it, before it
# handles another message, while a native watcher compares the screen with
# the picture, pixel for pixel (tests/e2e/first-frames.cpp hold, and
# HeldSplashLauncher.cpp, the launcher built to stop there).
# Usage: splash-first-frames.sh HELD_LAUNCHER_EXE FAKE_IDE_EXE PICTURE [RUNS]  (inside a wine session)
set -euo pipefail
# A step that fails ends the script, and says which one.
trap 'echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows-name.sh"
# Wine's programs start as every Windows test does: a start that Wine
# itself fails under load is made once more.
wine_run=$here/../../scripts/wine-run
launcher=$1 fake_ide=$2 picture=$3 runs=${4:-8}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The watcher speaks to the X server itself, so it is a program of this
# machine: built here, from its one source, in a second.
g++ -std=c++20 -O2 -o "$dir/first-frames" "$here/first-frames.cpp" -lX11
convert "$picture" ppm:"$dir/picture.ppm"
mkdir -p "$dir/app"
cp "$launcher" "$dir/startduviradi.exe"
cp "$fake_ide" "$dir/app/duviradi.exe"
# The first run outlives the splash's 2 s, so the restart shows it anew.
printf '99 sleep 2500\n0\n' >"$dir/script.txt"
export FAKEIDE_SCRIPT DUVIRADI_SPLASH_HOLD
FAKEIDE_SCRIPT=$(windows_name "$dir/script.txt")

failed=0
for run in $(seq "$runs"); do
  hold=$dir/hold-$run
  mkdir "$hold"
  DUVIRADI_SPLASH_HOLD=$(windows_name "$hold")
  # The stand-in counts its runs in its record: a new one for each start.
  FAKEIDE_RECORD=$(windows_name "$dir/record-$run.txt")
  export FAKEIDE_RECORD
  coproc watcher { "$dir/first-frames" hold "Ferra IDE" "$dir/picture.ppm" 2 40000 "$hold"; }
  watcher_pid=$watcher_PID
  read -r ready <&"${watcher[0]}"
  [ "$ready" = ready ]
  "$wine_run" "$dir/startduviradi.exe" &
  launcher_pid=$!
  seen=$(cat <&"${watcher[0]}") || true
  wait "$watcher_pid" && status=0 || status=$?
  wait "$launcher_pid" || true
  echo "run $run:"
  echo "$seen" | sed 's/^/  /'
  [ "$status" = 0 ] || failed=$((failed + 1))
done
echo "runs whose splash showed anything but its picture: $failed of $runs"
[ "$failed" = 0 ] || exit 1
