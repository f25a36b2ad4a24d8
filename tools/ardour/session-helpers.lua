-- What the Ardour scripts share, loaded with dofile() from the folder that the shell scripts
-- pass in $ARDOUR_TOOLS: a track fed by one of the project's Lua DSP scripts, an export as
-- 32-bit float WAV (the preset that ardour-home.sh installs) and the samples of such a file.
local helpers = {}

-- A mono track (stereo out) named `name` whose input is the Lua DSP script `source`, then the
-- ZOR551 plug-in of `pluginType`. Returns the track and the plug-in's processor.
function helpers.addTrack(session, name, source, pluginType)
  local track = session:new_audio_track(1, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true, false):front()
  local signal = ARDOUR.LuaAPI.new_luaproc(session, source)
  assert(not signal:isnil(), "no script " .. source)
  track:add_processor_by_index(signal, 0, nil, true)
  local plugin = ARDOUR.LuaAPI.new_plugin(session, "ZOR551", pluginType, "")
  assert(not plugin:isnil(), "Ardour cannot load the plug-in")
  track:add_processor_by_index(plugin, 1, nil, true)
  return track, plugin
end

-- Exports the session's first `frames` samples into folder/export/name.wav; returns its path.
function helpers.exportFloatWav(session, folder, name, frames)
  local export = session:simple_export()
  assert(export:set_preset("6c1f6a52-5b8e-4d0e-9f51-2a5b0c4e5511"), "no float WAV preset")
  export:set_folder(folder .. "/export")
  export:set_name(name)
  export:set_range(0, frames)
  assert(export:run_export(), "the export failed")
  return folder .. "/export/" .. name .. ".wav"
end

-- The 32-bit float samples of a WAV file, one array per channel, and the number of frames.
function helpers.readFloatWav(path)
  local file = assert(io.open(path, "rb"), "no file " .. path)
  local bytes = file:read("a")
  file:close()
  local at, channels, format, bits, dataAt, dataSize = 13, 0, 0, 0, nil, 0
  while at + 8 <= #bytes and not dataAt do
    local id, size = bytes:sub(at, at + 3), string.unpack("<I4", bytes, at + 4)
    if id == "fmt " then
      format, channels = string.unpack("<I2I2", bytes, at + 8)
      bits = string.unpack("<I2", bytes, at + 22)
    end
    if id == "data" then dataAt, dataSize = at + 8, size end
    at = at + 8 + size + size % 2
  end
  assert(dataAt and (format == 3 or format == 0xfffe) and bits == 32,
      path .. " is not a 32-bit float WAV")
  local samples = {}
  for c = 1, channels do samples[c] = {} end
  local frames = dataSize // (4 * channels)
  for frame = 0, frames - 1 do
    for c = 1, channels do
      samples[c][frame + 1] = string.unpack("<f", bytes, dataAt + (frame * channels + c - 1) * 4)
    end
  end
  return samples, frames
end

return helpers
