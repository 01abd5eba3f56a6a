#!/usr/bin/env bash
# Fails when the project's Markdown is not as scripts/format-docs leaves it:
# laid out by prettier (.prettierrc.yaml), and within the house style that
# markdownlint checks (.markdownlint-cli2.jsonc). Both are pinned in
# tools/lint. The pages are the ones at the top (README, CHANGELOG,
# CONTRIBUTING) and every page under docs/.
#
#   check_markdown.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
bin=tools/lint/node_modules/.bin
for tool in prettier markdownlint-cli2; do
  if [ ! -x "$bin/$tool" ]; then
    echo "FAILED  $tool is not installed in tools/lint: run scripts/setup"
    exit 1
  fi
done

status=0
# The pages prettier would change, one a line.
if ! unformatted=$("$bin/prettier" --list-different "*.md" "docs/**/*.md" 2>&1); then
  while IFS= read -r page; do
    echo "FAILED  $page: not as the formatter lays it out"
  done <<<"$unformatted"
  status=1
fi

if ! output=$("$bin/markdownlint-cli2" 2>&1); then
  echo "$output"
  echo
  echo "FAILED  $(echo "$output" | grep -cE '^[^ :]+:[0-9]+') problem(s) in the Markdown, each above"
  echo "        as FILE:LINE RULE, explained in"
  echo "        tools/lint/node_modules/markdownlint/doc/mdnnn.md; the house style is set in"
  echo "        .markdownlint-cli2.jsonc."
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo
  echo "Run scripts/format-docs: it rewraps the pages and fixes what the linter can."
  echo "Never rewrap by hand."
fi
exit "$status"
