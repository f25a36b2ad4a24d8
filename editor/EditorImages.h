#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes one of the PNG images compiled into the plug-in, by its resource name (such as
    "led_png"), through JUCE's image cache. The cache is keyed by the data's address, so all
    users of one resource share a single decoded copy. A missing or undecodable resource
    gives a null image, which draws nothing. */
juce::Image loadEditorImage(const char* resourceName);
