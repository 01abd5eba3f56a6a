#!/usr/bin/env bash
# Fails when the message diagram committed in the guide is not what a
# recorded run of the program draws now: draws it afresh into a copy of the
# guide and prints the difference.
#
#   check_message_diagram.sh MAKE_MESSAGE_DIAGRAM SOURCE_DIRECTORY WORK_DIRECTORY
set -euo pipefail

tool=$1
source=$2
copy=$3/guide.md

cp "$source/docs/guide.md" "$copy"
if ! "$source/tools/message_diagram.sh" "$tool" "$copy"; then
  echo "FAILED  the diagram tool drew nothing: its message above says what no longer holds"
  exit 1
fi
if ! diff -u --label "docs/guide.md, committed" --label "docs/guide.md, drawn now" \
  "$source/docs/guide.md" "$copy"; then
  echo "FAILED  the message diagram in docs/guide.md differs from a recorded run of the program:"
  echo "        run scripts/figures and commit docs/guide.md"
  exit 1
fi
echo "ok      the message diagram in docs/guide.md is what a recorded run draws"
