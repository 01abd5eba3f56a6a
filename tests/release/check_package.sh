#!/usr/bin/env bash
# Checks the release package as a user gets it: the checksum file beside the
# zip in sha256sum's format and matching it; the zip holding emboss.exe,
# README.txt and LICENSE.txt in that order, with fixed permissions; the two
# texts with Windows line ends, the licence word for word; and an emboss.exe
# that is, byte for byte, the one this build tested.
#
#   check_package.sh CMAKE ZIP TESTED_EMBOSS_EXE LICENSE
#
# CMAKE lists and unpacks the zip, as it made it with its own library.
# Without a zip it says how to make one and ends with 77 (skipped).
set -euo pipefail

cmake=$1
zip=$2
tested=$3
licence=$4

if [ ! -e "$zip" ]; then
  echo "no release package $zip: cmake --preset release && cmake --build --preset release" \
    "makes it" >&2
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

name=$(basename "$zip")
checksum_file=$zip.sha256
if [ ! -e "$checksum_file" ]; then
  fail "no checksum file $checksum_file"
else
  grep -Eqx "[0-9a-f]{64}  ${name//./\\.}" "$checksum_file" &&
    [ "$(wc -l <"$checksum_file")" -eq 1 ] ||
    fail "the checksum file is not one line 'SHA-256, two spaces, $name': $(cat "$checksum_file")"
  (cd "$(dirname "$zip")" && sha256sum --quiet --check "$name.sha256") ||
    fail "the zip does not match its checksum file"
fi

# Name and permissions of each entry, in the zip's order.
entries=$("$cmake" -E tar tvf "$zip" | awk '{ print $1, $NF }' | paste -sd' ' -)
[ "$entries" = "-rwxr-xr-x emboss.exe -rw-r--r-- README.txt -rw-r--r-- LICENSE.txt" ] ||
  fail "the zip does not hold emboss.exe (rwxr-xr-x), README.txt and LICENSE.txt (rw-r--r--)," \
    "in that order: $entries"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && "$cmake" -E tar xf "$zip")

for text in README.txt LICENSE.txt; do
  # Every line ends in CR LF, and no CR stands anywhere else.
  lines=$(wc -l <"$unpacked/$text")
  crlf=$(grep -c $'\r$' "$unpacked/$text" || true)
  carriage_returns=$(tr -cd '\r' <"$unpacked/$text" | wc -c)
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] && [ "$carriage_returns" -eq "$lines" ] &&
    [ -z "$(tail -c 1 "$unpacked/$text" | tr -d '\n')" ] ||
    fail "$text does not end each of its lines, and only there, in CR LF"
done

sed 's/$/\r/' "$licence" | cmp -s - "$unpacked/LICENSE.txt" ||
  fail "LICENSE.txt is not the licence with Windows line ends"

cmp -s "$tested" "$unpacked/emboss.exe" ||
  fail "the zip's emboss.exe is not the one this build tested ($tested): the package is older" \
    "than the sources, or the release preset builds another way than mingw-i686"

[ "$failures" -eq 0 ] && echo "$zip: checksum, entries, permissions, line ends, the tested emboss.exe"
exit $((failures > 0))
