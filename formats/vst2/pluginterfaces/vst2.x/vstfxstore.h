// The layout of a VST 2 chunk bank, the block in which the VST 3 plug-in stores its state so
// that it can stand in for the VST 2 plug-in of the same ID: JUCE's VST 3 wrapper writes the
// state as such a bank and reads banks saved by either version. Every word is big-endian on
// disk. The wrapper includes this file inside its own namespace, so it includes nothing.
#pragma once

typedef __INT32_TYPE__ VstInt32;

/** A bank of programs kept as one opaque chunk. */
struct fxBank
{
    VstInt32 chunkMagic;     ///< "CcnK"
    VstInt32 byteSize;       ///< bytes that follow this field, chunk included
    VstInt32 fxMagic;        ///< "FBCh": a bank held as a chunk
    VstInt32 version;        ///< format version, 1 or 2
    VstInt32 fxID;           ///< the plug-in's unique ID
    VstInt32 fxVersion;      ///< the plug-in's version code
    VstInt32 numPrograms;    ///< number of programs in the bank
    VstInt32 currentProgram; ///< the selected program (format version 2)
    char future[124];        ///< reserved, zero

    union
    {
        struct
        {
            VstInt32 size; ///< bytes in chunk
            char chunk[1]; ///< the plug-in's state, size bytes long
        } data;
    } content;
};

static_assert(__builtin_offsetof(fxBank, content) == 156,
              "the chunk size follows a 156-byte header");
static_assert(__builtin_offsetof(fxBank, content.data.chunk) == 160,
              "the chunk starts at byte 160");
