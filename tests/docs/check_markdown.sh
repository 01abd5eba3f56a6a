#!/usr/bin/env bash
# Fails when the project's Markdown breaks its house style, as the linter
# pinned in tools/lint checks it with .markdownlint-cli2.jsonc: the pages at
# the top (README, CHANGELOG, CONTRIBUTING) and every page under docs/.
#
#   check_markdown.sh          lints the pages
#   check_markdown.sh --fix    lints them, fixing first what the linter can
#   check_markdown.sh --rules  checks the rewrap rules on rewrapped.md: each
#                              line that ends in "<!-- expect RULE -->" draws
#                              RULE, and no other line draws any rule
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
linter=tools/lint/node_modules/.bin/markdownlint-cli2
if [ ! -x "$linter" ]; then
  echo "FAILED  the Markdown linter is not installed ($linter): run scripts/setup"
  exit 1
fi

# "FILE:LINE RULE" for each problem the linter reports, the rule by its first
# name (MD032, not MD032/blanks-around-lists).
Problems() {
  sed -nE 's,^([^ :]+):([0-9]+)(:[0-9]+)? ([^ /]+).*,\1:\2 \4,p'
}

status=0
if [ "${1:-}" = --rules ]; then
  fixture=tests/docs/rewrapped.md
  expected=$(grep -n -oE '<!-- expect [A-Za-z0-9-]+ -->' "$fixture" |
    sed -E "s,^([0-9]+):<!-- expect ([^ ]+) -->,$fixture:\1 \2," | sort)
  output=$("$linter" --no-globs "$fixture" 2>&1) || status=$?
  drawn=$(echo "$output" | Problems | sort)
  failures=0
  while read -r place rule; do
    echo "FAILED  $place: expected $rule, which the linter did not report"
    failures=$((failures + 1))
  done < <(comm -23 <(echo "$expected") <(echo "$drawn") | sort -V | grep . || true)
  while read -r place rule; do
    echo "FAILED  $place: the linter reported $rule, which the fixture does not expect"
    failures=$((failures + 1))
  done < <(comm -13 <(echo "$expected") <(echo "$drawn") | sort -V | grep . || true)
  if [ "$failures" -gt 0 ]; then
    echo "        The linter said:"
    while IFS= read -r line; do echo "          $line"; done <<<"$output"
  fi
  echo "$(echo "$expected" | grep -c .) expected problem(s) in $fixture, $failures wrong"
  [ "$failures" -eq 0 ]
  exit
fi

output=$("$linter" "$@" 2>&1) || status=$?
echo "$output"
if [ "$status" -ne 0 ]; then
  echo
  echo "FAILED  $(echo "$output" | Problems | grep -c .) problem(s) in the Markdown, each above as"
  echo "        FILE:LINE RULE. Run tests/docs/check_markdown.sh --fix to fix what the linter"
  echo "        can (blank lines, list markers and indents, among others); it does not rewrap,"
  echo "        so wrap long lines at 100 columns by hand. The rules MDnnn are explained in"
  echo "        tools/lint/node_modules/markdownlint/doc/mdnnn.md, the others in"
  echo "        tools/lint/rewrap-rules.cjs; the house style is set in .markdownlint-cli2.jsonc."
fi
exit "$status"
