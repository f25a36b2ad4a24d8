/*
 * Builds a fixed-layout patch:Set with a URID property and a Float value. The static_assert pins
 * its body at 56 bytes, so the struct can be appended as one atom with no gaps between fields.
 */
#include "Lv2PatchSetAtom.h"

#include <lv2/patch/patch.h>

static_assert(sizeof(Lv2PatchSetAtom) == sizeof(LV2_Atom) + 56,
              "a patch:Set is laid out without gaps, as the forge writes it");

Lv2PatchSetAtom::Urids::Urids(const LV2_URID_Map& map) noexcept
    : object(map.map(map.handle, LV2_ATOM__Object)), patchSet(map.map(map.handle, LV2_PATCH__Set)),
      property(map.map(map.handle, LV2_PATCH__property)),
      value(map.map(map.handle, LV2_PATCH__value)), urid(map.map(map.handle, LV2_ATOM__URID)),
      float_(map.map(map.handle, LV2_ATOM__Float))
{
}

// The object id and each property's context are 0, and both pads are zeroed, so every byte of the
// message is set.
Lv2PatchSetAtom::Lv2PatchSetAtom(const Urids& urids, LV2_URID propertyUrid, float newValue) noexcept
    : atom{uint32_t(sizeof(Lv2PatchSetAtom) - sizeof(LV2_Atom)), urids.object},
      object{0, urids.patchSet}, propertyKey{urids.property, 0, {sizeof(LV2_URID), urids.urid}},
      property(propertyUrid),
      propertyPad(0), valueKey{urids.value, 0, {sizeof(float), urids.float_}}, value(newValue),
      valuePad(0)
{
}
