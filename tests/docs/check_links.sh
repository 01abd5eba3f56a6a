#!/usr/bin/env bash
# Fails when a relative link in a Markdown file leads nowhere: every link and
# image outside code, to a file or folder of the repository, and to a
# heading where it names one (#anchor, as the code hosts make them).
#
#   check_links.sh FILE.md...
set -euo pipefail

# The anchors of a Markdown file's headings: lower case, punctuation dropped,
# spaces made hyphens.
Anchors() {
  awk '/^```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# The link targets of a Markdown file, code blocks and code spans left out.
Targets() {
  awk '/^```/ { fenced = !fenced; next } !fenced { gsub(/`[^`]*`/, ""); print }' "$1" |
    grep -oE '\]\([^)[:space:]]+\)' | sed -E 's/^\]\((.*)\)$/\1/' || true
}

failures=0
checked=0
for file in "$@"; do
  directory=$(dirname "$file")
  while IFS= read -r target; do
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=""
    [ "$path" = "$target" ] || anchor=${target#*#}
    resolved=$file
    [ -z "$path" ] || resolved=$directory/$path
    if [ ! -e "$resolved" ]; then
      echo "FAILED  $file: $target: no such file"
      failures=$((failures + 1))
    elif [ -n "$anchor" ] && ! Anchors "$resolved" | grep -qxF -- "$anchor"; then
      echo "FAILED  $file: $target: no such heading"
      failures=$((failures + 1))
    fi
  done < <(Targets "$file")
done

echo "$checked relative link(s) checked, $failures broken"
[ "$failures" -eq 0 ]
