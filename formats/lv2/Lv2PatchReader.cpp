/*
 * Decodes patch:Set and patch:Get messages from LV2 input events. The constructor maps each URI
 * that is compared against, once. readSet and readGet find the object through Lv2AtomObject and
 * pull its subject, property and value atoms with a bounded query. They check the subject with
 * isForPlugin and read each body only when its size matches the expected type exactly.
 */
#include "Lv2PatchReader.h"

#include "Lv2AtomObject.h"

#include "processor/NormalisedValue.h"

#include <lv2/patch/patch.h>

#include <cstdint>
#include <cstring>

namespace
{
/** The body of an atom whose size is exactly that of T. */
template <typename T> std::optional<T> bodyAs(const LV2_Atom& atom) noexcept
{
    // A size that does not match is refused rather than read short or long. memcpy reads the body
    // without assuming any alignment.
    if (atom.size != sizeof(T))
        return std::nullopt;

    T body;
    std::memcpy(&body, &atom + 1, sizeof(T));
    return body;
}
} // namespace

Lv2PatchReader::Lv2PatchReader(const LV2_URID_Map& map, const char* pluginUri) noexcept
{
    const auto mapped = [&](const char* uri) { return map.map(map.handle, uri); };
    plugin = mapped(pluginUri);
    object = mapped(LV2_ATOM__Object);
    urid = mapped(LV2_ATOM__URID);
    bool_ = mapped(LV2_ATOM__Bool);
    int_ = mapped(LV2_ATOM__Int);
    long_ = mapped(LV2_ATOM__Long);
    float_ = mapped(LV2_ATOM__Float);
    double_ = mapped(LV2_ATOM__Double);
    patchSet = mapped(LV2_PATCH__Set);
    patchGet = mapped(LV2_PATCH__Get);
    subject = mapped(LV2_PATCH__subject);
    property = mapped(LV2_PATCH__property);
    value = mapped(LV2_PATCH__value);
}

std::optional<Lv2PatchReader::Set>
Lv2PatchReader::readSet(const LV2_Atom_Event& event) const noexcept
{
    const auto* set = Lv2AtomObject::of(event, {object});
    if (set == nullptr || set->body.otype != patchSet)
        return std::nullopt;

    const LV2_Atom* subjectAtom = nullptr;
    const LV2_Atom* propertyAtom = nullptr;
    const LV2_Atom* valueAtom = nullptr;
    // Each pointer starts null, which the query needs before it will fill that pointer.
    LV2_Atom_Object_Query query[] = {{subject, &subjectAtom},
                                     {property, &propertyAtom},
                                     {value, &valueAtom},
                                     LV2_ATOM_OBJECT_QUERY_END};
    Lv2AtomObject::query(*set, query);

    // A missing subject is accepted. A missing property or value, or a property that is not a
    // URID, rejects the message.
    if (!isForPlugin(subjectAtom) || propertyAtom == nullptr || propertyAtom->type != urid ||
        valueAtom == nullptr)
        return std::nullopt;

    const auto propertyUrid = bodyAs<LV2_URID>(*propertyAtom);
    const auto number = valueOf(*valueAtom);
    if (!propertyUrid || !number)
        return std::nullopt;

    return Set{*propertyUrid, *number};
}

std::optional<LV2_URID> Lv2PatchReader::readGet(const LV2_Atom_Event& event) const noexcept
{
    const auto* get = Lv2AtomObject::of(event, {object});
    if (get == nullptr || get->body.otype != patchGet)
        return std::nullopt;

    const LV2_Atom* subjectAtom = nullptr;
    const LV2_Atom* propertyAtom = nullptr;
    LV2_Atom_Object_Query query[] = {
        {subject, &subjectAtom}, {property, &propertyAtom}, LV2_ATOM_OBJECT_QUERY_END};
    Lv2AtomObject::query(*get, query);

    if (!isForPlugin(subjectAtom))
        return std::nullopt;
    // This is checked before the type test, because a Get with no property is the form that asks
    // for everything.
    if (propertyAtom == nullptr)
        return LV2_URID(0);
    if (propertyAtom->type != urid)
        return std::nullopt;

    // URID 0 maps no URI; it cannot name a property.
    const auto asked = bodyAs<LV2_URID>(*propertyAtom);
    return asked && *asked != 0 ? asked : std::nullopt;
}

bool Lv2PatchReader::isForPlugin(const LV2_Atom* subjectAtom) const noexcept
{
    // A null subject counts as addressed to the plug-in. Otherwise it must be a URID atom holding
    // exactly the plug-in's URID.
    return subjectAtom == nullptr ||
           (subjectAtom->type == urid && bodyAs<LV2_URID>(*subjectAtom) == plugin);
}

std::optional<float> Lv2PatchReader::valueOf(const LV2_Atom& atom) const noexcept
{
    // Every type is widened to double and held within 0...1 before it is narrowed, so that a
    // finite value too large for a float is held at 1, not turned into an infinity.
    std::optional<double> number;
    if (atom.type == float_)
        number = bodyAs<float>(atom);
    else if (atom.type == double_)
        number = bodyAs<double>(atom);
    else if (atom.type == int_ || atom.type == bool_)
        number = bodyAs<std::int32_t>(atom);
    else if (atom.type == long_)
        number = bodyAs<std::int64_t>(atom);

    // Any other type, or a body of the wrong size, yields nothing.
    return number ? NormalisedValue::heldFromHost(*number) : std::nullopt;
}
