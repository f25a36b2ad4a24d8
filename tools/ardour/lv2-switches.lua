-- How Ardour automates and shows ZOR551's LV2 properties: run by lv2-switches.sh through
-- ardour7-lua, with the LV2 bundle and the test signal in $HOME and a new session in
-- $SESSION_DIR.

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no None (Dummy) backend")
local sessionDir = os.getenv("SESSION_DIR")
local session = create_session(sessionDir, "zor551-lv2-switches", 48000)
assert(session, "could not create a session")

-- A mono track: the test signal, then the plug-in.
local track = session:new_audio_track(1, 1, nil, 1, "LV2", ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true, false):front()
local signal = ARDOUR.LuaAPI.new_luaproc(session, "ZOR551 test signal")
assert(not signal:isnil(), "no test signal script")
track:add_processor_by_index(signal, 0, nil, true)
local zor551 = ARDOUR.LuaAPI.new_plugin(session, "ZOR551", ARDOUR.PluginType.LV2, "")
assert(not zor551:isnil(), "Ardour cannot load the LV2 plug-in")
track:add_processor_by_index(zor551, 1, nil, true)

-- Ardour's controls of the plug-in's properties, in its order, and by property ID.
local automatable = zor551:to_automatable()
local properties, byId = {}, {}
for parameter in automatable:all_automatable_params():iter() do
  local control = automatable:automation_control(parameter, false)
  local id = control:name():match("^property%-.*:([^:]+)$")
  if id then
    properties[#properties + 1] = control
    byId[id] = control
  end
end

local interpolations = {[0] = "steps", [1] = "ramps", [2] = "ramps (exponential)",
                        [3] = "ramps (logarithmic)", [4] = "ramps (gain)"}

print("LV2 properties in Ardour's generic controls and automation lanes:")
for _, control in ipairs(properties) do
  local d = control:desc()
  print(string.format("  %-11s %-11s lane %-6s shown %.2f", d.label,
      d.toggled and "switch" or "continuous",
      interpolations[control:alist():interpolation()] or "?", control:get_value()))
end

-- Exports one second and a bit of the session with In's lane through these points and gives
-- the output's samples (32-bit float WAV, from the preset that lv2-switches.sh installs).
local inControl = assert(byId.In, "no In property")
local function exportWithInLane(points, name)
  local list = inControl:alist()
  list:clear_list()
  for _, point in ipairs(points) do
    list:add(Temporal.timepos_t(point[1]), point[2], false, false)
  end
  inControl:set_automation_state(ARDOUR.AutoState.Play)
  local export = session:simple_export()
  assert(export:set_preset("6c1f6a52-5b8e-4d0e-9f51-2a5b0c4e5511"), "no float WAV preset")
  local folder = sessionDir .. "/out-" .. name
  export:set_folder(folder)
  export:set_name(name)
  export:set_range(0, 96000)
  assert(export:run_export(), "the export failed")
  local file = assert(io.open(folder .. "/" .. name .. ".wav", "rb"))
  local bytes = file:read("a")
  file:close()
  local at, channels = 13, 1
  while at < #bytes do
    local id, size = bytes:sub(at, at + 3), string.unpack("<I4", bytes, at + 4)
    if id == "fmt " then channels = string.unpack("<I2", bytes, at + 10) end
    if id == "data" then return {bytes = bytes, at = at + 8, size = size, channels = channels} end
    at = at + 8 + size + size % 2
  end
  error("no audio in " .. name)
end

-- With In off the plug-in passes its input untouched: the first sample at which the lane's
-- export leaves the export with In off throughout is where the plug-in switched on.
local stepped = exportWithInLane({{0, 0}, {40000, 1}}, "in-lane")
local off = exportWithInLane({{0, 0}}, "in-off")
local frameBytes = 4 * stepped.channels
local switchedAt = "never"
for frame = 0, stepped.size // frameBytes - 1 do
  if stepped.bytes:sub(stepped.at + frame * frameBytes, stepped.at + (frame + 1) * frameBytes - 1)
      ~= off.bytes:sub(off.at + frame * frameBytes, off.at + (frame + 1) * frameBytes - 1) then
    switchedAt = "sample " .. frame
    break
  end
end
print("In lane with 0 at sample 0 and 1 at sample 40000: the plug-in switches on at "
    .. switchedAt)
inControl:set_automation_state(ARDOUR.AutoState.Off)

-- A factory preset sets the plug-in's values, which it then announces with patch:Set.
local plugin = zor551:to_insert():plugin(0)
assert(plugin:load_preset(plugin:preset_by_label("Soft")), "no preset Soft")
ARDOUR.LuaAPI.wait_for_process_callback(10, 2000)
local shown = {}
for _, control in ipairs(properties) do
  shown[#shown + 1] = string.format("%s %.2f", control:desc().label, control:get_value())
end
print("After the factory preset Soft (0.75, 0.30, 1, 0, 1), Ardour shows: "
    .. table.concat(shown, ", "))

close_session()
