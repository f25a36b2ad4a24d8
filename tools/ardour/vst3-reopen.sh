#!/usr/bin/env bash
# Reproduces a session reopen in Ardour 7.3, headless: the VST3 plug-in on a mono track that
# plays a voice recording (Front_Center.wav from alsa-utils), the factory program PROGRAM
# (default Soft) picked from the host's presets, then Frequency at its maximum, HF off and
# Listen on DS; the session is exported, saved, closed, reopened and exported again. Prints the
# parameter values and the host's last preset after the program, when saved and when reopened,
# and the largest difference of each export from zor551-render at the user's settings (and, to
# tell which one it plays, from the program alone); exits 1 when either export does not play
# the user's settings.
#   tools/ardour/vst3-reopen.sh [BUILD_FOLDER]      (default: build)
# Needs Debian's `ardour` package (apt-get install ardour), which the project's own scripts
# do not install. Everything happens in a temporary home folder (see host-view.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bundle="$build/formats/ZOR551_artefacts/Release/VST3/ZOR551.vst3"
render="$build/tools/render/zor551-render"
voice=/usr/share/sounds/alsa/Front_Center.wav
program="${PROGRAM:-Soft}"

for needed in "$bundle" "$render" "$voice"; do
  if [ ! -e "$needed" ]; then
    echo "Missing $needed: build the ZOR551_VST3 and zor551-render targets" \
      "(and install alsa-utils)." >&2
    exit 2
  fi
done

. "$root/tools/ardour/ardour-home.sh"
install_float_export_preset

mkdir -p "$home/.vst3" "$home/.config/ardour7/scripts"
# Keeping the build's times: Ardour ignores a scan made within the second of a newer module.
cp -Rp "$bundle" "$home/.vst3/ZOR551.vst3"
HOME="$home" LD_LIBRARY_PATH="$ardour_libs" \
  "$ardour_libs/ardour-vst3-scanner" -q "$home/.vst3/ZOR551.vst3"

# The voice as a Lua DSP script that plays the recording's 16-bit samples at their place on
# the timeline (Ardour's Lua has no import outside its editor). The samples are written as one
# hexadecimal text, four digits each, and decoded into memory of Ardour's own: a table of that
# many numbers is too large for the script.
data_at=$(($(grep -obUa data "$voice" | head -n 1 | cut -d: -f1) + 8))
data_size=$(od -An -t u4 -j $((data_at - 4)) -N 4 "$voice" | tr -d ' ')
{
  cat <<'HEAD'
ardour {
	["type"]    = "dsp",
	name        = "ZOR551 voice",
	category    = "Utility",
	license     = "GPL-2.0-or-later",
	author      = "Kwel audio",
	description = [[Front_Center.wav from alsa-utils at the start of the timeline]]
}

local samples =
HEAD
  printf '"%s"\n' "$(od -An -v -t x2 -j "$data_at" -N "$data_size" "$voice" | tr -d ' \n')"
  cat <<'TAIL'
local frames = #samples // 4
local voice = nil

function dsp_ioconfig ()
	return { { audio_in = 1, audio_out = 1 } }
end

-- The samples as floats, outside the script's small memory pool.
function dsp_init (rate)
	voice = ARDOUR.DSP.DspShm (frames)
	local floats = voice:to_float (0):array ()
	for i = 1, frames do
		local value = tonumber (samples:sub (4 * i - 3, 4 * i), 16)
		floats[i] = (value >= 32768 and value - 65536 or value) / 32768
	end
end

function dsp_run (ins, outs, n_samples)
	local out = outs[1]:array ()
	local floats = voice:to_float (0):array ()
	local at = Session:transport_rolling () and Session:transport_sample () or -n_samples
	for i = 1, n_samples do
		local frame = at + i
		out[i] = (frame >= 1 and frame <= frames) and floats[frame] or 0
	end
end
TAIL
} > "$home/.config/ardour7/scripts/zor551-voice.lua"

# What the user should hear: the program with the user's changes, and the program alone.
"$render" --float --program "$program" --frequency 5.68 --hf off --listen ds \
  "$voice" "$home/reference.wav" > /dev/null
"$render" --float --program "$program" "$voice" "$home/program-only.wav" > /dev/null

# Saving and reopening run as two Ardour processes, as a user closes Ardour and starts it
# again. Ardour 7.3 sometimes crashes after an export run from Lua (see lv2-switches.sh): a
# step that does not reach its last line is tried again, up to three times, the save step in a
# new session. Ardour prints its own start-up and shut-down chatter; keep only the script's
# lines.
for step in save reopen; do
  for attempt in 1 2 3; do
    [ "$step" = reopen ] || rm -rf "$home/session"
    { HOME="$home" SESSION_DIR="$home/session" PROGRAM="$program" STEP="$step" \
        REFERENCE="$home/reference.wav" PROGRAM_ONLY="$home/program-only.wav" \
        timeout -k 10 300 stdbuf -oL ardour7-lua "$root/tools/ardour/vst3-reopen.lua" \
        > "$home/output" 2>&1 || true; } 2> /dev/null
    if grep -q -e '^Saved\.' -e '^Reopened\.' "$home/output"; then
      grep -e '^program ' -e '^changed' -e '^reopened' -e '^before-saving' "$home/output" |
        tee -a "$home/summary"
      continue 2
    fi
    echo "Ardour stopped before the end of the $step step (attempt $attempt of 3)." >&2
  done
  cat "$home/output" >&2
  exit 1
done

# The verdict: both exports must play what the user set. They differ from the renderer only by
# the dither, far below 1e-3; the program alone differs by about 0.5.
for export in before-saving reopened; do
  largest=$(sed -n "s/^$export: .*user's settings: max difference \([^;]*\);.*/\1/p" \
    "$home/summary")
  if ! awk -v d="$largest" 'BEGIN { exit !(d != "" && d + 0 < 1e-3) }'; then
    echo "The $export export does not play the user's settings" \
      "(max difference ${largest:-not found})." >&2
    exit 1
  fi
done
echo "Both exports play the user's settings."
