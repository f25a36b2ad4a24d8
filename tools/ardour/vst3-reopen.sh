#!/usr/bin/env bash
# Reproduces a session reopen in Ardour 7.3, headless: the VST3 plug-in on a stereo track,
# the factory program PROGRAM (default Soft) picked from the host's presets, then Frequency at
# its maximum, HF off and Listen on DS; the session is saved, closed and reopened. Prints the
# parameter values and the host's last preset after the program, when saved and when reopened.
#   tools/ardour/vst3-reopen.sh [BUILD_FOLDER | ZOR551.vst3]      (default: build)
# Needs Debian's `ardour` package (apt-get install ardour), which the project's own scripts
# do not install. Everything happens in a temporary home folder (see host-view.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
bundle="${1:-$root/build}"
[ "${bundle%.vst3}" != "$bundle" ] || bundle="$bundle/formats/ZOR551_artefacts/Release/VST3/ZOR551.vst3"
. "$root/tools/ardour/ardour-home.sh"

mkdir "$home/.vst3"
# Keeping the build's times: Ardour ignores a scan made within the second of a newer module.
cp -Rp "$bundle" "$home/.vst3/ZOR551.vst3"
HOME="$home" LD_LIBRARY_PATH="$ardour_libs" \
  "$ardour_libs/ardour-vst3-scanner" -q "$home/.vst3/ZOR551.vst3"

# Saving and reopening run as two Ardour processes, as a user closes Ardour and starts it
# again. Ardour prints its own start-up and shut-down chatter; keep only the script's lines.
for step in save reopen; do
  HOME="$home" SESSION_DIR="$home/session" PROGRAM="${PROGRAM:-Soft}" STEP="$step" \
    timeout -k 10 120 stdbuf -oL ardour7-lua "$root/tools/ardour/vst3-reopen.lua" 2>&1 |
    grep -v -e '^\[WARNING\]: Falling back to Reasonable Synth' -e '^Butler drops pool trash' \
      -e '^lua/.* call-slot' -e '^lua/unknown direct dispatch'
done
