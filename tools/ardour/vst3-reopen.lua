-- Saves, then reopens, an Ardour session that holds the ZOR551 VST3 after a factory program
-- and the user's own changes: run twice by vst3-reopen.sh through ardour7-lua, with STEP=save
-- and then STEP=reopen, the plug-in installed in $HOME and the session in $SESSION_DIR.
-- PROGRAM names the factory program ("Soft" unless set).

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

if os.getenv("STEP") == "save" then
  local session = create_session(folder, name, 48000)
  assert(session, "could not create a session")
  local tracks = session:new_audio_track(2, 2, nil, 1, "VST3", ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true, false)
  local track = tracks:front()
  local processor = ARDOUR.LuaAPI.new_plugin(session, "ZOR551", ARDOUR.PluginType.VST3, "")
  assert(not processor:isnil(), "Ardour cannot load the VST3 plug-in")
  track:add_processor_by_index(processor, 0, nil, true)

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
  session:save_state("", false, false, false, false, false)
else
  local session = load_session(folder, name)
  assert(session, "could not reopen the session")
  local route = session:route_by_name("VST3")
  assert(not route:isnil(), "no VST3 track")
  report("reopened:", route:nth_plugin(0))
end
close_session()
