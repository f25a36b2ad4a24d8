/*
 * Gives bounded access to the objects inside events. of() accepts an event body only when its type
 * is one of those given and it is large enough for an object header. query() then walks that
 * object's properties and never steps past the object's size.
 */
#include "Lv2AtomObject.h"

#include <algorithm>
#include <cstddef>

namespace Lv2AtomObject
{
const LV2_Atom_Object* of(const LV2_Atom_Event& event,
                          std::initializer_list<LV2_URID> objectTypes) noexcept
{
    const auto isObject =
        std::find(objectTypes.begin(), objectTypes.end(), event.body.type) != objectTypes.end();
    if (!isObject || event.body.size < sizeof(LV2_Atom_Object_Body))
        return nullptr;

    return reinterpret_cast<const LV2_Atom_Object*>(&event.body);
}

int query(const LV2_Atom_Object& object, LV2_Atom_Object_Query* query) noexcept
{
    const auto* body = reinterpret_cast<const char*>(&object.body);
    const std::size_t size = object.atom.size;
    int found = 0;

    // Offsets within the body, in 64 bits so that no size wraps them around.
    for (std::size_t offset = sizeof(LV2_Atom_Object_Body);
         offset + sizeof(LV2_Atom_Property_Body) <= size;)
    {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(body + offset);
        const std::size_t valueSize = property->value.size;
        if (valueSize > size - offset - sizeof(LV2_Atom_Property_Body))
            break;

        for (auto* entry = query; entry->key != 0; ++entry)
        {
            // Only an entry that is still null takes a match. A repeated key therefore keeps the
            // first property's value, and one property fills at most one entry.
            if (entry->key == property->key && *entry->value == nullptr)
            {
                *entry->value = &property->value;
                ++found;
                break;
            }
        }

        // The next property starts at the first 8-byte boundary after this one's value.
        offset += sizeof(LV2_Atom_Property_Body) + ((valueSize + 7) & ~std::size_t(7));
    }

    return found;
}
} // namespace Lv2AtomObject
