#!/usr/bin/env bash
# The splash on screen equals the product picture pixel for pixel.
# Usage: splash-screenshot.sh LAUNCHER_EXE FAKE_IDE_EXE PICTURE  (inside a wine session)
set -euo pipefail
launcher=$1 fake_ide=$2 picture=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/app"
cp "$launcher" "$dir/"
cp "$fake_ide" "$dir/app/duviradi.exe"
printf '0 sleep 3000\n' >"$dir/script.txt"
export FAKEIDE_SCRIPT
FAKEIDE_SCRIPT=$(winepath -w "$dir/script.txt" 2>/dev/null)
wine "$dir/startduviradi.exe" &
launcher_pid=$!
# The splash stands from start-up until 2 s after the IDE started.
sleep 1.5
import -window root -crop 450x300+735+390 +repage "$dir/shot.png"
wait "$launcher_pid"
differing=$(compare -metric AE "$dir/shot.png" "$picture" null: 2>&1 || true)
echo "pixels differing from the picture: $differing"
[ "$differing" = 0 ]
