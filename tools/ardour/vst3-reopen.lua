-- Saves, then reopens, an Ardour session that holds the ZOR551 VST3 after a factory program
-- and the user's own changes: run twice by vst3-reopen.sh through ardour7-lua, with STEP=save
-- and then STEP=reopen, the plug-in and the voice script installed in $HOME and the session in
-- $SESSION_DIR. PROGRAM names the factory program ("Soft" unless set). Each step exports the
-- track as 32-bit float WAV and compares it with REFERENCE (zor551-render at the user's
-- settings) and PROGRAM_ONLY (zor551-render at the program alone).

local helpers = dofile(os.getenv("ARDOUR_TOOLS") .. "/session-helpers.lua")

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

-- Exports the session from its start for as long as the reference lasts, and prints the
-- largest difference of each exported channel from the reference and from the program alone.
local function exportAndCompare(session, title)
  local reference, frames = helpers.readFloatWav(os.getenv("REFERENCE"))
  local programOnly = helpers.readFloatWav(os.getenv("PROGRAM_ONLY"))
  local exported = helpers.readFloatWav(helpers.exportFloatWav(session, folder, title, frames))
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
  local _, processor = helpers.addTrack(session, "VST3", "ZOR551 voice", ARDOUR.PluginType.VST3)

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
