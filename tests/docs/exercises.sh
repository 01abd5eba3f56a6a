#!/usr/bin/env bash
# The exercises of docs/exercises.md. Each one is a section headed by its
# number and title ("## 3. Forget the flush") and holds three fenced blocks:
# its change as a ```diff, the command to run as a ```sh line that ends in a
# ctest command, and what that run prints as a ```text excerpt.
#
#   exercises.sh diff N                         prints exercise N's change,
#                                               for `| git apply` (-R undoes it)
#   exercises.sh check SOURCE WORK_DIRECTORY    the docs test
#
# A diff in the page is as `git diff` prints it, but without its index line
# and with "@@ ... @@" for each hunk's line numbers: the lines a hunk removes,
# with the lines around it, are found in the file by their text, and must be
# there once. So a change elsewhere in the file leaves the diff applying.
#
# check fails when an exercise no longer does what its text says. It keeps a
# copy of SOURCE's files (no build trees) in WORK_DIRECTORY, built with the
# native preset, and for each exercise in turn applies the diff there, builds
# only what the command's tests run, runs its ctest command and takes the
# change back. The excerpt must be in what the run prints, which may print
# more (other tests that fail, say):
# - each line of the excerpt is part of a line of the output, any run of
#   whitespace counting as one space; `...` in it stands for any text;
# - a line that is only `...` stands for any number of lines left out;
#   otherwise lines that follow each other in the excerpt follow each other
#   in the output;
# - each stretch between such lines starts at the first line, after the
#   previous stretch, that holds the stretch's first line. So quoting the line
#   before a message ("Actual msg:") says that the message is the first one.
set -euo pipefail

page=$(cd "$(dirname "$0")/../.." && pwd)/docs/exercises.md

# The lines of exercise $2's block of language $3 in the page $1. An empty
# line of a diff is an empty line of context, which git wants as one space.
Block() {
  awk -v wanted="$2" -v language="$3" '
    fence && /^```/ { fence = 0; next }
    fence {
      if (exercise != wanted || kind != language) next
      if ($0 == "" && kind == "diff") print " "
      else print
      next
    }
    /^```/ { fence = 1; kind = substr($0, 4); sub(/[[:space:]]+$/, "", kind); next }
    /^## / { exercise = match($0, /^## [0-9]+\. /) ? substr($0, 4, RLENGTH - 5) : "" }
  ' "$1"
}

