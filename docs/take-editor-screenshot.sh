#!/usr/bin/env bash
# Opens the standalone ZOR551 on a virtual X server, photographs its editor and writes
# docs/editor.png, then closes the application.
#
#   docs/take-editor-screenshot.sh [path/to/Standalone/ZOR551]
#
# Needs the packages xvfb, xauth, xdotool and imagemagick (scripts/install-deps.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/formats/ZOR551_artefacts/Release/Standalone/ZOR551}
out=$root/docs/editor.png

if [ ! -x "$app" ]; then
  echo "No standalone application at $app: build the ZOR551_Standalone target first." >&2
  exit 1
fi

xvfb-run -a -s "-screen 0 800x700x24" bash -euo pipefail -c '
  app=$1 out=$2
  "$app" > /dev/null 2>&1 &
  pid=$!
  trap "kill $pid 2> /dev/null || true" EXIT

  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^ZOR551$" 2> /dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "The ZOR551 window did not open." >&2; exit 1; }

  # Give the editor time to paint and its timers to take the processor state.
  sleep 2
  import -window "$window" "$out"
  kill "$pid"
  wait "$pid" 2> /dev/null || true
' take-editor-screenshot "$app" "$out"

echo "Wrote $out"
