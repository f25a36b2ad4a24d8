#pragma once

#include <string>

/** Settings texts as a damaged or crafted state block might carry them, for the hostile
    state tests and the state-restore benchmark. */
namespace HostileSettingsText
{
/** The settings element opening, then child elements opened one inside the other until the
    text is `size` bytes long. */
inline std::string nestedElements(size_t size)
{
    std::string text = "<KWELZOR551SETTINGS Frequency=\"0.1\">";
    while (text.size() + 3 <= size)
        text += "<a>";
    return text;
}

/** A settings element with Frequency and distinct further attributes, as many as fit in
    `size` bytes. */
inline std::string manyAttributes(size_t size)
{
    std::string text = "<KWELZOR551SETTINGS Frequency=\"0.1\"";
    for (int i = 0;; ++i)
    {
        const auto attribute = " a" + std::to_string(i) + "=\"0\"";
        if (text.size() + attribute.size() + 2 > size)
            return text + "/>";
        text += attribute;
    }
}
} // namespace HostileSettingsText
