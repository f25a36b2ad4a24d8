/*
 * Decodes a named compiled-in resource through the image cache; an unknown name yields a null
 * image.
 */
#include "editor/EditorImages.h"

#include <BinaryData.h>

juce::Image loadEditorImage(const char* resourceName)
{
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource(resourceName, size))
        return juce::ImageCache::getFromMemory(data, size);

    return {};
}
