# replace_once(<name> <old> <new>): the edit step of the scripts that derive a JUCE source file
# at build time (vst3/DeriveVst3Wrapper.cmake, lv2/DeriveLv2Wrapper.cmake). It replaces `old`
# with `new` in the variable `source`, which holds the text read from the file INPUT, and
# stops the build, naming the edit, unless `old` occurs exactly once: an edit written for one
# version of the installed JUCE must not apply silently to another.

function(replace_once name old new)
  string(LENGTH "${source}" length_before)
  string(REPLACE "${old}" "" without "${source}")
  string(LENGTH "${without}" length_without)
  string(LENGTH "${old}" length_old)
  math(EXPR count "(${length_before} - ${length_without}) / ${length_old}")
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "The installed JUCE source no longer matches this build's edits.\n"
        "  edit: ${name}\n"
        "  its snippet occurs ${count} times instead of once in ${INPUT}:\n"
        "  ${old}")
  endif()
  string(REPLACE "${old}" "${new}" source "${source}")
  set(source "${source}" PARENT_SCOPE)
endfunction()
