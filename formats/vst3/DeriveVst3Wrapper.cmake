# Derives JUCE's VST3 wrapper with size checks on the component state that it reads. JUCE's
# wrapper takes the VstW header length, the CcnK bank's chunk size, the offsets of a
# .vstpreset file and the size of its own private data from the state without checking them
# against the size it was given, and parses the private data without bounds on its counts
# or nesting. Each edit below replaces one short snippet that must occur exactly once in
# the installed wrapper; when JUCE no longer matches, the build stops here.
#
# Usage: cmake -DINPUT=<juce_VST3_Wrapper.cpp> -DOUTPUT=<derived file> -P DeriveVst3Wrapper.cmake

file(READ "${INPUT}" source)

include(${CMAKE_CURRENT_LIST_DIR}/../ReplaceOnce.cmake)

replace_once("private-data check declared"
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>]=]
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>
#include "Vst3PrivateData.h"]=])

replace_once("VstW header present"
  [=[jassert (ByteOrder::bigEndianInt ("VstW") == htonl ((uint32) readUnaligned<int32> (data)));]=]
  [=[if (size < 12)
            return false;

        jassert (ByteOrder::bigEndianInt ("VstW") == htonl ((uint32) readUnaligned<int32> (data)));]=])

replace_once("VstW header length within the state"
  [=[auto headerLen = (int) htonl ((uint32) readUnaligned<int32> (data + 4)) + 8;]=]
  [=[const auto headerSize = htonl ((uint32) readUnaligned<int32> (data + 4));

        if (headerSize > (uint32) size - 8)
            return false;

        auto headerLen = (int) headerSize + 8;]=])

# The bank header is read from an aligned copy: a VstW header of any length, or a preset
# chunk at any offset, can leave it at an odd address.
replace_once("CcnK bank header present, read aligned"
  [=[auto* bank = reinterpret_cast<const Vst2::fxBank*> (data);]=]
  [=[const auto chunkOffset = (int) offsetof (Vst2::fxBank, content.data.chunk);

        if (size < chunkOffset)
            return false;

        Vst2::fxBank bankHeader;
        std::memcpy (&bankHeader, data, (size_t) chunkOffset);
        const auto* bank = &bankHeader;]=])

replace_once("CcnK chunk where it lies in the state"
  [=[setStateInformation (bank->content.data.chunk,]=]
  [=[setStateInformation (data + chunkOffset,]=])

replace_once("CcnK chunk size within the state (bytes left)"
  [=[jmin ((int) (size - (bank->content.data.chunk - data)),]=]
  [=[(int) jmin ((uint32) (size - chunkOffset),]=])

replace_once("CcnK chunk size within the state (size field)"
  [=[(int) htonl ((uint32) bank->content.data.size)));]=]
  [=[htonl ((uint32) bank->content.data.size)));]=])

replace_once(".vstpreset chunk list within the file"
  [=[auto chunkListOffset = (int) ByteOrder::littleEndianInt (data + 40);]=]
  [=[auto chunkListOffset = (int) ByteOrder::littleEndianInt (data + 40);

        if (chunkListOffset < 0 || chunkListOffset > size - 8)
            return false;]=])

replace_once(".vstpreset list entry within the file"
  [=[if (entryOffset + 20 > size)]=]
  [=[if (entryOffset > size - 20)]=])

replace_once(".vstpreset chunk within the file"
  [=[if (static_cast<uint64> (chunkOffset + chunkSize) > static_cast<uint64> (size))]=]
  [=[if (chunkOffset > static_cast<uint64> (size) || chunkSize > static_cast<uint64> (size) - chunkOffset)]=])

# A preset file holds one component state; loading every "Comp" entry of a crafted list would
# load the same state once per 20 bytes of the file.
replace_once(".vstpreset first component state only"
  [=[loadVST2VstWBlock (data + chunkOffset, (int) chunkSize);]=]
  [=[return loadVST2VstWBlock (data + chunkOffset, (int) chunkSize);]=])

replace_once("private data within the state"
  [=[privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);]=]
  [=[privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // The private data, its size and the zero word before it must all lie
                // inside the state; a state whose sizes do not add up is refused.
                const auto trailerSize = jucePrivDataIdentifierSize + 2 * sizeof (uint64);

                if (size < trailerSize || privateDataSize > size - trailerSize)
                    return;]=])

replace_once("private data parsed only in the form the wrapper writes"
  [=[auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));]=]
  [=[auto privateData = ::isVst3PrivateDataAsWritten (data, sizeInBytes)
                                   ? ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes))
                                   : ValueTree();]=])

file(WRITE "${OUTPUT}" "// Derived at build time from ${INPUT}\n"
    "// by formats/vst3/DeriveVst3Wrapper.cmake: do not edit.\n\n${source}")
