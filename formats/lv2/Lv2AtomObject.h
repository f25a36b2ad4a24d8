#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <initializer_list>

/**
    Reads the objects that input events carry (patch:Set, patch:Get, time:Position) without
    reading a byte outside them. The event itself must already be known to lie within its
    sequence: its header and as many body bytes as its size gives.
*/
namespace Lv2AtomObject
{
/** The object that the event carries: its body, when that is an atom of one of these types
    (atom:Object, atom:Blank) and large enough for an object's header (id and type); null
    otherwise. */
const LV2_Atom_Object* of(const LV2_Atom_Event& event,
                          std::initializer_list<LV2_URID> objectTypes) noexcept;

/** lv2_atom_object_query() within the object's size: every value pointer of `query` (ended by
    LV2_ATOM_OBJECT_QUERY_END, each set to null before) is pointed at the value of the first
    property with its key. A property whose header or value runs past the end of the object
    is ignored, and so is everything after it, since the next property's place comes from
    that size. Returns how many keys were found. */
int query(const LV2_Atom_Object& object, LV2_Atom_Object_Query* query) noexcept;
} // namespace Lv2AtomObject
