#!/usr/bin/env bash
# Reports what the prose pages cost a reader: each page's words (wc -w)
# against its budget in word_budgets.txt, all pages together against theirs,
# and each page's sentences: how many, the share over 25 words, and how many
# over 40. A report, not a check: a page over its budget does not fail it.
# It fails only where word_budgets.txt names a page that is not there.
#
#   word_budgets.sh [SOURCE_DIRECTORY]
set -euo pipefail

source=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$source"
budgets=tests/docs/word_budgets.txt

# "SENTENCES OVER_25 OVER_40" for a page's prose: fenced code, comments,
# tables, headings, images and indented blocks are left out; a list item
# starts a paragraph of its own; a code span counts as one word and a link
# as its text. A sentence ends at ".", "!", "?", ":" or ";" before a space
# and a capital, "(", a quote or an emphasis mark; "e.g." and the like end
# none. Runs of fewer than three words (a label, "Code:") are no sentences.
Sentences() {
  awk '
    function flush(   text, n, i, c, rest, piece, words, count) {
      if (paragraph == "") return
      text = paragraph
      paragraph = ""
      gsub(/`[^`]*`/, "X", text)
      while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        piece = substr(text, RSTART + 1, RLENGTH - 1)
        sub(/\]\(.*$/, "", piece)
        text = substr(text, 1, RSTART - 1) piece substr(text, RSTART + RLENGTH)
      }
      gsub(/(e\.g|i\.e|etc|vs|Fig)\./, "&@", text)
      gsub(/\.@/, "", text)
      rest = text
      piece = ""
      n = length(rest)
      for (i = 1; i <= n; ++i) {
        c = substr(rest, i, 1)
        piece = piece c
        if (index(".!?:;", c) && substr(rest, i + 1) ~ /^[ \t]+[A-Z(*_"]/) {
          emit(piece)
          piece = ""
        }
      }
      emit(piece)
    }
    function emit(sentence,   count) {
      count = split(sentence, words, /[ \t]+/)
      if (words[1] == "") --count
      if (count < 3) return
      ++sentences
      if (count > 25) ++over25
      if (count > 40) ++over40
    }
    /^[ \t]*```/ { flush(); fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      if (comment) {
        if (line !~ /-->/) next
        sub(/^.*-->/, "", line)
        comment = 0
      }
      gsub(/<!--([^-]|-[^-]|--[^>])*-->/, "", line)
      if (line ~ /<!--/) { sub(/<!--.*$/, "", line); comment = 1 }
      stripped = line
      gsub(/^[ \t]+|[ \t]+$/, "", stripped)
      item = stripped ~ /^([-*+]|[0-9]+\.) /
      if (stripped == "" || stripped ~ /^(\||#|!\[)/ || line ~ /^    / || item) {
        flush()
        if (item) { sub(/^([-*+]|[0-9]+\.) /, "", stripped); paragraph = stripped }
        next
      }
      paragraph = paragraph == "" ? stripped : paragraph " " stripped
    }
    END { flush(); print sentences + 0, over25 + 0, over40 + 0 }
  ' "$1"
}

declare -A budget=()
pages=()
while read -r pattern words; do
  case $pattern in '' | '#'*) continue ;; esac
  if [ "$pattern" = all ]; then
    total_budget=$words
    continue
  fi
  matched=false
  for page in $pattern; do
    [ -f "$page" ] || continue
    matched=true
    [ -n "${budget[$page]+set}" ] || pages+=("$page")
    budget[$page]=$words
  done
  if ! $matched; then
    echo "FAILED  $budgets names $pattern, which is no page here: mend the budgets"
    exit 1
  fi
done <"$budgets"

# "N over" or "N to spare".
Against() {
  [ "$2" = - ] && return
  if [ "$1" -gt "$2" ]; then echo "$(($1 - $2)) over"; else echo "$(($2 - $1)) to spare"; fi
}

# The share, in per cent, of the first number in the second, rounded.
Share() {
  [ "$2" -gt 0 ] || { echo "-"; return; }
  echo "$(((100 * $1 + $2 / 2) / $2))%"
}

format='%-30s %6s %7s %-14s %9s %8s %8s\n'
echo "Words of the prose pages, against the budgets in $budgets:"
# shellcheck disable=SC2059
printf "$format" page words budget "" sentences "> 25" "> 40"
total=0 all_sentences=0 all_over25=0 all_over40=0
for page in "${pages[@]}"; do
  words=$(wc -w <"$page")
  read -r sentences over25 over40 < <(Sentences "$page")
  # shellcheck disable=SC2059
  printf "$format" "$page" "$words" "${budget[$page]}" "$(Against "$words" "${budget[$page]}")" \
    "$sentences" "$(Share "$over25" "$sentences")" "$over40"
  total=$((total + words))
  all_sentences=$((all_sentences + sentences))
  all_over25=$((all_over25 + over25))
  all_over40=$((all_over40 + over40))
done
# shellcheck disable=SC2059
printf "$format" "all ${#pages[@]} pages" "$total" "${total_budget:--}" \
  "$(Against "$total" "${total_budget:--}")" "$all_sentences" \
  "$(Share "$all_over25" "$all_sentences")" "$all_over40"
echo "A change that adds words to the docs takes as many out."
