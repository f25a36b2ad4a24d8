#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

/**
    Writes the plug-in's notify output: an atom:Sequence in the buffer that the host connects,
    whose atom size the host sets to the buffer's capacity before each run. Events are written
    only whole, so the sequence is well formed whatever the capacity: an event that does not
    fit is left out (append() says so), and nothing is written past the capacity, counted in
    bytes from the start of the buffer. With a capacity too small for even the sequence's own
    header, the port holds an empty sequence of size 0 (in the atom header that the host wrote
    there itself).
*/
class Lv2OutputSequence
{
public:
    /** Starts an empty sequence in port; without a port, nothing is ever written. */
    Lv2OutputSequence(LV2_Atom_Sequence* port, LV2_URID sequenceType) noexcept;

    /** Appends an event at this frame time: the atom header and the atom.size bytes of body
        that follow it. Returns whether the event was written. */
    bool append(std::int64_t frames, const LV2_Atom& atom) noexcept;

private:
    LV2_Atom_Sequence* port;
    std::uint64_t capacity;
};
