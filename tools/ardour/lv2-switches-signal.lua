-- A test signal for lv2-switches.lua, installed by lv2-switches.sh as a Lua DSP script.
ardour {
	["type"]    = "dsp",
	name        = "ZOR551 test signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Kwel audio",
	description = [[Two tones, the same in every block whatever came before, so that every
instance gives the same signal]]
}

function dsp_ioconfig ()
	return { { audio_in = 1, audio_out = 1 } }
end

function dsp_run (ins, outs, n_samples)
	local out = outs[1]:array ()
	for i = 1, n_samples do
		out[i] = 0.3 * math.sin (i * 0.7) + 0.2 * math.sin (i * 2.3)
	end
end
