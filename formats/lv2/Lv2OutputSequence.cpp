/*
 * Builds an LV2 atom sequence in a host buffer. The constructor records the capacity the host
 * wrote into the atom size and resets the port to an empty sequence. Each append then copies one
 * whole, padded event after the last one and grows the atom size.
 */
#include "Lv2OutputSequence.h"

#include <cstring>

namespace
{
std::uint64_t padded(std::uint64_t size)
{
    return (size + 7) & ~std::uint64_t(7);
}
} // namespace

Lv2OutputSequence::Lv2OutputSequence(LV2_Atom_Sequence* portIn, LV2_URID sequenceType) noexcept
    : port(portIn), capacity(portIn != nullptr ? portIn->atom.size : 0)
{
    if (port == nullptr)
        return;

    port->atom.type = sequenceType;
    if (capacity < sizeof(LV2_Atom_Sequence))
    {
        port->atom.size = 0;
        return;
    }

    port->atom.size = sizeof(LV2_Atom_Sequence_Body);
    port->body.unit = 0;
    port->body.pad = 0;
}

bool Lv2OutputSequence::append(std::int64_t frames, const LV2_Atom& atom) noexcept
{
    if (port == nullptr || port->atom.size < sizeof(LV2_Atom_Sequence_Body))
        return false;

    // Example: with a capacity of 64 and an empty sequence, used = 8 + 8 = 16. An atom with 4 body
    // bytes needs padded(16 + 4) = 24, which fits in the 48 bytes left.
    const std::uint64_t used = sizeof(LV2_Atom) + port->atom.size;
    const auto eventSize = padded(sizeof(LV2_Atom_Event) + std::uint64_t(atom.size));
    if (eventSize > capacity - used)
        return false;

    auto* event = reinterpret_cast<char*>(port) + used;
    std::memcpy(event, &frames, sizeof(frames));
    std::memcpy(event + sizeof(frames), &atom, sizeof(LV2_Atom) + atom.size);
    // The padding too, so that no byte of the sequence is left as it was.
    const auto written = sizeof(LV2_Atom_Event) + std::uint64_t(atom.size);
    std::memset(event + written, 0, eventSize - written);

    // The cast cannot truncate: eventSize fits within a capacity that came from a 32-bit size.
    port->atom.size += std::uint32_t(eventSize);
    return true;
}
