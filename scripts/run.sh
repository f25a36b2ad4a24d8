#!/usr/bin/env bash
# Installs what is missing, builds the plug-ins and the renderer, and de-esses a real voice
# recording (Front_Center.wav from alsa-utils) into build/out/, printing the summary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh

recording=/usr/share/sounds/alsa/Front_Center.wav
output="$PWD/build/out/Front_Center-deessed.wav"
mkdir -p "$(dirname "$output")"
./build/tools/render/zor551-render --force "$recording" "$output"
echo "The de-essed recording is in $output"
