#!/usr/bin/env bash
# Holds the version to what a build of this commit is. Between releases it
# is the next release's number with a suffix (-dev), that number has no
# section in the CHANGELOG yet, and the CHANGELOG's first section is
# "Unreleased". A release is the number alone, on a commit tagged
# v<number>, and the CHANGELOG's first section is that release's.
# docs/release.md says how a release is cut.
#
#   check_version.sh SOURCE_DIRECTORY NUMBER [SUFFIX]
set -euo pipefail

source=$1
number=$2
suffix=${3:-}
changelog=$source/CHANGELOG.md

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

first=$(sed -n 's/^## //p' "$changelog" | head -n 1)
if [ -n "$suffix" ]; then
  [ "$first" = Unreleased ] ||
    fail "the version $number$suffix is no release, so the first section of CHANGELOG.md is" \
      "\"## Unreleased\", not \"## $first\""
  if grep -q "^## $number " "$changelog"; then
    fail "$number is released already, as CHANGELOG.md says: between releases the top" \
      "CMakeLists.txt names the next release's number (docs/release.md)"
  fi
else
  [[ $first == "$number ("*")" ]] ||
    fail "the version $number is a release, so the first section of CHANGELOG.md is" \
      "\"## $number (its date)\", not \"## $first\""
  if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    echo "not a git checkout: the release's tag is not checked"
  elif [ "$(git -C "$source" rev-parse --is-shallow-repository)" = true ]; then
    echo "a shallow clone, which may lack tags: the release's tag is not checked"
  elif ! git -C "$source" tag --points-at HEAD | grep -qx "v$number"; then
    fail "the version $number names a release, but this commit is not tagged v$number: put the" \
      "suffix -dev back in the top CMakeLists.txt, or cut the release as docs/release.md says"
  fi
fi

[ "$failures" -eq 0 ] && echo "version $number$suffix: CHANGELOG.md's first section \"$first\""
exit $((failures > 0))
