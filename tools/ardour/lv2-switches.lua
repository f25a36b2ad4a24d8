-- How Ardour automates and shows ZOR551's LV2 properties: run by lv2-switches.sh through
-- ardour7-lua, with the LV2 bundle and the test signal in $HOME and a new session in
-- $SESSION_DIR.

local helpers = dofile(os.getenv("ARDOUR_TOOLS") .. "/session-helpers.lua")

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no None (Dummy) backend")
local sessionDir = os.getenv("SESSION_DIR")
local session = create_session(sessionDir, "zor551-lv2-switches", 48000)
assert(session, "could not create a session")

-- A track with the test signal, then the plug-in, panned fully to one side.
local function addTrack(name, azimuth)
  local track, plugin = helpers.addTrack(session, name, "ZOR551 test signal",
      ARDOUR.PluginType.LV2)
  track:pan_azimuth_control():set_value(azimuth, PBD.GroupControlDisposition.NoGroup)
  return plugin
end
local zor551 = addTrack("In lane", 0)
local reference = addTrack("In off", 1)

-- Ardour's controls of a plug-in's properties, in its order, and by property ID.
local function propertyControls(processor)
  local automatable = processor:to_automatable()
  local controls, byId = {}, {}
  for parameter in automatable:all_automatable_params():iter() do
    local control = automatable:automation_control(parameter, false)
    local id = control:name():match("^property%-.*:([^:]+)$")
    if id then
      controls[#controls + 1] = control
      byId[id] = control
    end
  end
  return controls, byId
end
local properties, byId = propertyControls(zor551)
local _, referenceById = propertyControls(reference)

local interpolations = {[0] = "steps", [1] = "ramps", [2] = "ramps (exponential)",
                        [3] = "ramps (logarithmic)", [4] = "ramps (gain)"}

print("LV2 properties in Ardour's generic controls and automation lanes:")
for _, control in ipairs(properties) do
  local d = control:desc()
  print(string.format("  %-11s %-11s lane %-6s shown %.2f", d.label,
      d.toggled and "switch" or "continuous",
      interpolations[control:alist():interpolation()] or "?", control:get_value()))
end

-- One export of a second and a bit: on the left the track whose In lane steps from 0 to 1 at
-- sample 40000, on the right the same signal through an instance with In off throughout. With
-- In off the plug-in passes its input untouched, so the first sample at which the two sides
-- differ is where the plug-in switched on. The export is 32-bit float WAV, from the preset
-- that lv2-switches.sh installs.
local inControl = assert(byId.In, "no In property")
local function setLane(control, points)
  local list = control:alist()
  list:clear_list()
  for _, point in ipairs(points) do
    list:add(Temporal.timepos_t(point[1]), point[2], false, false)
  end
  control:set_automation_state(ARDOUR.AutoState.Play)
end
setLane(inControl, {{0, 0}, {40000, 1}})
setLane(referenceById.In, {{0, 0}})

local samples, frames =
    helpers.readFloatWav(helpers.exportFloatWav(session, sessionDir, "in-lane", 96000))
assert(#samples == 2, "the export is not stereo")
local switchedAt = "never"
for frame = 1, frames do
  if samples[1][frame] ~= samples[2][frame] then
    switchedAt = "sample " .. (frame - 1)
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
