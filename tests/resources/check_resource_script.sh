#!/usr/bin/env bash
# Fails when the resource script is not one Microsoft's resource compiler
# takes as windres does: llvm-rc, which follows rc.exe's grammar, must compile
# it, and the resources it makes must be windres's, byte for byte, but for
# each resource's memory flags (MOVEABLE, PURE, DISCARDABLE), which the two
# compilers set differently and 32-bit Windows ignores.
#
#   check_resource_script.sh LLVM_RC WINDRES SCRIPT WORK_DIRECTORY INCLUDE_DIRECTORY...
set -euo pipefail

llvm_rc=$1
windres=$2
script=$3
work=$4
shift 4
includes=("$@")

mkdir -p "$work"
llvm_res=$work/llvm-rc.res
windres_res=$work/windres.res
rm -f "$llvm_res" "$windres_res"

# Both take -I; llvm-rc takes its options with - as well as rc.exe's /,
# which MSYS2's bash would read as a path. That also makes llvm-rc read an
# absolute path that starts like one of its options (/check/ink.rc as /c) as
# the option, so "--" ends the options before the script.
include_options=()
for directory in "${includes[@]}"; do
  include_options+=(-I "$directory")
done

if ! "$llvm_rc" "${include_options[@]}" -FO "$llvm_res" -- "$script" 2>"$work/llvm-rc.log"; then
  echo "FAILED  llvm-rc, which reads a resource script as rc.exe does, refuses $script:"
  sed 's/^/        /' "$work/llvm-rc.log"
  echo "        windres takes more than rc.exe does: write the script as rc.exe reads it, so that"
  echo "        Visual Studio builds the program too."
  exit 1
fi
"$windres" "${include_options[@]}" -O res -i "$script" -o "$windres_res"

Word() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
Dword() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# A resource's type or name at an offset: a number (0xFFFF, then the number)
# or a string of UTF-16 code units ending in 0. Prints it and its size.
TypeOrName() {
  local file=$1 offset=$2 unit text=""
  if [ "$(Word "$file" "$offset")" = 65535 ]; then
    echo "$(Word "$file" $((offset + 2))) 4"
    return
  fi
  local start=$offset
  while unit=$(Word "$file" "$offset") && [ "$unit" != 0 ]; do
    text+=$(printf '%b' "\\x$(printf %02x $((unit & 0x7F)))")
    offset=$((offset + 2))
  done
  echo "\"$text\" $((offset + 2 - start))"
}

# The resources of a .res file, one line each: where it starts and ends, its
# type, name, language and size. The first entry of every .res file is an
# empty one that only marks the format. Also zeroes each entry's memory
# flags in the file.
Resources() {
  local file=$1 size offset=0
  size=$(stat -c %s "$file")
  while [ "$offset" -lt "$size" ]; do
    local data_size header_size type name type_size flags_at language
    data_size=$(Dword "$file" "$offset")
    header_size=$(Dword "$file" $((offset + 4)))
    read -r type type_size < <(TypeOrName "$file" $((offset + 8)))
    read -r name _ < <(TypeOrName "$file" $((offset + 8 + type_size)))
    flags_at=$((offset + header_size - 12))
    language=$(printf '0x%04x' "$(Word "$file" $((flags_at + 2)))")
    printf '\0\0' | dd of="$file" bs=1 seek="$flags_at" conv=notrunc status=none
    local end=$(((offset + header_size + data_size + 3) / 4 * 4))
    echo "$offset $end type $type, name $name, language $language, $data_size bytes"
    offset=$end
  done
}

llvm_list=$(Resources "$llvm_res")
windres_list=$(Resources "$windres_res")
if [ "$(cut -d' ' -f3- <<<"$llvm_list")" != "$(cut -d' ' -f3- <<<"$windres_list")" ]; then
  echo "FAILED  llvm-rc and windres make different resources of $script."
  echo "        llvm-rc:"
  cut -d' ' -f3- <<<"$llvm_list" | sed 's/^/          /'
  echo "        windres:"
  cut -d' ' -f3- <<<"$windres_list" | sed 's/^/          /'
  echo "        Write the script so that both read it alike."
  exit 1
fi
if difference=$(cmp "$llvm_res" "$windres_res" 2>&1); then
  echo "ok      llvm-rc and windres make the same resources of $script:"
  cut -d' ' -f3- <<<"$llvm_list" | sed 's/^/          /'
  exit 0
fi
# cmp counts bytes from 1.
at=$(($(sed -E 's/.* byte ([0-9]+).*/\1/' <<<"$difference") - 1))
while read -r start end description; do
  if [ "$at" -ge "$start" ] && [ "$at" -lt "$end" ]; then
    echo "FAILED  llvm-rc and windres make the $description differently, from its byte" \
      "$((at - start)) on (of the entry in the .res file)."
    echo "        Write the script so that both read it alike."
  fi
done <<<"$llvm_list"
exit 1
