# AddressSanitizer and UndefinedBehaviorSanitizer for every target made after this point,
# JUCE's module sources included. Undefined behaviour is not recovered from: the first
# finding ends the program (scripts/test-sanitized.sh also makes AddressSanitizer halt).
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)

# JUCE's FLAC reader left-justifies every decoded sample with a left shift, negative ones too
# (src[j] << bitsToShift in juce_FlacAudioFormat.cpp). C++17 leaves that undefined, though GCC
# and Clang define it as the multiplication by a power of two that the reader means; without
# an exception the first negative FLAC sample would end every sanitized run that reads FLAC.
# So the audio-formats module is compiled without that one check, for the programs whose JUCE
# is compiled here (zor551_add_juce_runtime), the renderer among them; every other check stays.
set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift-base)
