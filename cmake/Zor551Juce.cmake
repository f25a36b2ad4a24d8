# JUCE, as Debian ships it, compiles its module sources into every target that links a
# module. The project's own libraries therefore only see JUCE's headers
# (zor551_use_juce_headers), and each final program compiles the modules once: a plug-in
# through juce_add_plugin, the tests, benchmarks and tools through one of the runtime
# libraries made by zor551_add_juce_runtime.

# Debian's JUCE leaves out the bundled codecs and zlib; these come from Debian instead.
pkg_check_modules(ZOR551_SYSTEM_CODECS REQUIRED IMPORTED_TARGET libpng zlib flac vorbis vorbisenc vorbisfile ogg libjpeg libcurl)

# Module settings shared by every compilation of JUCE in this project, so that headers
# seen by the project's libraries and the modules compiled into a program agree.
set(ZOR551_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Gives `target` JUCE's include paths and module definitions without compiling any
# module source into it.
function(zor551_use_juce_headers target)
  foreach(module IN LISTS ARGN)
    target_include_directories(${target} SYSTEM PUBLIC
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PUBLIC
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
  target_compile_definitions(${target} PUBLIC ${ZOR551_JUCE_DEFINITIONS})
endfunction()

# Plug-in hosting, for the programs that load the built plug-ins (the host tests and tools).
# The plug-ins themselves are built without it: hosting would compile lilv, serd, sord and
# the VST3 host into them. These settings only decide whether the hosting classes are
# declared; no class that the project's libraries use changes its layout with them.
set(ZOR551_JUCE_HOSTING_DEFINITIONS
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0)

# A static library that compiles the listed JUCE modules once, for programs that are not
# plug-ins. Link it together with the project's libraries.
function(zor551_add_juce_runtime name)
  add_library(${name} STATIC)
  target_link_libraries(${name}
      PRIVATE ${ARGN}
      PUBLIC juce::juce_recommended_config_flags
             PkgConfig::ZOR551_SYSTEM_CODECS)
  target_compile_definitions(${name} PUBLIC
      ${ZOR551_JUCE_DEFINITIONS} ${ZOR551_JUCE_HOSTING_DEFINITIONS} JUCE_STANDALONE_APPLICATION=1)
  set_target_properties(${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>
      INTERFACE_COMPILE_DEFINITIONS $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
endfunction()

# The runtime of programs that run the processor without its editor (the renderer, the
# processor's tests and benchmark): the audio and file modules, and of juce_audio_processors
# only the processor and its parameters (JuceProcessorCore.cpp), so that no GUI module is
# compiled in. The processor's headers still name the editor classes; nothing here defines
# or calls them.
function(zor551_add_juce_processor_runtime name)
  zor551_add_juce_runtime(${name}
      juce::juce_audio_formats juce::juce_audio_basics juce::juce_data_structures
      juce::juce_events juce::juce_core)
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/JuceProcessorCore.cpp)
endfunction()
