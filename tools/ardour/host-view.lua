-- What Ardour shows of the ZOR551 plug-ins: run by host-view.sh through ardour7-lua, with
-- the plug-ins installed in $HOME and a new session in $SESSION_DIR.

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no None (Dummy) backend")
local session = create_session(os.getenv("SESSION_DIR"), "zor551-host-view", 48000)
assert(session, "could not create a session")

local formats = {{name = "VST3", type = ARDOUR.PluginType.VST3},
                 {name = "LV2", type = ARDOUR.PluginType.LV2}}
local interpolations = {[0] = "steps", [1] = "ramps", [2] = "ramps (exponential)",
                        [3] = "ramps (logarithmic)", [4] = "ramps (gain)"}

local function category(format)
  for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.name == "ZOR551" and info.type == format.type then return info.category end
  end
  return "(not found)"
end

-- A track of this width with the plug-in as its first processor.
local function addTrack(format, channels)
  local tracks = session:new_audio_track(channels, channels, nil, 1,
      format.name .. " " .. channels, ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true, false)
  local processor = ARDOUR.LuaAPI.new_plugin(session, "ZOR551", format.type, "")
  assert(not processor:isnil(), "Ardour cannot load the " .. format.name .. " plug-in")
  tracks:front():add_processor_by_index(processor, 0, nil, true)
  return processor
end

local ownParameters = {Frequency = true, Range = true, HF = true, ListenMode = true, In = true}

-- Prints the control inputs that Ardour shows; returns how many of them are ZOR551's own.
local function describeParameters(processor)
  local plugin = processor:to_insert():plugin(0)
  local listed = 0
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_input(i) and plugin:parameter_is_control(i) then
      local _, refs = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
      local d = refs[2]
      local shape = "continuous"
      if d.toggled then shape = "switch"
      elseif d.enumeration then shape = "list"
      elseif d.rangesteps > 1 then shape = d.rangesteps .. " steps" end
      -- Automation from 0 at the start to 1 one second later, read between the two.
      local found, list = pcall(ARDOUR.LuaAPI.plugin_automation, processor, i)
      local automation = "(none)"
      if found and not list:isnil() then
        list:clear_list()
        list:add(Temporal.timepos_t(0), 0, false, false)
        list:add(Temporal.timepos_t(48000), 1, false, false)
        automation = string.format("%s, %.3f at sample 1000",
            interpolations[list:interpolation()] or "?", list:eval(Temporal.timepos_t(1000)))
        list:clear_list()
      end
      print(string.format("    %-14s %-12s default %-6.3f automation %s", d.label, shape,
          d.normal, automation))
      if ownParameters[d.label] then listed = listed + 1 end
    end
  end
  return listed
end

for _, format in ipairs(formats) do
  print(format.name .. ", filed under: " .. category(format))
  local stereo
  for _, channels in ipairs({1, 2}) do
    local processor = addTrack(format, channels)
    local insert = processor:to_insert()
    print(string.format("  %s track: %d instance(s) of %d in / %d out",
        channels == 1 and "mono  " or "stereo", insert:get_count(),
        insert:natural_input_streams():n_audio(), insert:natural_output_streams():n_audio()))
    stereo = processor
  end
  print("  parameters shown:")
  print(string.format("  ZOR551's own parameters among them: %d of 5", describeParameters(stereo)))
  local plugin = stereo:to_insert():plugin(0)
  local presets = {}
  for _, name in ipairs({"default", "Soft", "Strong"}) do
    local preset = plugin:preset_by_label(name)
    if preset then
      presets[#presets + 1] = name .. (preset.user and " (user)" or " (factory)")
    else
      presets[#presets + 1] = name .. " (missing)"
    end
  end
  print("  presets: " .. table.concat(presets, ", "))
end

close_session()
