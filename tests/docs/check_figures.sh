#!/usr/bin/env bash
# Fails when a committed figure of the guide is not what the figure tool
# draws now: draws them all afresh and compares the pixels, not the files,
# so another PNG encoder cannot make a difference.
#
#   check_figures.sh MAKE_FIGURES SOURCE_DIRECTORY WORK_DIRECTORY
set -euo pipefail
shopt -s nullglob

make_figures=$1
source=$2
fresh=$3/figures
committed=$source/docs/figures

rm -rf "$fresh"
mkdir -p "$fresh"
if ! "$make_figures" "$source/resources/ink.bmp" "$fresh"; then
  echo "FAILED  the figure tool drew nothing: its message above says what no longer holds"
  exit 1
fi

failures=0
for figure in "$committed"/*.png "$fresh"/*.png; do
  name=$(basename "$figure")
  [ -e "$committed/$name" ] || { echo "FAILED  $name is drawn but not committed"; failures=$((failures + 1)); continue; }
  [ -e "$fresh/$name" ] || { echo "FAILED  $name is committed but no longer drawn"; failures=$((failures + 1)); continue; }
  [ "$figure" = "$committed/$name" ] || continue
  old_size=$(identify -format '%wx%h' "$committed/$name")
  new_size=$(identify -format '%wx%h' "$fresh/$name")
  if [ "$old_size" != "$new_size" ]; then
    echo "FAILED  $name: committed $old_size, drawn now $new_size"
    failures=$((failures + 1))
    continue
  fi
  # compare prints the number of differing pixels on standard error.
  differing=$(compare -metric AE "$committed/$name" "$fresh/$name" null: 2>&1 || true)
  if [ "$differing" != "0" ]; then
    echo "FAILED  $name: $differing pixels differ from what is drawn now"
    failures=$((failures + 1))
  else
    echo "ok      $name ($new_size)"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures figure(s) drifted: run scripts/figures and commit docs/figures"
  exit 1
fi
