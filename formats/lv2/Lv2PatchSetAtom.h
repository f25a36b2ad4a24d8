#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

/** A patch:Set that announces a property's Float value: an atom:Object with the properties
    patch:property (a URID) and patch:value (a Float), laid out as LV2's atom forge writes it,
    padding included (56 bytes of body). */
struct Lv2PatchSetAtom
{
    LV2_Atom atom;
    LV2_Atom_Object_Body object;
    LV2_Atom_Property_Body propertyKey;
    LV2_URID property;
    std::uint32_t propertyPad;
    LV2_Atom_Property_Body valueKey;
    float value;
    std::uint32_t valuePad;

    /** The URIDs that the message is made of. */
    struct Urids
    {
        explicit Urids(const LV2_URID_Map& map) noexcept;

        LV2_URID object, patchSet, property, value, urid, float_;
    };

    Lv2PatchSetAtom(const Urids& urids, LV2_URID propertyUrid, float newValue) noexcept;
};
