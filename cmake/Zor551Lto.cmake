# Link-time optimisation for the plug-in modules. JUCE's recommended LTO flags pass a bare
# -flto, with which GCC runs every link-time job serially; -flto=auto spreads them over the
# machine's cores.
add_library(zor551_lto INTERFACE)
target_compile_options(zor551_lto INTERFACE $<$<CONFIG:Release>:-flto=auto>)
target_link_options(zor551_lto INTERFACE $<$<CONFIG:Release>:-flto=auto>)
