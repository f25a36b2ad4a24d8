# Derives JUCE's VST3 wrapper with size checks on the component state that it reads, and with
# the settings a host restores or selects reaching the host as they are: the current program's
# number saved beside the state, the parameter cache brought up to a restored state, and a
# program that the host selects reported at once (the later edits). JUCE's wrapper takes the
# VstW header length, the CcnK bank's chunk size, the offsets of a .vstpreset file and the size
# of its own private data from the state without checking them against the size it was given,
# and parses the private data without bounds on its counts or nesting. Each edit below
# replaces one short snippet that must occur exactly once in the installed wrapper; when JUCE
# no longer matches, the build stops here.
#
# Usage: cmake -DINPUT=<juce_VST3_Wrapper.cpp> -DOUTPUT=<derived file> -P DeriveVst3Wrapper.cmake

file(READ "${INPUT}" source)

include(${CMAKE_CURRENT_LIST_DIR}/../ReplaceOnce.cmake)

replace_once("private-data check and program restore declared"
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>]=]
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>
#include "Vst3PrivateData.h"
#include "Vst3ProgramNumber.h"]=])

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
  [=[auto privateData = ::isVst3PrivateDataAsWritten (data, sizeInBytes, pluginInstance->getNumPrograms())
                                   ? ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes))
                                   : ValueTree();]=])

# The current program's number is saved beside the state and restored without applying the
# program: hosts restore a project's state, then re-select its program through the program
# parameter, which applies a program only when it differs from the current one; the restored
# settings would otherwise give way to the program's. A state without the number leaves the
# current program as it is.
replace_once("current program saved in the private data"
  [=[privateData.setProperty ("Bypass", var (isBypassed()), nullptr);]=]
  [=[privateData.setProperty ("Bypass", var (isBypassed()), nullptr);
            privateData.setProperty ("Program", var (pluginInstance->getCurrentProgram()), nullptr);]=])

replace_once("current program restored from the private data, not applied"
  [=[setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));]=]
  [=[setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));

                if (privateData.hasProperty ("Program"))
                    ::restoreVst3ProgramNumber (*pluginInstance, privateData.getProperty ("Program"));]=])

# Parameter changes made off the message thread wait in the wrapper's cache until the next
# process call reports them to the host. A restore changes the parameters without going through
# that cache, so a change still waiting there from before the restore (a program the host
# selected first, say) would report its old value, and a host that takes reported values back
# as its own (Ardour) would then set the old value again. After a restore the cache holds the
# restored values instead, and reports them to the host when the plug-in next processes.
replace_once("parameter cache refresh declared"
  [=[    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }]=]
  [=[    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    void refreshCachedParameterValues()
    {
        for (size_t i = 0; i < cachedParamValues.size(); ++i)
        {
            const auto index = (Steinberg::int32) i;
            const auto paramID = cachedParamValues.getParamID (index);

            if (paramID == programParamID && audioProcessor->getNumPrograms() > 1)
                cachedParamValues.set (index, (float) audioProcessor->getCurrentProgram()
                                                                  / (float) (audioProcessor->getNumPrograms() - 1));
            else if (auto* param = getParamForVSTParamID (paramID))
                cachedParamValues.set (index, param->getValue());
        }
    }]=])

replace_once("parameter cache refreshed after a restore"
  [=[    void loadStateData (const void* data, int size)
    {
       #if JUCE_VST3_CAN_REPLACE_VST2
        if (loadVST2CompatibleState ((const char*) data, size))
            return;
       #endif
        setStateInformation (data, size);
    }]=]
  [=[    void loadStateData (const void* data, int size)
    {
       #if JUCE_VST3_CAN_REPLACE_VST2
        if (! loadVST2CompatibleState ((const char*) data, size))
       #endif
            setStateInformation (data, size);

        comPluginInstance->refreshCachedParameterValues();
    }]=])

# A host selects a program through the program parameter on its own UI thread, which on Linux
# is not JUCE's message thread unless the host lends the plug-in its run loop. The program's
# values would then reach the host only when the plug-in next processes, and a host reading them
# before (to show them, or to compare them with a state it restores) would see the values from
# before the program. While a program selected that way is applied, its values are reported at
# once, as they are on the message thread.
replace_once("program selected by the host marked"
  [=[static thread_local bool inParameterChangedCallback = false;]=]
  [=[static thread_local bool inParameterChangedCallback = false;
static thread_local bool inHostProgramSelection = false;]=])

replace_once("program selected by the host applied on the host's thread"
  [=[            if (programValue != owner.getCurrentProgram())
                owner.setCurrentProgram (programValue);]=]
  [=[            if (programValue != owner.getCurrentProgram())
            {
                const ScopedValueSetter<bool> hostSelection (inHostProgramSelection, true);
                owner.setCurrentProgram (programValue);
            }]=])

replace_once("program's values reported at once to the host that selected it"
  [=[        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized]=]
  [=[        if (inHostProgramSelection || MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized]=])

file(WRITE "${OUTPUT}" "// Derived at build time from ${INPUT}\n"
    "// by formats/vst3/DeriveVst3Wrapper.cmake: do not edit.\n\n${source}")
