#!/usr/bin/env bash
# The end-to-end test, and the README's screenshots held to it: runs the test
# program under the emulator, which also saves the window as it opens and
# after the click, then compares those two pictures pixel for pixel (not the
# files) with docs/first-paint.png and docs/embossed.png. Both Windows builds
# compare with the same files, so the 32-bit product and the 64-bit build
# must show the same window.
#
#   run_e2e.sh EMULATOR E2E PROGRAM SOURCE_DIRECTORY WORK_DIRECTORY
#
# Ends with the emulator's 77 (skipped) where the program cannot run here.
set -euo pipefail

emulator=$1
e2e=$2
program=$3
committed=$4/docs
taken=$5

rm -rf "$taken"
mkdir -p "$taken"
status=0
"$emulator" "$e2e" --screenshots "$taken" "$program" || status=$?
[ "$status" -eq 77 ] && exit 77

differing_pictures=0
for name in first-paint embossed; do
  if [ ! -e "$taken/$name.bmp" ]; then
    echo "FAILED  no $name.bmp: the end-to-end run stopped before it was taken"
    status=1
    continue
  fi
  old_size=$(identify -format '%wx%h' "$committed/$name.png")
  new_size=$(identify -format '%wx%h' "$taken/$name.bmp")
  if [ "$old_size" != "$new_size" ]; then
    echo "FAILED  docs/$name.png is $old_size, the window the test saw $new_size"
    differing_pictures=$((differing_pictures + 1))
    continue
  fi
  # compare prints the number of differing pixels on standard error and
  # marks them in red in the difference picture.
  difference=$taken/$name-difference.png
  differing=$(compare -metric AE "$committed/$name.png" "$taken/$name.bmp" "$difference" 2>&1 ||
    true)
  if [ "$differing" != 0 ]; then
    echo "FAILED  docs/$name.png: $differing pixels differ from the window the test saw," \
      "$taken/$name.bmp (marked in $difference)"
    differing_pictures=$((differing_pictures + 1))
  else
    rm -f "$difference"
    echo "ok      docs/$name.png is the window the test saw, pixel for pixel ($new_size)"
  fi
done

if [ "$differing_pictures" -ne 0 ]; then
  echo "The README's screenshots are not what the program shows:" \
    "scripts/screenshots retakes them into docs/"
  status=1
fi
exit "$status"
