#!/usr/bin/env bash
# Usage: install-into-home.sh <cmake> <build folder> <built VST3 bundle> <built LV2 bundle>
#                             <lv2info> <LV2 URI>
# Installs the build with a temporary home folder as the prefix, as a user does with
# `cmake --install build --prefix ~`, then checks that both bundles arrive whole in ~/.vst3
# and ~/.lv2, and that lilv, on its default search path, finds the LV2 plug-in there.
set -euo pipefail
cmake=$1
build=$2
vst3=$3
lv2=$4
lv2info=$5
uri=$6

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

"$cmake" --install "$build" --prefix "$home" > /dev/null

diff -r "$vst3" "$home/.vst3/ZOR551.vst3"
diff -r "$lv2" "$home/.lv2/ZOR551.lv2"

found=$(env -u LV2_PATH HOME="$home" "$lv2info" "$uri" | sed -n 's/^\tBundle: *//p')
if [ "$found" != "file://$home/.lv2/ZOR551.lv2/" ]; then
  echo "lv2info found the plug-in in '$found', not in $home/.lv2"
  exit 1
fi
echo "installed into $home/.vst3 and $home/.lv2; lilv finds the LV2 plug-in there"
