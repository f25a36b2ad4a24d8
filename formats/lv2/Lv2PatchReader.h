#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <optional>

/**
    Reads the patch messages that a host sends to the plug-in's control input: patch:Set to
    change a property (a parameter, as a normalised value) and patch:Get to ask for one or all
    of them. Only bytes within each event are read (Lv2AtomObject).
*/
class Lv2PatchReader
{
public:
    Lv2PatchReader(const LV2_URID_Map& map, const char* pluginUri) noexcept;

    struct Set
    {
        LV2_URID property;
        float value;
    };

    /** The property and value of a patch:Set for the plug-in (its subject the plug-in or none):
        a numeric value (Bool, Int, Long, Float or Double) that is finite, held within 0...1
        before it is narrowed to float. Nothing for any other event, and for a patch:Set
        without a URID property or with another value. */
    std::optional<Set> readSet(const LV2_Atom_Event& event) const noexcept;

    /** For a patch:Get for the plug-in: the property asked for, or 0 when it asks for all of
        them. Nothing for any other event, and for a patch:Get whose property is no URID. */
    std::optional<LV2_URID> readGet(const LV2_Atom_Event& event) const noexcept;

private:
    bool isForPlugin(const LV2_Atom* subject) const noexcept;
    std::optional<float> valueOf(const LV2_Atom& value) const noexcept;

    LV2_URID plugin, object, urid, bool_, int_, long_, float_, double_;
    LV2_URID patchSet, patchGet, subject, property, value;
};
