# AddressSanitizer and UndefinedBehaviorSanitizer for every target made after this point,
# JUCE's module sources included. Undefined behaviour is not recovered from: the first
# finding ends the program (scripts/test-sanitized.sh also makes AddressSanitizer halt).
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
