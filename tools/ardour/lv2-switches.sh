#!/usr/bin/env bash
# Shows how Ardour 7.3 automates and shows the LV2 module's parameters, headless: whether each
# is a switch or continuous and how its lane moves, where an In lane that steps from 0 to 1
# at sample 40000 switches the plug-in on (measured on an export, against the same signal
# through an instance with In off), and the values that Ardour's generic controls show for a
# new instance and after a factory preset.
#   tools/ardour/lv2-switches.sh [BUILD_FOLDER]      (default: build)
# Needs Debian's `ardour` package (apt-get install ardour), which the project's own scripts
# do not install. Everything happens in a temporary home folder, into which the LV2 bundle of
# BUILD_FOLDER is copied (the build folder itself is left as it is).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bundle="$build/formats/ZOR551_artefacts/Release/LV2/ZOR551.lv2"

if [ ! -d "$bundle" ]; then
  echo "No LV2 bundle at $bundle: build the ZOR551_LV2 target first." >&2
  exit 2
fi

. "$root/tools/ardour/ardour-home.sh"
mkdir -p "$home/.lv2" "$home/.config/ardour7/scripts"
cp -r "$bundle" "$home/.lv2/"
cp "$root/tools/ardour/lv2-switches-signal.lua" "$home/.config/ardour7/scripts/"

# Exports with Ardour's own 32-bit float WAV format, so that the two sides compare exactly.
install_float_export_preset

# Ardour 7.3 itself sometimes crashes after an export run from Lua (in
# ExportGraphBuilder::reset, whichever plug-in is loaded), during the script or when it ends:
# a run that does not reach the script's last line is tried again, up to three times. What
# Ardour prints of its own is left out.
for attempt in 1 2 3; do
  { HOME="$home" SESSION_DIR="$home/session-$attempt" timeout 300 \
      ardour7-lua "$root/tools/ardour/lv2-switches.lua" > "$home/output" 2>&1 || true; } 2> /dev/null
  if grep -q '^After the factory preset' "$home/output"; then
    grep -v -e '^\[WARNING\]: Falling back to Reasonable Synth' \
      -e '^\[ERROR\]: Ignored format .*encoder is not available' "$home/output" |
      sed '/^After the factory preset/q'
    exit 0
  fi
  echo "Ardour stopped before the end (attempt $attempt of 3)." >&2
done
cat "$home/output" >&2
exit 1
