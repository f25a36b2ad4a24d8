#!/usr/bin/env bash
# Builds zor551-artwork and redraws the images in resources/ (and a preview, if a path is given).
#   tools/artwork/regenerate.sh [PREVIEW_PNG]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ZOR551_ARTWORK_BUILD_DIR:-$root/build-artwork}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target zor551-artwork -j4

if [ $# -gt 0 ]; then
  "$build/tools/artwork/zor551-artwork" "$root/resources" --preview "$1"
else
  "$build/tools/artwork/zor551-artwork" "$root/resources"
fi
