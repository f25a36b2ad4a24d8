#!/usr/bin/env bash
# Starts the standalone application on the current X display, waits for its window with the
# editor, clicks the window's close button and expects the application to quit cleanly.
#
#   standalone-opens-and-closes.sh path/to/Standalone/ZOR551   (run under xvfb-run)
set -uo pipefail

app=$1
"$app" > /dev/null 2>&1 &
pid=$!

fail()
{
  echo "FAILED: $*" >&2
  kill "$pid" 2> /dev/null
  exit 1
}

window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name "^ZOR551$" 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2> /dev/null || fail "the application ended before showing its window"
  sleep 0.1
done
[ -n "$window" ] || fail "no ZOR551 window appeared"

eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $WIDTH x $HEIGHT"
[ "$WIDTH" -ge 300 ] && [ "$HEIGHT" -ge 525 ] || fail "the window is too small for the 300 x 525 editor"

# Let the editor run its timers for a moment, then press the close button at the right end
# of the window's title bar.
sleep 1
xdotool mousemove --window "$window" $((WIDTH - 14)) 13 click 1

for _ in $(seq 100); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null && fail "the application did not quit after its window was closed"

wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the application quit with status $status"
