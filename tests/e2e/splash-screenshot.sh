#!/usr/bin/env bash
# The splash on screen equals the product picture pixel for pixel, at the
# DPI the display is set to (96 by default; 192 shows the 900x600 master).
# Usage: splash-screenshot.sh LAUNCHER_EXE FAKE_IDE_EXE PICTURE [DPI [SAVE_AS]]  (inside a wine session)
set -euo pipefail
launcher=$1 fake_ide=$2 picture=$3 dpi=${4:-96} save_as=${5:-}
dir=$(mktemp -d)
restore_dpi() {
  [ "$dpi" = 96 ] || wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap restore_dpi EXIT
if [ "$dpi" != 96 ]; then
  # Wine reads the screen's DPI from here when a program starts.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
mkdir -p "$dir/app"
cp "$launcher" "$dir/"
cp "$fake_ide" "$dir/app/duviradi.exe"
printf '0 sleep 3000\n' >"$dir/script.txt"
export FAKEIDE_SCRIPT
FAKEIDE_SCRIPT=$(winepath -w "$dir/script.txt" 2>/dev/null)
read -r width height < <(identify -format '%w %h\n' "$picture")
left=$(((1920 - width) / 2))
top=$(((1080 - height) / 2))
wine "$dir/startduviradi.exe" &
launcher_pid=$!
# The splash stands from start-up until 2 s after the IDE started; the
# emulated 32-bit program on a busy machine takes well over a second to
# show it, so wait for its window (named after the IDE) rather than a time.
timeout 20 xdotool search --sync --onlyvisible --name '^Ferra IDE$' >/dev/null
sleep 0.3
import -window root -crop "${width}x${height}+${left}+${top}" +repage "$dir/shot.png"
wait "$launcher_pid"
[ -z "$save_as" ] || cp "$dir/shot.png" "$save_as"
differing=$(compare -metric AE "$dir/shot.png" "$picture" null: 2>&1 || true)
echo "at $dpi DPI, ${width}x${height} at +$left+$top: pixels differing from the picture: $differing"
[ "$differing" = 0 ]