# The diff on standard input with each hunk's "@@ ... @@" replaced by its
# place in the files under the directory $1, found by the lines it removes and
# keeps, or, once the change is made, by those it adds and keeps; fails,
# naming the file, where those lines are not there once.
Place() {
  awk -v root="$1" '
    # Where the n lines of `lines` stand in the file, if once; else 0, and
    # how many times in `times`.
    function Find(lines, n,   k, start, found) {
      times = 0
      for (start = 1; start + n - 1 <= size; ++start) {
        for (k = 1; k <= n && text[start + k - 1] == lines[k]; ++k) {}
        if (k > n) { ++times; found = start }
      }
      return times == 1 ? found : 0
    }
    function Flush(   k, at) {
      if (!inHunk) return
      inHunk = 0
      if ((at = Find(before, old)) > 0) {
        printf "@@ -%d,%d +%d,%d @@\n", at, old, at + shift, new
      } else if (times == 0 && (at = Find(after, new)) > 0) {
        printf "@@ -%d,%d +%d,%d @@\n", at - shift, old, at, new
      } else {
        printf "%s: the lines of its hunk %d, from \"%s\" on, are %s\n", file, hunks, before[1],
          times == 0 ? "not there" : "there " times " times" > "/dev/stderr"
        failed = 1
        exit 1
      }
      shift += new - old
      for (k = 1; k <= count; ++k) print body[k]
      old = new = count = 0
    }
    function Load(path,   line) {
      size = 0
      while ((getline line < path) > 0) text[++size] = line
      close(path)
    }
    /^@@ / { Flush(); inHunk = 1; ++hunks; next }
    inHunk && /^[ +-]/ && !/^(---|\+\+\+) / {
      body[++count] = $0
      if ($0 !~ /^\+/) before[++old] = substr($0, 2)
      if ($0 !~ /^-/) after[++new] = substr($0, 2)
      next
    }
    {
      Flush()
      if (/^\+\+\+ b\//) { file = substr($0, 7); Load(root "/" file); shift = 0; hunks = 0 }
      print
    }
    END { if (!failed) Flush() }
  '
}

# One line for each exercise of the page $1: its number, its title and how
# many diff, sh and text blocks it holds, separated by tabs.
Exercises() {
  awk '
    fence && /^```/ { fence = 0; next }
    fence { next }
    /^```/ { fence = 1; if (exercise != "") count[exercise, substr($0, 4)]++; next }
    /^## / { exercise = "" }
    match($0, /^## [0-9]+\. /) {
      exercise = substr($0, 4, RLENGTH - 5)
      title[exercise] = substr($0, RLENGTH + 1)
      order[++n] = exercise
    }
    END {
      for (k = 1; k <= n; ++k) {
        e = order[k]
        printf "%s\t%s\t%d\t%d\t%d\n", e, title[e], count[e, "diff"], count[e, "sh"],
          count[e, "text"]
      }
    }
  ' "$1"
}

# Whether the output $2 holds the excerpt $1, by the rules above; prints,
# when it does not, the line of the excerpt that it misses and where.
Match() {
  awk '
    function Normal(line) {
      gsub(/[[:space:]]+/, " ", line)
      sub(/^ /, "", line)
      sub(/ $/, "", line)
      return line
    }
    function Holds(line, quoted,   pieces, n, k, at) {
      n = split(quoted, pieces, /\.\.\./)
      for (k = 1; k <= n; ++k) {
        if (pieces[k] == "") continue
        at = index(line, pieces[k])
        if (at == 0) return 0
        line = substr(line, at + length(pieces[k]))
      }
      return 1
    }
    FNR == NR { excerpt[++lines] = Normal($0); next }
    { output[++count] = Normal($0) }
    END {
      from = 1
      k = 1
      while (k <= lines) {
        if (excerpt[k] == "...") { ++k; continue }
        for (at = from; at <= count && !Holds(output[at], excerpt[k]); ++at) {}
        if (at > count) {
          printf "no line of the output after its line %d holds \"%s\"\n", from - 1, excerpt[k]
          exit 1
        }
        for (++k; k <= lines && excerpt[k] != "..."; ++k) {
          ++at
          if (at > count || !Holds(output[at], excerpt[k])) {
            shown = at > count ? "(the end)" : output[at]
            printf "line %d of the output is \"%s\" where the page quotes \"%s\"\n", at, shown,
              excerpt[k]
            exit 1
          }
        }
        from = at + 1
      }
    }
  ' "$1" "$2"
}

# What a run shows, in short: each test's result, the tests a test program
# lists as failed, and the failure messages.
Digest() {
  grep -E 'Test +#[0-9]+: |^\[  FAILED  \] |^\[  DEATH   \] .|Terminated by signal|^FAILED ' "$1" |
    awk '!seen[$0]++' | head -n 40
}

Indent() { sed 's/^/          | /'; }

# The sources under the current directory: in a git work tree, the files git
# tracks or would (not those it ignores, such as build trees and installed
# packages); elsewhere, all files but build trees.
Files() {
  if [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$PWD" ]; then
    git ls-files --cached --others --exclude-standard | while IFS= read -r file; do
      [ -f "$file" ] && echo "$file"
    done | sort -u
  else
    find . -mindepth 1 \
      \( -name .git -o -path ./build -o -type d -exec test -e {}/CMakeCache.txt \; \) -prune \
      -o -type f -print | sed 's|^\./||' | sort
  fi
}

# Makes the copy $2 hold what the sources $1 hold, file by file, so that the
# build redoes only what changed: a copied file is newer than anything built
# from it before.
Mirror() {
  local source=$1 copy=$2 file
  comm -13 <(cd "$source" && Files) <(cd "$copy" && Files) |
    while IFS= read -r file; do rm -f "$copy/$file"; done
  (cd "$source" && Files) | while IFS= read -r file; do
    if ! cmp -s "$source/$file" "$copy/$file"; then
      mkdir -p "$(dirname "$copy/$file")"
      cp "$source/$file" "$copy/$file"
    fi
  done
}

Check() {
  local source copy work build page
  source=$(cd "$1" && pwd)
  page=$source/docs/exercises.md
  mkdir -p "$2/source"
  work=$(cd "$2" && pwd)
  copy=$work/source
  build=$copy/build/native

  # The copy's changes must go to the copy's repository, never to one the
  # environment names (in a hook, say); the runs must print what the
  # reader's would.
  unset $(git rev-parse --local-env-vars) CTEST_PARALLEL_LEVEL
  unset $(env | sed -n 's/^\(GTEST_[A-Z_]*\)=.*/\1/p')

  Mirror "$source" "$copy"
  local git=(git -C "$copy" -c core.autocrlf=false)
  if [ ! -d "$copy/.git" ]; then
    "${git[@]}" init -q
    echo /build/ > "$copy/.git/info/exclude"
  fi
  "${git[@]}" add -A
  if ! (cd "$copy" && cmake --preset native) > "$work/configure.log" 2>&1; then
    echo "FAILED  the copy of the sources in $copy does not configure: see $work/configure.log"
    return 1
  fi

  local exercises
  exercises=$(Exercises "$page")
  if [ -z "$exercises" ]; then
    echo "FAILED  docs/exercises.md has no exercises: no heading \"## N. Title\""
    return 1
  fi

  local number title diffs commands texts failures=0 checked=0
  # The exercises come on their own descriptor: what runs for each may read
  # standard input.
  while IFS=$'\t' read -r -u 3 number title diffs commands texts; do
    checked=$((checked + 1))
    local what="exercise $number, \"$title\"" report=() diff quoted log command ctest_command
    if [ "$diffs" != 1 ] || [ "$commands" != 1 ] || [ "$texts" != 1 ]; then
      echo "FAILED  $what: it holds $diffs diff, $commands sh and $texts text block(s)," \
        "not one of each"
      failures=$((failures + 1))
      continue
    fi
    diff=$work/exercise-$number.diff
    quoted=$work/exercise-$number.quoted
    log=$work/exercise-$number.log
    Block "$page" "$number" text > "$quoted"
    command=$(Block "$page" "$number" sh)
    ctest_command=ctest${command##*ctest}
    if [[ $command != *ctest* ]]; then
      echo "FAILED  $what: its command runs no ctest: $command"
      failures=$((failures + 1))
      continue
    fi

    if ! Block "$page" "$number" diff | Place "$copy" > "$diff" 2> "$log" ||
      ! "${git[@]}" apply "$diff" 2>> "$log"; then
      echo "FAILED  $what: its diff no longer applies to the sources:"
      Indent < "$log"
      echo "        the lines it changes, or the lines around them, changed: make the change by"
      echo "        hand and put what \`git diff\` prints, without its index line and with"
      echo "        \"@@ ... @@\" for the line numbers, in the exercise's diff in"
      echo "        docs/exercises.md; check the text still holds"
      failures=$((failures + 1))
      continue
    fi

    local names targets
    names=$(cd "$copy" && bash -c "$ctest_command -N" | sed -n 's/^ *Test *#[0-9]*: //p')
    if grep -qx docs_exercises <<< "$names"; then
      report+=("its command runs docs_exercises, this test, again: name the tests it runs")
    else
      # Only what the chosen tests run: the files of the build tree that
      # their commands name and that are targets of the build.
      targets=$(find "$build" -name CTestTestfile.cmake -exec cat {} + |
        chosen=$names awk '
          BEGIN {
            n = split(ENVIRON["chosen"], name, "\n")
            for (k = 1; k <= n; ++k) added["add_test([=[" name[k] "]=]"] = 1
          }
          $1 in added' |
        grep -o "\"$build/[^\"]*\"" | tr -d '"' | sed "s|^$build/||" | sort -u |
        grep -Fx -f <(ninja -C "$build" -t targets all | sed 's/: .*//') || true)
      if [ -n "$targets" ] &&
        ! (cd "$copy" && cmake --build --preset native --target $targets) > "$log" 2>&1; then
        report+=("it no longer builds:" "$(sed -n '/^FAILED: /,$p' "$log" | head -n 15 | Indent)")
      else
        (cd "$copy" && bash -c "$ctest_command") > "$log" 2>&1 || true
        local mismatch
        if ! mismatch=$(Match "$quoted" "$log"); then
          report+=("the run no longer prints what the page quotes: $mismatch."
            "The run prints now, in short (all of it is in $log):"
            "$(Digest "$log" | Indent)")
        fi
      fi
    fi
    "${git[@]}" apply -R "$diff"

    if [ ${#report[@]} -eq 0 ]; then
      echo "ok      $what"
    else
      echo "FAILED  $what:"
      printf '%s\n' "${report[@]}" | sed '/^          | /!s/^/        /'
      echo "        update the exercise in docs/exercises.md, its text or its diff, to what" \
        "happens now"
      failures=$((failures + 1))
    fi
  done 3<<< "$exercises"

  echo "$checked exercise(s) checked, $failures no longer as docs/exercises.md says"
  [ "$failures" -eq 0 ]
}

case "${1:-} $#" in
  "diff 2")
    change=$(Block "$page" "$2" diff)
    if [ -z "$change" ]; then
      echo "docs/exercises.md has no exercise $2 with a diff" >&2
      exit 1
    fi
    # Placed in the sources as they are, before the change or after it.
    placed=$(printf '%s\n' "$change" | Place "$(dirname "$(dirname "$page")")")
    printf '%s\n' "$placed"
    ;;
  "check 3") Check "$2" "$3" ;;
  *)
    echo "usage: $0 diff N | $0 check SOURCE WORK_DIRECTORY" >&2
    exit 2
    ;;
esac
