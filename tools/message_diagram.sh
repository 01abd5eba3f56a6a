#!/usr/bin/env bash
# Puts the message diagram that make_message_diagram draws from a recorded
# run into the guide, in place of whatever stands between its two marker
# lines, which stay:
#
#   <!-- message diagram: made by scripts/figures from a recorded run -->
#   <!-- end of message diagram -->
#
#   tools/message_diagram.sh MAKE_MESSAGE_DIAGRAM GUIDE.md
set -euo pipefail

tool=$1
guide=$2
begin='<!-- message diagram: made by scripts/figures from a recorded run -->'
end='<!-- end of message diagram -->'

begin_at=$(grep -nxF -- "$begin" "$guide" | cut -d: -f1 || true)
end_at=$(grep -nxF -- "$end" "$guide" | cut -d: -f1 || true)
if [ "$(wc -w <<<"$begin_at")" -ne 1 ] || [ "$(wc -w <<<"$end_at")" -ne 1 ] ||
  [ "$begin_at" -ge "$end_at" ]; then
  echo "message diagram: $guide needs the line \"$begin\" once, and after it the line \"$end\"" >&2
  exit 1
fi

# The tool runs first, so a failed run leaves the guide as it was. A blank
# line on each side of the diagram, as scripts/format-docs leaves it.
diagram=$(mktemp)
trap 'rm -f "$diagram" "$diagram.guide"' EXIT
"$tool" >"$diagram"
{
  head -n "$begin_at" "$guide"
  echo
  cat "$diagram"
  echo
  tail -n "+$end_at" "$guide"
} >"$diagram.guide"
cat "$diagram.guide" >"$guide"
