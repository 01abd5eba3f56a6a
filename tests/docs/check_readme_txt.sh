#!/usr/bin/env bash
# Fails when the zip's README.txt and README.md tell a Windows user different
# things. A user with only the zip reads cmake/release/README.txt; everyone
# else reads README.md, whose first paragraphs and "On Windows" section tell
# the same facts. So the two are held together:
# - every text in double quotes (a label the user sees: the button, the
#   warning's title, its choices) stands in double quotes in both, but
#   README.txt's names of its own sections;
# - every code span of README.md's part (a command, a file name) stands in
#   README.txt, the zip's name written as README.txt writes it;
# - each fact of SHARED below stands in both, in the same words (anywhere in
#   README.md);
# - the zip's name, wherever README.md and the release's page write it, is
#   the one the build gives it;
# - each fact of RELEASED below, which the release's page tells and a user
#   with only the zip must have, stands in README.txt in the same words.
# Which Windows the program runs on is held by emboss_imports instead.
#
#   check_readme_txt.sh SOURCE_DIRECTORY
set -euo pipefail

source=$1
markdown=README.md
text=cmake/release/README.txt

# The facts both tell in words, each as the words both use.
SHARED=(
  "a picture, a copy of it, and a button"
  "A click replaces the copy with an embossed version of the picture"
  "lower-right neighbour"
  "edges look raised"
  "installs nothing"
  "no administrator rights"
  "To remove it, delete the folder"
  "Windows 7 and later"
  "Windows 8.1 and later"
  "reads and writes no files and no settings"
  "is not signed"
  "the first word of the .sha256 file"
  "upper or lower case"
  "MIT"
)

# The facts of docs/release.md that README.txt tells too, in its words.
RELEASED=(
  "under Wine on Linux, not on Windows itself"
  "Built with the same tools, the same commit gives the same bytes"
)

# README.md's part for a Windows user: what comes before its first section,
# and its section "On Windows". Markdown is taken out: a code span keeps its
# text, a link its words.
part=$(awk '/^## / { sections = 1; own = ($0 == "## On Windows"); next } !sections || own' \
  "$source/$markdown")
if ! grep -q '^## On Windows$' "$source/$markdown"; then
  echo "FAILED  $markdown has no section \"On Windows\", which this check holds to $text"
  exit 1
fi
Flat() { tr '\n' ' ' | sed -E 's/[[:space:]]+/ /g'; }
Plain() { sed -E 's/\[([^]]*)\]\([^)]*\)/\1/g; s/`//g' | Flat; }
plain_part=$(Plain <<<"$part")
plain_markdown=$(Plain <"$source/$markdown")
# README.txt as one line, and the names of its sections: each a line
# underlined with "=" or "-".
plain_text=$(Flat <"$source/$text")
sections=$(awk 'NR > 1 && /^(=+|-+)$/ { print previous } { previous = $0 }' "$source/$text")

failures=0
fail() {
  echo "FAILED  $*"
  failures=$((failures + 1))
}

Quoted() { grep -oE '"[^"]+"' | sort -u; }
while read -r quoted; do
  [ -n "$quoted" ] || continue
  grep -qF -- "$quoted" <<<"$plain_text" ||
    fail "$markdown says $quoted, which $text does not: a user sees the same words either way"
done < <(Quoted <<<"$plain_part")
while read -r quoted; do
  [ -n "$quoted" ] || continue
  grep -qxF -- "${quoted//\"/}" <<<"$sections" && continue
  grep -qF -- "$quoted" <<<"$plain_part" ||
    fail "$text says $quoted, which $markdown does not: a user sees the same words either way"
done < <(Quoted <<<"$plain_text")

# The zip's name as the build makes it, "<version>" for the version: README.md
# writes it so, or as "<zip>", README.txt with the name the build puts in.
built=$(sed -nE 's/^set\(EMBOSS_PACKAGE_NAME (.*)\)$/\1/p' "$source/cmake/release/package.cmake")
named=${built//'${EMBOSS_VERSION}'/<version>}
for page in "$markdown" docs/release.md; do
  while read -r name; do
    [[ $name == "$named".* ]] ||
      fail "$page names the zip $name, where the build names it $named.zip"
  done < <(grep -oE 'emboss-sample-[^ `]*' "$source/$page" | sort -u)
done
while read -r span; do
  [ -n "$span" ] || continue
  span=${span//\`/}
  wanted=${span//"$named"/@EMBOSS_PACKAGE_NAME@}
  wanted=${wanted//<zip>/@EMBOSS_PACKAGE_NAME@.zip}
  grep -qF -- "$wanted" <<<"$plain_text" ||
    fail "$markdown gives \`$span\`, which $text does not give as \"$wanted\""
done < <(Flat <<<"$part" | grep -oE '`[^`]+`' | sort -u)

for fact in "${SHARED[@]}"; do
  in_markdown=0
  in_text=0
  grep -qF -- "$fact" <<<"$plain_markdown" && in_markdown=1
  grep -qF -- "$fact" <<<"$plain_text" && in_text=1
  if [ $in_markdown -ne $in_text ]; then
    [ $in_markdown -eq 1 ] && has=$markdown lacks=$text || has=$text lacks=$markdown
    fail "$has says \"$fact\", and $lacks does not: tell the fact in the same words in" \
      "both, or, if neither tells it, take it out of SHARED in tests/docs/check_readme_txt.sh"
  elif [ $in_markdown -eq 0 ]; then
    fail "neither $markdown nor $text says \"$fact\": tell it in the same words in both, or take" \
      "it out of SHARED in tests/docs/check_readme_txt.sh"
  fi
done

plain_release=$(Plain <"$source/docs/release.md")
for fact in "${RELEASED[@]}"; do
  grep -qF -- "$fact" <<<"$plain_release" ||
    fail "docs/release.md no longer says \"$fact\": tell it there, or take it out of RELEASED" \
      "in tests/docs/check_readme_txt.sh"
  grep -qF -- "$fact" <<<"$plain_text" ||
    fail "$text does not say \"$fact\", as docs/release.md does: a user with only the zip" \
      "reads it there"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures difference(s) in what $markdown, $text and docs/release.md tell a Windows user"
  exit 1
fi
echo "ok      $markdown and $text tell a Windows user the same"
