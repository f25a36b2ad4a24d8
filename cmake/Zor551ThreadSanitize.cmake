# ThreadSanitizer for every target made after this point, JUCE's module sources included, so
# that the locks and atomics of both are seen. scripts/test-thread-sanitized.sh builds with
# Clang and makes the first finding end the program.
add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=thread)
