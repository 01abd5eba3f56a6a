#!/usr/bin/env bash
# Serves the built page on 127.0.0.1 with tools/serve_page.mjs, runs the
# browser test (browser_test.mjs) against it, and stops the server by its
# process id, however the test ends. The pinned playwright-core needs Node.js
# 20 or later: with an older one, such as Debian 12's own, the test says so and
# ends with 77 (skipped).
#
#   run_browser_test.sh NODE PAGE_FOLDER EXPECTED_CANVASES_JS CHROMIUM GUIDE_MD
set -euo pipefail

node=$1
page=$2
expected=$3
chromium=$4
guide=$5
here=$(cd "$(dirname "$0")" && pwd)

major=$("$node" -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  echo "browser_page: not run: playwright-core needs Node.js 20 or later, and this is" \
    "$("$node" --version)"
  exit 77
fi
for package in playwright-core axe-core; do
  if [ ! -d "$here/node_modules/$package" ]; then
    echo "FAILED  $package is not installed in $here/node_modules: run scripts/setup"
    exit 1
  fi
done
if [ ! -x "$chromium" ]; then
  echo "FAILED  Chromium was not found when the build was configured: run scripts/setup, then" \
    "configure again"
  exit 1
fi

address=$(mktemp)
"$node" "$here/../../tools/serve_page.mjs" "$page" --port 0 >"$address" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$address"' EXIT
# The server prints its address once it listens.
for _ in $(seq 100); do
  [ ! -s "$address" ] || break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "FAILED  the server did not start"
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$address" ]; then
  echo "FAILED  the server printed no address within 10 seconds"
  exit 1
fi
"$node" "$here/browser_test.mjs" "$(head -n 1 "$address")" "$expected" "$chromium" "$guide"
