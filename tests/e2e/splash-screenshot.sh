#!/usr/bin/env bash
# The splash on screen equals the product picture pixel for pixel, at the
# DPI the display is set to (96 by default; 192 shows the 900x600 master).
# The launcher (HeldSplashLauncher.cpp: the shipped one, held at its
# splash) stands with its splash shown and its messages handled until the
# screen has been looked at, so no grab races the splash's time on screen:
# the grab is repeated until it shows the picture, for up to 20 s.
# Usage: splash-screenshot.sh HELD_LAUNCHER_EXE FAKE_IDE_EXE PICTURE [DPI [SAVE_AS]]  (inside a wine session)
set -euo pipefail
# A step that fails ends the script, and says which one.
trap 'echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows-name.sh"
# Wine's programs start as every Windows test does: a start that Wine
# itself fails under load is made once more.
wine_run=$here/../../scripts/wine-run
launcher=$1 fake_ide=$2 picture=$3 dpi=${4:-96} save_as=${5:-}
dir=$(mktemp -d)
restore_dpi() {
  [ "$dpi" = 96 ] || "$wine_run" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null ||
    echo "the screen's DPI could not be set back to 96: the next test sees $dpi" >&2
  touch "$dir/hold/go-1" 2>/dev/null || true
  rm -rf "$dir"
}
trap restore_dpi EXIT
if [ "$dpi" != 96 ]; then
  # Wine reads the screen's DPI from here when a program starts.
  "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi
mkdir -p "$dir/app" "$dir/hold"
cp "$launcher" "$dir/startduviradi.exe"
cp "$fake_ide" "$dir/app/duviradi.exe"
printf '0\n' >"$dir/script.txt"
export FAKEIDE_SCRIPT DUVIRADI_SPLASH_HOLD DUVIRADI_SPLASH_HOLD_ANSWERING=1
FAKEIDE_SCRIPT=$(windows_name "$dir/script.txt")
DUVIRADI_SPLASH_HOLD=$(windows_name "$dir/hold")
read -r width height < <(identify -format '%w %h\n' "$picture")
left=$(((1920 - width) / 2))
top=$(((1080 - height) / 2))
"$wine_run" "$dir/startduviradi.exe" &
launcher_pid=$!
for _ in $(seq 600); do
  [ -e "$dir/hold/shown-1" ] && break
  sleep 0.1
done
[ -e "$dir/hold/shown-1" ] || { echo "the launcher never showed its splash"; exit 1; }
differing=unknown
for _ in $(seq 100); do
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "$dir/shot.png"
  differing=$(compare -metric AE "$dir/shot.png" "$picture" null: 2>&1 || true)
  [ "$differing" = 0 ] && break
  sleep 0.2
done
touch "$dir/hold/go-1"
wait "$launcher_pid"
[ -z "$save_as" ] || cp "$dir/shot.png" "$save_as"
echo "at $dpi DPI, ${width}x${height} at +$left+$top: pixels differing from the picture: $differing"
[ "$differing" = 0 ] || exit 1
