#pragma once

/** True when the bytes are the private data that JUCE's VST3 wrapper writes after the plug-in's
    own state: the wrapper's bypass switch, on or off, then the number of the current program,
    a 32-bit integer (also a 64-bit one, which the wrapper ignores like a number out of range,
    restoring the bypass switch all the same); or, as earlier builds wrote it, the bypass
    switch alone. Nothing else is accepted. The wrapper parses them only then, because its tree
    reader trusts every count and nesting level it reads. */
bool isVst3PrivateDataAsWritten(const void* data, int size);
