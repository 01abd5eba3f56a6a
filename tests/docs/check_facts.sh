#!/usr/bin/env bash
# Fails when a page does not write a number the way the program decides it:
# the figure tool prints each such fact as the phrase the page must hold
# (make_figures --facts), and this finds each phrase in its page, any run of
# whitespace counting as one space, so a phrase may wrap. Where the page holds
# the phrase with other numbers, it names the line and prints what to write.
#
#   check_facts.sh MAKE_FIGURES SOURCE_DIRECTORY
set -euo pipefail

make_figures=$1
source=$2

if ! facts=$("$make_figures" --facts "$source/resources/ink.bmp"); then
  echo "FAILED  the figure tool printed no facts: its message above says what no longer holds"
  exit 1
fi

failures=0
while IFS=$'\t' read -r page phrase from; do
  # The page as one line, and where each of its lines starts in it; the
  # phrase as a pattern in which any number stands for its place.
  found=$(awk -v phrase="$phrase" '
    function Pattern(text,   pattern, c) {
      pattern = ""
      while (text != "") {
        if (match(text, /^[0-9]+/)) { pattern = pattern "[0-9]+"; text = substr(text, RLENGTH + 1); continue }
        c = substr(text, 1, 1)
        pattern = pattern (c ~ /[[:alnum:] ]/ ? c : "[" c "]")
        text = substr(text, 2)
      }
      return pattern
    }
    {
      line = $0
      gsub(/[[:space:]]+/, " ", line)
      start[NR] = length(text) + 1
      text = text line " "
    }
    END {
      if (index(text, phrase) > 0) { print "ok"; exit }
      if (!match(text, Pattern(phrase))) { print "missing"; exit }
      for (n = NR; start[n] > RSTART; --n) {}
      print n "\t" substr(text, RSTART, RLENGTH)
    }
  ' "$source/$page")
  case $found in
  ok) echo "ok      $page: \"$phrase\"" ;;
  missing)
    echo "FAILED  $page no longer says \"$phrase\", from $from: write it where the page tells of it," \
      "or, if the page no longer does, take the fact out of Facts in tools/figures/facts.cpp"
    failures=$((failures + 1))
    ;;
  *)
    echo "FAILED  $page:${found%%$'\t'*}: \"${found#*$'\t'}\" should read \"$phrase\", from $from"
    failures=$((failures + 1))
    ;;
  esac
done <<<"$facts"

if [ "$failures" -ne 0 ]; then
  echo "$failures fact(s) the pages write otherwise than the program decides them"
  exit 1
fi
