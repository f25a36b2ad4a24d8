#!/usr/bin/env bash
# Draws the plug-in window alone, as a new instance shows it, and writes docs/editor.png.
#
#   docs/take-editor-screenshot.sh [path/to/zor551-editor-snapshot]
#
# The program is tools/snapshot (build the zor551-editor-snapshot target first); it draws the
# editor off screen, so no display is needed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
snapshot=${1:-$root/build/tools/snapshot/zor551-editor-snapshot}
out=$root/docs/editor.png

if [ ! -x "$snapshot" ]; then
  echo "No snapshot program at $snapshot: build the zor551-editor-snapshot target first." >&2
  exit 1
fi

"$snapshot" "$out"
echo "Wrote $out"
