#!/usr/bin/env bash
# Checks what the built program is, as the PE loader will see it: the file
# format, a GUI-subsystem program importing only the system DLLs it is meant
# to, the picture linked as bitmap resource "INK" and a version resource,
# both in US English, and no symbol table: the Release builds that ship are
# stripped. And that its bytes say nothing of when or where it was built: no
# time stamp in the file header or the resource directory, no debug
# directory, none of the given build paths.
#
#   check_executable.sh OBJDUMP EXECUTABLE FORMAT [BUILD_PATH...]
#
# FORMAT is pei-i386 (a PE32 program) or pei-x86-64 (PE32+).
set -euo pipefail

objdump=$1
executable=$2
format=$3
shift 3
build_paths=("$@")

case $format in
  pei-i386) magic=PE32 ;;
  pei-x86-64) magic=PE32+ ;;
  *) echo "unknown format $format" >&2; exit 2 ;;
esac

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

headers=$("$objdump" -f "$executable")
details=$("$objdump" -p "$executable")

grep -q "file format $format\$" <<<"$headers" ||
  fail "file format is not $format: $(grep -o 'file format.*' <<<"$headers")"

grep -Eq "^Magic[[:space:]]+[0-9a-f]+[[:space:]]+\(${magic//+/\\+}\)\$" <<<"$details" ||
  fail "optional header is not $magic: $(grep '^Magic' <<<"$details")"

grep -Eq '^Subsystem[[:space:]]+00000002[[:space:]]' <<<"$details" ||
  fail "subsystem is not Windows GUI (2): $(grep '^Subsystem' <<<"$details")"
# Windows loads a program only from the version of Windows its subsystem
# version names on. emboss_imports holds the product's to what the docs
# promise; for every build it is said here.
subsystem_version=$(awk '$1 == "MajorSubsystemVersion" { major = $2 }
  $1 == "MinorSubsystemVersion" { print major "." $2 }' <<<"$details")

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$details" | tr '[:upper:]' '[:lower:]' | sort -u |
  paste -sd' ' -)
[ "$imports" = "gdi32.dll kernel32.dll msvcrt.dll user32.dll" ] ||
  fail "imports are not exactly GDI32, KERNEL32, msvcrt, USER32: $imports"

# The resource directory, one line per leaf: type, name or ID, language, size.
# Its three levels are told apart by their indentation.
resources=$(sed -n '/Resource Directory section:/,/String table starts/p' <<<"$details" | awk '
  /Entry:|Leaf:/ {
    depth = index($0, $2)
    if ($2 == "Leaf:") { size = $6; sub(/,$/, "", size); print type, name, language, size; next }
    if ($3 == "name:") { match($0, /\]: [^,]+/); key = substr($0, RSTART + 3, RLENGTH - 3) }
    else { key = $4; sub(/,$/, "", key) }
    if (!(depth in level)) level[depth] = ++levels
    if (level[depth] == 1) type = key
    else if (level[depth] == 2) name = key
    else language = key
  }')

# The resource holds the bitmap file without its 14-byte file header.
bitmap=$(dirname "$0")/../../resources/ink.bmp
ink_bytes=$(($(wc -c <"$bitmap") - 14))
grep -qx "0x000002 INK 0x000409 $(printf '0x%06x' "$ink_bytes")" <<<"$resources" ||
  fail "no bitmap resource INK, language 0x409, of $ink_bytes bytes ($bitmap without its file header); resources: $resources"

grep -q '^0x000010 0x000001 0x000409 ' <<<"$resources" ||
  fail "no version resource (type 16, ID 1, language 0x409); resources: $resources"

# The file header's TimeDateStamp, 8 bytes into the header that the DOS
# header's offset 60 points to; objdump would print it as a local time.
header=$(od -An -tu4 -j60 -N4 "$executable" | tr -d ' ')
stamp=$(od -An -tx4 -j$((header + 8)) -N4 "$executable" | tr -d ' ')
[ "$stamp" = 00000000 ] || fail "the file header carries the link time stamp 0x$stamp"

stamped_tables=$(sed -n '/Resource Directory section:/,/String table starts/p' <<<"$details" |
  grep -o 'Time: [0-9a-f]*' | grep -v 'Time: 00000000' || true)
[ -z "$stamped_tables" ] || fail "the resource directory carries time stamps: $stamped_tables"

grep -Eq '^Entry 6 0+ 0+ Debug Directory' <<<"$details" ||
  fail "the program has a debug directory: $(grep '^Entry 6 ' <<<"$details")"

for path in "${build_paths[@]}"; do
  if grep -aqF -- "$path" "$executable"; then
    fail "the program contains the build path $path"
  fi
done

"$objdump" -t "$executable" | grep -q '^no symbols$' ||
  fail "the program carries a symbol table; Release builds link with -s"

[ "$failures" -eq 0 ] &&
  echo "$executable: $format $magic, GUI (subsystem version $subsystem_version), imports" \
    "$imports, resources INK and version," \
    "stripped, no time stamp, no build path"
exit $((failures > 0))
