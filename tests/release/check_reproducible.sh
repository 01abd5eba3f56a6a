#!/usr/bin/env bash
# Builds the release twice from one commit, with `cmake --preset release` and
# `cmake --build --preset release`, and compares the bytes of the zips and of
# their checksum files.
# The two builds differ in all that must not matter: the folder (its path, the
# length of the path, and a space in it, as under C:/Users/<a name>), the time
# they run at, the time zone, the umask and the locale. The zip's entries must also carry the commit's time, as the
# MS-DOS time in UTC that Windows shows.
#
#   tests/release/check_reproducible.sh [COMMIT]     (default: HEAD)
#
# Each build is in a clone of this repository in build/reproducible/, so
# changes not committed are not part of it. The clones are removed when the
# bytes agree and kept for a look when they do not.
set -euo pipefail
cd "$(dirname "$0")/../.."

commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
commit_time=$(git log -1 --format=%ct "$commit")
if [ -z "${1:-}" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "check_reproducible: changes not committed are not built; the builds are of $commit"
fi

work=$PWD/build/reproducible
first=$work/1
second="$work/second build in a folder with a longer path"
rm -rf "$work"
mkdir -p "$work"

# Build FOLDER TZ UMASK LOCALE: clones the commit into FOLDER and builds the
# release there, with SOURCE_DATE_EPOCH unset so the commit's time is used.
Build() {
  local folder=$1
  git clone --quiet --shared --no-checkout . "$folder"
  git -C "$folder" checkout --quiet --detach "$commit"
  echo "check_reproducible: building the release in $folder (TZ=$2, umask $3, LC_ALL=$4)"
  if ! (cd "$folder" && umask "$3" && unset SOURCE_DATE_EPOCH && export TZ="$2" LC_ALL="$4" &&
    cmake --preset release && cmake --build --preset release) >"$folder.log" 2>&1; then
    echo "FAIL: the release build in $folder failed; the end of $folder.log:" >&2
    tail -n 30 "$folder.log" >&2
    exit 1
  fi
}

Build "$first" UTC0 022 C
Build "$second" '<+14>-14' 077 C.UTF-8

packages=("$first"/build/release/emboss-sample-*-win32.zip)
if [ ${#packages[@]} -ne 1 ] || [ ! -e "${packages[0]}" ]; then
  echo "FAIL: no single emboss-sample-*-win32.zip in $first/build/release" >&2
  exit 1
fi
name=$(basename "${packages[0]}")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for file in "$name" "$name.sha256"; do
  if ! cmp -s "$first/build/release/$file" "$second/build/release/$file"; then
    fail "the two builds give different bytes for $file"
  fi
done

# Where the zips differ, which of their files do.
if ! cmp -s "$first/build/release/$name" "$second/build/release/$name"; then
  for build in "$first" "$second"; do
    mkdir -p "$build.unpacked"
    (cd "$build.unpacked" && cmake -E tar xf "$build/build/release/$name")
  done
  same_files=true
  for entry in emboss.exe README.txt LICENSE.txt; do
    if ! cmp -s "$first.unpacked/$entry" "$second.unpacked/$entry"; then
      same_files=false
      echo "  $entry differs: $(cmp "$first.unpacked/$entry" "$second.unpacked/$entry" || true)" >&2
    fi
  done
  if $same_files; then
    echo "  the files in them are the same: the zips' own records differ (times, order," \
      "permissions)" >&2
  fi
fi

# Reads a little-endian number of WIDTH bytes at OFFSET in FILE.
Number() {
  od -An -tu"$3" -j"$2" -N"$3" --endian=little "$1" | tr -d ' '
}

# The MS-DOS time of each entry, from the zip's central directory (the zip
# has no comment, so its end record is its last 22 bytes): the commit's time
# in UTC, to the two seconds that format keeps.
zip=$first/build/release/$name
expected=$(date -u -d "@$((commit_time / 2 * 2))" '+%Y-%m-%d %H:%M:%S')
end=$(($(stat -c %s "$zip") - 22))
entries=$(Number "$zip" $((end + 10)) 2)
offset=$(Number "$zip" $((end + 16)) 4)
for ((entry = 0; entry < entries; entry++)); do
  time=$(Number "$zip" $((offset + 12)) 2)
  day=$(Number "$zip" $((offset + 14)) 2)
  name_length=$(Number "$zip" $((offset + 28)) 2)
  entry_name=$(dd if="$zip" bs=1 skip=$((offset + 46)) count="$name_length" status=none)
  shown=$(printf '%04d-%02d-%02d %02d:%02d:%02d' $(((day >> 9) + 1980)) $(((day >> 5) & 15)) \
    $((day & 31)) $((time >> 11)) $(((time >> 5) & 63)) $(((time & 31) * 2)))
  [ "$shown" = "$expected" ] ||
    fail "$entry_name is dated $shown; the commit's time is $expected UTC"
  offset=$((offset + 46 + name_length + $(Number "$zip" $((offset + 30)) 2) +
    $(Number "$zip" $((offset + 32)) 2)))
done

if [ "$failures" -ne 0 ]; then
  echo "check_reproducible: the builds are kept in $work" >&2
  exit 1
fi
checksum=$(cat "$first/build/release/$name.sha256")
rm -rf "$work"
echo "check_reproducible: two builds of $commit give the same bytes: $checksum"
