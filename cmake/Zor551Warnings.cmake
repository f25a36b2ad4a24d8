# Warnings for the project's own code, as errors (JUCE's module sources are compiled without them).
add_library(zor551_warnings INTERFACE)
target_compile_options(zor551_warnings INTERFACE -Wall -Wextra -Werror)

