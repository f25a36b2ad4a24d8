# Derives JUCE's VST3 wrapper with size checks on the component state that it reads, and with
# the settings a host restores or selects reaching the host as they are: the current program's
# number saved beside the state, the changes of a restore reported when the plug-in next
# processes unless the host sets the parameter first, values from the host held within 0...1,
# and a program that the host selects reported at once (the later edits). JUCE's wrapper takes
# the VstW header length, the CcnK bank's chunk size, the offsets of a .vstpreset file and the
# size of its own private data from the state without checking them against the size it was
# given, and parses the private data without bounds on its counts or nesting. Each edit below
# replaces one short snippet that must occur exactly once in the installed wrapper; when JUCE
# no longer matches, the build stops here.
#
# Usage: cmake -DINPUT=<juce_VST3_Wrapper.cpp> -DOUTPUT=<derived file> -P DeriveVst3Wrapper.cmake

file(READ "${INPUT}" source)

include(${CMAKE_CURRENT_LIST_DIR}/../ReplaceOnce.cmake)

replace_once("private-data check, program restore, restored parameters and host values declared"
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>]=]
  [=[#include <juce_audio_processors/format_types/juce_VST3Common.h>
#include "Vst3PrivateData.h"
#include "Vst3ProgramNumber.h"
#include "Vst3RestoredParameters.h"
#include "processor/NormalisedValue.h"]=])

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

# The current program's number is saved beside the state and restored without applying the
# program: hosts restore a project's state, then re-select its program through the program
# parameter, which applies a program only when it differs from the current one; the restored
# settings would otherwise give way to the program's. A state without the number, or with one
# that is no program (out of range, or a 64-bit number), leaves the current program as it is.
replace_once("current program saved in the private data"
  [=[privateData.setProperty ("Bypass", var (isBypassed()), nullptr);]=]
  [=[privateData.setProperty ("Bypass", var (isBypassed()), nullptr);
            privateData.setProperty ("Program", var (pluginInstance->getCurrentProgram()), nullptr);]=])

replace_once("current program restored from the private data, not applied"
  [=[setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));]=]
  [=[setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));

                if (const auto& program = privateData.getProperty ("Program"); program.isInt())
                    ::restoreVst3ProgramNumber (*pluginInstance, program);]=])

# A restore changes the parameters without telling the host. Each parameter that it changed is
# reported to the host when the plug-in next processes, with the value the parameter holds then;
# a host that shows only what the plug-in reports (Ardour, after restoring the component alone)
# would otherwise keep its old values. A value that the host sets afterwards, through the edit
# controller or the input parameter changes of a process call, wins and is not reported back; a
# value that the host passes on from before the restore (Ardour 7.3 passes on the values of the
# program that it selects before restoring a project's state) gives way to the restored one
# (Vst3RestoredParameters). A value from the host is held within 0...1 as a double before it
# narrows to float; NaN and the infinities are ignored, in the controller as in the processor.
replace_once("restored parameters declared"
  [=[    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }]=]
  [=[    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    /** The normalised value that the parameter at this cache index holds; for the program
        parameter, the current program's. */
    float getCurrentNormalisedValue (Steinberg::int32 index) const
    {
        const auto paramID = cachedParamValues.getParamID (index);

        if (paramID == programParamID && audioProcessor->getNumPrograms() > 1)
            return (float) audioProcessor->getCurrentProgram() / (float) (audioProcessor->getNumPrograms() - 1);

        if (auto* param = getParamForVSTParamID (paramID))
            return param->getValue();

        return 0.0f;
    }

    std::vector<float> getCurrentNormalisedValues() const
    {
        std::vector<float> values;

        for (size_t i = 0; i < cachedParamValues.size(); ++i)
            values.push_back (getCurrentNormalisedValue ((Steinberg::int32) i));

        return values;
    }

    void markRestoredParameters (const std::vector<float>& before)
    {
        for (size_t i = 0; i < before.size(); ++i)
            restoredParameters.restored (i, before[i], getCurrentNormalisedValue ((Steinberg::int32) i));
    }

    void parameterReported (Steinberg::int32 index, float value)
    {
        restoredParameters.reported ((size_t) index, value);
    }

    void parameterSetByHost (Vst::ParamID paramID)
    {
        const auto index = findCacheIndexForParamID (paramID);

        if (index >= 0)
            restoredParameters.setByHost ((size_t) index);
    }

    bool takesHostValue (Vst::ParamID paramID, float value)
    {
        const auto index = findCacheIndexForParamID (paramID);
        return index < 0 || restoredParameters.takesInput ((size_t) index, value);
    }

    /** Queues the restored values that the host has not heard yet, to be reported with the
        other changes. */
    void cacheRestoredParameters()
    {
        restoredParameters.collect ([this] (size_t index)
        {
            cachedParamValues.set ((Steinberg::int32) index, getCurrentNormalisedValue ((Steinberg::int32) index));
        });
    }]=])

