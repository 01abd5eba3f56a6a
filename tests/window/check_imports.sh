#!/usr/bin/env bash
# Works out the oldest Windows the built program runs on, from the two
# things that decide it, and holds the docs to it:
# - the functions it imports, held to the committed list of them, each with
#   the oldest Windows that has it: fails on a function the list lacks or one
#   it lists that the program no longer imports;
# - the subsystem version in its PE header: Windows refuses to load a
#   program whose subsystem version is newer than its own version.
# Prints that Windows, and each page named after the list must say "<that
# Windows> and every later version", so that what the docs promise moves
# with the program.
#
#   check_imports.sh OBJDUMP EXECUTABLE LIST [PAGE...]
#
# LIST holds lines "DLL FUNCTION OLDEST-WINDOWS"; see its head for what the
# versions mean.
set -euo pipefail

objdump=$1
executable=$2
list=$3
pages=("${@:4}")

versions=("Windows 2000" "Windows XP" "Windows XP SP2" "Windows XP SP3" "Windows Vista"
  "Windows 7" "Windows 8" "Windows 8.1" "Windows 10")
# The version each of them reports, the one a subsystem version is held to.
system_versions=(5.0 5.1 5.1 5.1 6.0 6.1 6.2 6.3 10.0)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Each function keyed by "dll function", the DLL in lower case: Windows finds
# DLLs whatever their case, but a function only by its exact name. objdump
# lists each DLL's functions under its "DLL Name:" line, up to an empty line.
declare -A imported=()
while read -r dll function; do
  imported["${dll,,} $function"]="$function from $dll"
done < <("$objdump" -p "$executable" | awk '
  /^[[:space:]]*DLL Name: / { dll = $3; next }
  dll != "" && NF == 0 { dll = ""; next }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print dll, $3 }')
[ "${#imported[@]}" -gt 0 ] || fail "found no imported functions in $executable"

# The list, without comments and empty lines: "DLL FUNCTION VERSION...".
declare -A oldest_windows=() listed=()
while read -r dll function version; do
  key="${dll,,} $function"
  if [ -z "$version" ]; then
    fail "$list: \"$dll $function\" gives no oldest Windows"
  elif [ -n "${oldest_windows[$key]+set}" ]; then
    fail "$list lists $function from $dll twice"
  else
    oldest_windows[$key]=$version
    listed[$key]="$function from $dll"
  fi
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$list")

program=$(basename "$executable")
for key in "${!imported[@]}"; do
  [ -n "${oldest_windows[$key]+set}" ] && continue
  dll=${imported[$key]#* from }
  function=${key#* }
  fail "$program imports ${imported[$key]}, which $list lacks: add a line" \
    "\"$dll $function OLDEST-WINDOWS\" there, with the oldest Windows that Microsoft's" \
    "reference gives for it"
done
for key in "${!oldest_windows[@]}"; do
  [ -n "${imported[$key]+set}" ] ||
    fail "$list lists ${listed[$key]}, which $program no longer imports: remove its line"
done

# The oldest Windows that has every function: the latest of their versions.
# A trailing "?" marks a version recalled, not read in the reference.
latest=-1
unsure=0
for key in "${!oldest_windows[@]}"; do
  version=${oldest_windows[$key]}
  if [ "${version%\?}" != "$version" ]; then
    unsure=$((unsure + 1))
    version=${version%\?}
  fi
  found=-1
  for index in "${!versions[@]}"; do
    if [ "${versions[$index]}" = "$version" ]; then found=$index; fi
  done
  if [ "$found" -lt 0 ]; then
    fail "$list gives ${key#* } the unknown version \"$version\"; known, oldest first:" \
      "$(printf '%s, ' "${versions[@]}" | sed 's/, $//')"
  elif [ "$found" -gt "$latest" ]; then
    latest=$found
  fi
done

# The oldest Windows that loads the program: the first whose version is at
# least the subsystem version. A version major.minor is compared as one
# number, each part being 16 bits in the header.
details=$("$objdump" -p "$executable")
major=$(awk '$1 == "MajorSubsystemVersion" { print $2 }' <<<"$details")
minor=$(awk '$1 == "MinorSubsystemVersion" { print $2 }' <<<"$details")
subsystem=-1
if ! [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]]; then
  fail "objdump -p gives no subsystem version for $executable"
else
  for index in "${!system_versions[@]}"; do
    version=${system_versions[$index]}
    if [ $((${version%.*} * 65536 + ${version#*.})) -ge $((major * 65536 + minor)) ]; then
      subsystem=$index
      break
    fi
  done
  [ "$subsystem" -ge 0 ] ||
    fail "the subsystem version in the PE header, $major.$minor, is newer than any Windows known" \
      "here; known, oldest first: $(printf '%s, ' "${versions[@]}" | sed 's/, $//')"
fi

[ "$failures" -eq 0 ] || exit 1

# The functions that need that Windows, named when they are few.
needing=()
for key in "${!oldest_windows[@]}"; do
  if [ "${oldest_windows[$key]%\?}" = "${versions[$latest]}" ]; then
    needing+=("${key#* }")
  fi
done
if [ "${#needing[@]}" -le 3 ]; then
  needing_text="needed by $(printf '%s\n' "${needing[@]}" | sort | paste -sd, - | sed 's/,/, /g')"
else
  needing_text="needed by ${#needing[@]} of them"
fi
by_dll=$(for entry in "${imported[@]}"; do echo "${entry#* from }"; done | sort -f | uniq -c |
  awk '{ printf "%s%s %d", separator, $2, $1; separator = ", " }')
echo "$program imports the ${#imported[@]} functions of $list ($by_dll)"
echo "The oldest Windows that has them all: ${versions[$latest]} ($needing_text)"
if [ "$unsure" -gt 0 ]; then
  echo "($unsure of the versions are marked \"?\": recalled, not read in the reference)"
fi
echo "The subsystem version in its PE header, $major.$minor, loads on ${versions[$subsystem]}" \
  "(${system_versions[$subsystem]}) and later"
if [ "$subsystem" -gt "$latest" ]; then latest=$subsystem; fi
echo "The oldest Windows it runs on: ${versions[$latest]}"

# A page may wrap the sentence anywhere, so its lines are joined first.
promise="${versions[$latest]} and every later version"
for page in "${pages[@]}"; do
  tr -s '\n ' '  ' <"$page" | grep -qF -- "$promise" ||
    fail "$page does not say \"$promise\": the program now needs ${versions[$latest]}, so" \
      "update what the page says of the Windows it runs on"
done
[ "$failures" -eq 0 ]
