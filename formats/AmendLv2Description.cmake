# Amends the LV2 description that JUCE's LV2 helper has just written into a bundle (run in
# script mode after it, on every build of the LV2 target):
#   - files the plug-in under an LV2 plug-in class (JUCE declares only lv2:Plugin);
#   - declares every switch (a property that JUCE marks lv2:toggled) with the range atom:Bool
#     instead of atom:Float, so that hosts such as Ardour automate it in steps rather than
#     ramps; JUCE's wrapper reads Bool atoms as numbers, as it reads Float ones;
#   - gives every preset, which JUCE writes from the processor's programs, a comment, by which
#     hosts such as Ardour tell factory presets from the user's own.
# Fails the build when the files no longer have the shape that JUCE 7 gives them.
#
#   cmake -DBUNDLE=<bundle folder> -DPLUGIN_URI=<uri> -DPLUGIN_CLASS=<lv2 class>
#         -DPRESET_COMMENT=<text> -P AmendLv2Description.cmake

foreach(argument BUNDLE PLUGIN_URI PLUGIN_CLASS PRESET_COMMENT)
  if(NOT ${argument})
    message(FATAL_ERROR "AmendLv2Description: ${argument} is not set")
  endif()
endforeach()

set(marker "# Amended after JUCE's LV2 helper.")

# Reads a description file, without an amendment from an earlier run of this script.
function(read_description name out_var)
  set(path "${BUNDLE}/${name}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "AmendLv2Description: ${path} is missing")
  endif()
  file(READ "${path}" text)
  string(FIND "${text}" "\n${marker}" at)
  if(at GREATER_EQUAL 0)
    string(SUBSTRING "${text}" 0 ${at} text)
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

read_description(dsp.ttl dsp)
string(FIND "${dsp}" "<${PLUGIN_URI}>\n" plugin_at)
string(FIND "${dsp}" "\ta lv2:Plugin ;\n" class_at)
if(plugin_at LESS 0 OR class_at LESS 0)
  message(FATAL_ERROR "AmendLv2Description: dsp.ttl does not describe <${PLUGIN_URI}> "
                      "as JUCE's LV2 helper does")
endif()

# Each property's description runs from its name to the first " ." that ends a line.
set(float_range "\n\trdfs:range atom:Float ;\n")
set(bool_range "\n\trdfs:range atom:Bool ;\n")
string(REGEX MATCHALL "\nplug:[A-Za-z0-9_]+\n\ta lv2:Parameter " properties "${dsp}")
foreach(property IN LISTS properties)
  string(FIND "${dsp}" "${property}" property_at)
  string(SUBSTRING "${dsp}" ${property_at} -1 rest)
  string(FIND "${rest}" " .\n" end_at)
  string(SUBSTRING "${rest}" 0 ${end_at} description)
  string(FIND "${description}" " lv2:toggled" toggled_at)
  string(FIND "${description}" "${float_range}" float_at)
  string(FIND "${description}" "${bool_range}" bool_at)
  if(toggled_at LESS 0)
    continue()
  elseif(float_at GREATER_EQUAL 0)
    string(REPLACE "${float_range}" "${bool_range}" switch "${description}")
    string(REPLACE "${description}" "${switch}" dsp "${dsp}")
  elseif(bool_at LESS 0)
    string(STRIP "${property}" name)
    message(FATAL_ERROR "AmendLv2Description: the switch ${name} has no atom:Float range")
  endif()
endforeach()

file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}\n${marker}\n<${PLUGIN_URI}>\n\ta ${PLUGIN_CLASS} .\n")

read_description(manifest.ttl manifest)
string(REGEX MATCHALL "<[^>\n]+>\n\ta pset:Preset" presets "${manifest}")
if(NOT presets)
  message(FATAL_ERROR "AmendLv2Description: manifest.ttl lists no preset")
endif()
set(comments "")
foreach(preset IN LISTS presets)
  string(REGEX REPLACE "\n.*" "" preset_uri "${preset}")
  string(APPEND comments "${preset_uri}\n\trdfs:comment \"${PRESET_COMMENT}\" .\n\n")
endforeach()
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}\n${marker}\n${comments}")
