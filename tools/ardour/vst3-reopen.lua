-- Saves, then reopens, an Ardour session that holds the ZOR551 VST3 after a factory program
-- and the user's own changes: run twice by vst3-reopen.sh through ardour7-lua, with STEP=save
-- and then STEP=reopen, the plug-in and the voice script installed in $HOME and the session in
-- $SESSION_DIR. PROGRAM names the factory program ("Soft" unless set). Each step exports the
-- track as 32-bit float WAV and compares it with REFERENCE (zor551-render at the user's
-- settings) and PROGRAM_ONLY (zor551-render at the program alone).

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no None (Dummy) backend")

local folder, name = os.getenv("SESSION_DIR"), "zor551-vst3-reopen"
local program = os.getenv("PROGRAM") or "Soft"

-- The user's changes after the program: Frequency at its maximum, HF off, Listen on DS.
local changes = {Frequency = 1.0, HF = 0.0, ListenMode = 1.0}
local shown = {"Frequency", "Range", "HF", "ListenMode", "In"}

-- The plug-in's control inputs by name: name -> parameter number.
local function parameterNumbers(processor)
  local plugin = processor:to_insert():plugin(0)
  local numbers = {}
  local n = 0
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_input(i) and plugin:parameter_is_control(i) then
      local _, refs = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
      numbers[refs[2].label] = n
      n = n + 1
    end
  end
  return numbers
end

local function report(title, processor)
  local insert = processor:to_insert()
  local numbers = parameterNumbers(processor)
  local values = {}
  for _, label in ipairs(shown) do
    local value = ARDOUR.LuaAPI.get_plugin_insert_param(insert, numbers[label])
    values[#values + 1] = string.format("%s %.4f", label, value)
  end
  local preset = insert:plugin(0):last_preset()
  print(string.format("%-16s %s; last preset %s", title, table.concat(values, ", "),
      preset.valid and preset.label or "(none)"))
end

-- The 32-bit float samples of a WAV file, one array per channel.
local function readFloatWav(path)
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

-- Exports the session from its start for as long as the reference lasts, and prints the
-- largest difference of each exported channel from the reference and from the program alone.
local function exportAndCompare(session, title)
  local reference, frames = readFloatWav(os.getenv("REFERENCE"))
  local programOnly = readFloatWav(os.getenv("PROGRAM_ONLY"))
  local export = session:simple_export()
  assert(export:set_preset("6c1f6a52-5b8e-4d0e-9f51-2a5b0c4e5511"), "no float WAV preset")
  export:set_folder(folder .. "/export")
  export:set_name(title)
  export:set_range(0, frames)
  assert(export:run_export(), "the export failed")
  local exported = readFloatWav(folder .. "/export/" .. title .. ".wav")
  local function largest(expected)
    local result = 0
    for c = 1, #exported do
      for i = 1, frames do
        result = math.max(result, math.abs((exported[c][i] or 0) - expected[1][i]))
      end
    end
    return result
  end
  print(string.format("%-16s export vs render at the user's settings: max difference %.3g;"
      .. " vs %s alone: %.3g", title .. ":", largest(reference), program, largest(programOnly)))
end

if os.getenv("STEP") == "save" then
  local session = create_session(folder, name, 48000)
  assert(session, "could not create a session")
  -- A mono track whose input is the voice recording, then the plug-in.
  local track = session:new_audio_track(1, 2, nil, 1, "VST3", ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true, false):front()
  local voice = ARDOUR.LuaAPI.new_luaproc(session, "ZOR551 voice")
  assert(not voice:isnil(), "no voice script")
  track:add_processor_by_index(voice, 0, nil, true)
  local processor = ARDOUR.LuaAPI.new_plugin(session, "ZOR551", ARDOUR.PluginType.VST3, "")
  assert(not processor:isnil(), "Ardour cannot load the VST3 plug-in")
  track:add_processor_by_index(processor, 1, nil, true)

  local plugin = processor:to_insert():plugin(0)
  local preset = plugin:preset_by_label(program)
  assert(preset and preset.valid, "no preset " .. program)
  plugin:load_preset(preset)
  -- Ardour's controls and the plug-in take new values within a few engine cycles.
  ARDOUR.LuaAPI.usleep(200000)
  report("program " .. program .. ":", processor)

  local numbers = parameterNumbers(processor)
  for label, value in pairs(changes) do
    assert(ARDOUR.LuaAPI.set_plugin_insert_param(processor:to_insert(), numbers[label], value),
        "could not set " .. label)
  end
  ARDOUR.LuaAPI.usleep(200000)
  report("changed, saved:", processor)
  exportAndCompare(session, "before-saving")
  session:save_state("", false, false, false, false, false)
  print("Saved.")
else
  local session = load_session(folder, name)
  assert(session, "could not reopen the session")
  local route = session:route_by_name("VST3")
  assert(not route:isnil(), "no VST3 track")
  report("reopened:", route:nth_plugin(1))
  exportAndCompare(session, "reopened")
  print("Reopened.")
end
close_session()
