#!/usr/bin/env bash
# Shows what Ardour 7.3 makes of the built ZOR551 plug-ins, headless: per format, the class it
# files the plug-in under, how many instances of which width run on a mono and on a stereo
# track, the parameters it shows (continuous, switch, steps) and how their automation moves,
# and whether the programs are factory or user presets.
#   tools/ardour/host-view.sh [BUILD_FOLDER]      (default: build)
# Needs Debian's `ardour` package (apt-get install ardour), which the project's own scripts
# do not install. Everything happens in a temporary home folder: the plug-ins are installed
# there with `cmake --install`, Ardour's VST3 scanner indexes the VST3 bundle, and a new
# session with the "None (Dummy)" backend loads both formats.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
. "$root/tools/ardour/ardour-home.sh"

cmake --install "$build" --prefix "$home" > /dev/null
HOME="$home" LD_LIBRARY_PATH="$ardour_libs" \
  "$ardour_libs/ardour-vst3-scanner" -q "$home/.vst3/ZOR551.vst3"

# Ardour prints its own start-up and shut-down chatter; keep only the script's lines.
HOME="$home" SESSION_DIR="$home/session" timeout 300 \
  ardour7-lua "$root/tools/ardour/host-view.lua" 2>&1 |
  grep -v -e '^\[WARNING\]: Falling back to Reasonable Synth' -e '^Butler drops pool trash'
