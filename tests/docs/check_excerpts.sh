#!/usr/bin/env bash
# Fails when code shown in a Markdown file is no longer the source's own: each
# ```cpp or ```rc block is an excerpt of the file that the last link on the
# line above it names, and its lines must be that file's lines, in order.
# A line `// ...` stands for lines left out; elsewhere, lines that follow each
# other in the excerpt follow each other in the source.
#
#   check_excerpts.sh FILE.md...
set -euo pipefail

# One line a block: the Markdown file's line of the fence, the source named
# above it, and the block's lines, each after a unit separator (a character
# no text holds, so empty lines stay fields of their own).
Blocks() {
  awk '
    /^```/ {
      if (inside) { print block; inside = 0; next }
      if ($0 ~ /^```(cpp|rc)[[:space:]]*$/) {
        source = above
        n = split(above, parts, /\]\(/)
        source = n > 1 ? parts[n] : ""
        sub(/\).*$/, "", source)
        sub(/#.*$/, "", source)
        block = NR "\037" source
        inside = 1
        next
      }
      skipping = !skipping
      next
    }
    inside { block = block "\037" $0; next }
    !skipping && NF { above = $0 }
  ' "$1"
}

# Checks one block against its source; prints what is wrong, if anything.
# The stretches between `// ...` lines are placed one after another, each as
# early as it fits: if any placement fits, that one does.
Check() {
  local source=$1
  shift
  awk -v source="$source" '
    BEGIN {
      while ((getline line < source) > 0) { sub(/[[:space:]]+$/, "", line); lines[++count] = line }
      from = 1
    }
    function Place(   start, k) {
      for (start = from; start + length_ - 1 <= count; ++start) {
        for (k = 1; k <= length_ && lines[start + k - 1] == stretch[k]; ++k) {}
        if (k > length_) { from = start + length_; return 1 }
      }
      return 0
    }
    function End() {
      if (length_ > 0 && !Place()) {
        printf "the lines from \"%s\" on are not, in this order, lines of %s from its line %d on\n",
          stretch[1], source, from
        failed = 1
        exit
      }
      length_ = 0
    }
    {
      line = $0
      sub(/[[:space:]]+$/, "", line)
      if (line ~ /^[[:space:]]*\/\/ \.\.\.$/) End()
      else stretch[++length_] = line
    }
    END { if (!failed) End() }
  ' < <(printf '%s\n' "$@")
}

failures=0
checked=0
for file in "$@"; do
  directory=$(dirname "$file")
  while IFS=$'\037' read -r -a fields; do
    at=${fields[0]}
    named=${fields[1]:-}
    checked=$((checked + 1))
    if [ -z "$named" ] || [ ! -f "$directory/$named" ]; then
      echo "FAILED  $file:$at: the line above the excerpt links no source file"
      failures=$((failures + 1))
      continue
    fi
    problem=$(Check "$directory/$named" "${fields[@]:2}")
    if [ -n "$problem" ]; then
      echo "FAILED  $file:$at: $problem"
      failures=$((failures + 1))
    fi
  done < <(Blocks "$file")
done

echo "$checked excerpt(s) checked, $failures drifted"
if [ "$failures" -gt 0 ]; then
  echo "        Copy each drifted excerpt again from the file it links, and mend the prose"
  echo "        around it if what the code does has changed."
fi
[ "$failures" -eq 0 ]