replace_once("restored parameters kept"
  [=[    CachedParamValues cachedParamValues;
]=]
  [=[    CachedParamValues cachedParamValues;
    Vst3RestoredParameters restoredParameters;
]=])

replace_once("restored parameters sized"
  [=[cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };]=]
  [=[cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };
        restoredParameters = Vst3RestoredParameters (cachedParamValues.size());]=])

replace_once("parameters changed by a restore marked"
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
        const auto before = comPluginInstance->getCurrentNormalisedValues();

       #if JUCE_VST3_CAN_REPLACE_VST2
        if (! loadVST2CompatibleState ((const char*) data, size))
       #endif
            setStateInformation (data, size);

        comPluginInstance->markRestoredParameters (before);
    }]=])

replace_once("host values in a process call held, and taken unless superseded by a restore"
  [=[                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                        setValueAndNotifyIfChanged (*param, (float) change->value);]=]
  [=[                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                        if (const auto value = ::NormalisedValue::heldFromHost (change->value))
                            if (comPluginInstance->takesHostValue (vstParamID, *value))
                                setValueAndNotifyIfChanged (*param, *value);]=])

replace_once("restored values reported with the other changes"
  [=[        if (auto* changes = data.outputParameterChanges)
        {
            comPluginInstance->forAllChangedParameters]=]
  [=[        if (auto* changes = data.outputParameterChanges)
        {
            comPluginInstance->cacheRestoredParameters();
            comPluginInstance->forAllChangedParameters]=])

replace_once("controller brought up to a restored component without counting as the host's edit"
  [=[                setParamNormalized (vstParamId, paramValue);]=]
  [=[                EditController::setParamNormalized (vstParamId, paramValue);]=])

replace_once("values set by the host through the controller held, and winning over a restore"
  [=[    void setAudioProcessor (JuceAudioProcessor* audioProc)]=]
  [=[    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        const auto held = ::NormalisedValue::heldFromHost (value);

        if (! held)
            return kInvalidArgument;

        if (audioProcessor != nullptr)
            audioProcessor->parameterSetByHost (tag);

        return EditController::setParamNormalized (tag, (double) *held);
    }

    void setAudioProcessor (JuceAudioProcessor* audioProc)]=])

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

# What the controller reports is noted (Vst3RestoredParameters); a program's values are bracketed
# by beginEdit and endEdit, as VST3 asks of every edit and as hosts need to record automation.
replace_once("program's values reported at once to the host that selected it"
  [=[        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
        }]=]
  [=[        audioProcessor->parameterReported (parameterIndex, (float) newValue);

        if (inHostProgramSelection || MessageManager::getInstance()->isThisTheMessageThread())
        {
            if (inHostProgramSelection)
                beginEdit (vstParamId);

            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);

            if (inHostProgramSelection)
                endEdit (vstParamId);
        }]=])

file(WRITE "${OUTPUT}" "// Derived at build time from ${INPUT}\n"
    "// by formats/vst3/DeriveVst3Wrapper.cmake: do not edit.\n\n${source}")
