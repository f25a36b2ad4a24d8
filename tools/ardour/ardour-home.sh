# Sourced by the Ardour scripts beside it: stops when Ardour 7 is missing, and makes a
# temporary home folder, $home, removed on exit, in which Ardour runs without touching the
# user's own settings, plug-ins or sessions (kept, to look into, when KEEP_HOME is set).
ardour_libs=/usr/lib/ardour7
# The Lua scripts load what they share (session-helpers.lua) from this folder.
export ARDOUR_TOOLS
ARDOUR_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v ardour7-lua > /dev/null || [ ! -x "$ardour_libs/ardour-vst3-scanner" ]; then
  echo "Ardour 7 is not installed (apt-get install ardour)." >&2
  exit 2
fi

home=$(mktemp -d)
[ -n "${KEEP_HOME:-}" ] || trap 'rm -rf "$home"' EXIT

# Installs Ardour's own "BWAV 32float Export" format (32-bit float at the session's rate,
# without dither) as the export preset 6c1f6a52-5b8e-4d0e-9f51-2a5b0c4e5511, so that exported
# samples compare exactly with those of another render.
install_float_export_preset() {
  mkdir -p "$home/.config/ardour7/export"
  cat > "$home/.config/ardour7/export/zor551-float.preset" <<'PRESET'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="6c1f6a52-5b8e-4d0e-9f51-2a5b0c4e5511" name="ZOR551 float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET
}
