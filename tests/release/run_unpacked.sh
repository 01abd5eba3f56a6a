#!/usr/bin/env bash
# Unpacks the release zip into a fresh folder, as a user would, and runs a
# test program on the emboss.exe found there: the program gets the unpacked
# emboss.exe as its last argument and runs under the emulator, whose exit
# code is passed through (77: cannot run here, skipped).
#
#   run_unpacked.sh CMAKE ZIP FOLDER EMULATOR PROGRAM [ARGS...]
#
# CMAKE unpacks the zip.
# Without a zip it says how to make one and ends with 77 (skipped).
set -euo pipefail

cmake=$1
zip=$2
folder=$3
emulator=$4
shift 4

if [ ! -e "$zip" ]; then
  echo "no release package $zip: cmake --preset release && cmake --build --preset release" \
    "makes it" >&2
  exit 77
fi

rm -rf "$folder"
mkdir -p "$folder"
(cd "$folder" && "$cmake" -E tar xf "$zip")
exec "$emulator" "$@" "$folder/emboss.exe"
