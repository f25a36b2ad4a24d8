# Derives JUCE's LV2 wrapper with these changes:
#   - the state text (StateString) is decoded only when it is whole: its size prefix plain
#     decimal digits that match the base64 text behind it. JUCE's decoder takes any prefix as
#     the size to allocate (a negative or huge one ends the host with std::bad_alloc), and
#     reports success for anything. A restore that the processor does not take returns an
#     error status, with every value as it was (lv2/Lv2StateString.cpp);
#   - a state's program number that names no program is refused with an error status, the
#     values as they were, whatever else the state holds;
#   - a host's patch:Get is answered: a patch:Set for each parameter, or for the one asked for;
#   - an input event whose size runs past its sequence is ignored, with everything after it;
#   - the objects of input events (patch:Set, patch:Get, time:Position) are read only within
#     their events: an object too short for its header is ignored, and so is a property whose
#     header or value runs past its object (lv2/Lv2AtomObject.cpp, lv2/Lv2PatchReader.cpp);
#   - a patch:Set value in double precision (Double, Long) is held within 0...1 before it is
#     narrowed to float, so that a large finite value is held at 1, not ignored as infinite;
#   - the plug-in takes and makes no MIDI: MIDI events on the control input are neither read
#     nor echoed on the notify output;
#   - the notify output takes whole events only, so it stays a well-formed sequence whatever
#     its capacity; a patch:Set that does not fit is announced again in the next run()
#     (lv2/Lv2OutputSequence.cpp, lv2/Lv2PatchSetAtom.cpp);
#   - a maxBlockLength option outside 1...INT_MAX is refused as a missing one is: the
#     processor's buffers are sized with it.
# Each edit below replaces one snippet that must occur exactly once in the installed wrapper;
# when JUCE no longer matches, the build stops here.
#
# Usage: cmake -DINPUT=<juce_LV2_Client.cpp> -DOUTPUT=<derived file> -P DeriveLv2Wrapper.cmake

file(READ "${INPUT}" source)

include(${CMAKE_CURRENT_LIST_DIR}/../ReplaceOnce.cmake)

replace_once("state text restore declared"
  [=[#include <fstream>]=]
  [=[#include <fstream>

#include "Lv2AtomObject.h"
#include "Lv2OutputSequence.h"
#include "Lv2PatchReader.h"
#include "Lv2PatchSetAtom.h"
#include "Lv2StateString.h"]=])

replace_once("state text restored only when whole and taken"
  [=[        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);
        processor->setStateInformation (block.getData(), (int) block.getSize());

        return LV2_STATE_SUCCESS;]=]
  [=[        return ::restoreLv2StateString (*processor, static_cast<const char*> (data), size)
                   ? LV2_STATE_SUCCESS
                   : LV2_STATE_ERR_UNKNOWN;]=])

replace_once("program numbers that name no program refused"
  [=[            const auto programIndex = readUnaligned<int32_t> (programData);
            processor->setCurrentProgram (programIndex);
            return LV2_STATE_SUCCESS;]=]
  [=[            const auto programIndex = readUnaligned<int32_t> (programData);

            // A program that does not exist is refused, whatever else the state holds: the
            // values stay as they were and the host learns that nothing was restored.
            if (! isPositiveAndBelow (programIndex, processor->getNumPrograms()))
                return LV2_STATE_ERR_UNKNOWN;

            processor->setCurrentProgram (programIndex);
            return LV2_STATE_SUCCESS;]=])

replace_once("parameter values announced on request"
  [=[    struct Options
    {]=]
  [=[    /*  Has the end of the next run() announce the current value of the parameter with
        this URID with a patch:Set, as for a change; other URIDs are ignored. */
    void announceValue (LV2_URID urid) noexcept
    {
        const auto it = uridToIndexMap.find (urid);

        if (it != uridToIndexMap.end())
            announceValueAt (it->second);
    }

    /*  The same for every parameter. */
    void announceAllValues() noexcept
    {
        for (size_t index = 0; index < indexToUridMap.size(); ++index)
            announceValueAt (index);
    }

    struct Options
    {]=])

replace_once("parameter value announced by index"
  [=[    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int parameterIndex) override]=]
  [=[    void announceValueAt (size_t index) noexcept
    {
        const auto* param = legacyParameters.getParamForIndex ((int) index);
        stateCache.setValueAndBits (index, param->getValue(), newClientValue);
    }

    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int parameterIndex) override]=])

replace_once("input events within their sequence"
  [=[        if (inputData != nullptr && inputData->atom.type == mLV2_ATOM__Sequence)
            for (const auto* event : lv2_shared::SequenceIterator { lv2_shared::SequenceWithSize { inputData } })
                callback (event);]=]
  [=[        if (inputData == nullptr || inputData->atom.type != mLV2_ATOM__Sequence)
            return;

        // An event whose header or body runs past the end of the sequence is ignored, and so
        // is everything after it: the next event's place comes from that size.
        const auto* sequenceBody = reinterpret_cast<const char*> (&inputData->body);

        for (const auto* event : lv2_shared::SequenceIterator { lv2_shared::SequenceWithSize { inputData } })
        {
            const auto offset = (size_t) (reinterpret_cast<const char*> (event) - sequenceBody);
            const auto left = (size_t) inputData->atom.size - offset;

            if (left < sizeof (LV2_Atom_Event) || event->body.size > left - sizeof (LV2_Atom_Event))
                return;

            callback (event);
        }]=])

replace_once("time:Position read within its event"
  [=[        if (event->body.type != mLV2_ATOM__Object && event->body.type != mLV2_ATOM__Blank)
            return;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != mLV2_TIME__Position)
            return;]=]
  [=[        const auto* object = Lv2AtomObject::of (*event, { mLV2_ATOM__Object, mLV2_ATOM__Blank });

        if (object == nullptr || object->body.otype != mLV2_TIME__Position)
            return;]=])

replace_once("time:Position properties read within the object"
  [=[        lv2_atom_object_query (object, query);]=]
  [=[        Lv2AtomObject::query (*object, query);]=])

replace_once("notify output of whole events"
  [=[    void prepareToWrite()
    {
        // Note: Carla seems to have a bug (verified with the eg-fifths plugin) where
        // the output buffer size is incorrect on alternate calls.
        forge.setBuffer (reinterpret_cast<char*> (outputData), outputData->atom.size);
    }]=]
  [=[    /*  The notify output, empty, as a sequence that takes only whole events. */
    Lv2OutputSequence startOutput() noexcept
    {
        return { outputData, mLV2_ATOM__Sequence };
    }]=])

replace_once("patch messages read within their events, MIDI not taken"
  [=[        ports.forEachInputEvent ([&] (const LV2_Atom_Event* event)
        {
            struct Callback
            {
                explicit Callback (LV2PluginInstance& s) : self (s) {}

                void setParameter (LV2_URID property, float value) const noexcept
                {
                    self.parameters.setValueFromHost (property, value);
                }

                // The host probably shouldn't send us 'touched' messages.
                void gesture (LV2_URID, bool) const noexcept {}

                LV2PluginInstance& self;
            };

            patchSetHelper.processPatchSet (event, Callback { *this });

            playHead.readNewInfo (event);

            if (event->body.type == mLV2_MIDI__MidiEvent)
                midi.addEvent (event + 1, static_cast<int> (event->body.size), static_cast<int> (event->time.frames));
        });]=]
  [=[        ports.forEachInputEvent ([&] (const LV2_Atom_Event* event)
        {
            if (const auto set = patchReader.readSet (*event))
                parameters.setValueFromHost (set->property, set->value);

            // A patch:Get is answered at the end of this run(): a patch:Set for each
            // parameter, or for the one asked for.
            if (const auto asked = patchReader.readGet (*event))
            {
                if (*asked == 0)
                    parameters.announceAllValues();
                else
                    parameters.announceValue (*asked);
            }

            playHead.readNewInfo (event);

            // The plug-in takes no MIDI: MIDI events are not read, nor passed on.
        });]=])

replace_once("whole patch:Set events written, MIDI not echoed"
  [=[        ports.prepareToWrite();
        auto* forge = ports.forge.get();
        lv2_shared::SequenceFrame sequence { forge, (uint32_t) 0 };

        parameters.forEachChangedParameter ([&] (const AudioProcessorParameter& param,
                                                 LV2_URID paramUrid,
                                                 const ParameterStorage::Options& options)
        {
            const auto sendTouched = [&] (bool state)
            {
                // TODO Implement begin/end change gesture support once it's supported by LV2
                ignoreUnused (state);
            };

            if (options.gestureBegin)
                sendTouched (true);

            if (options.parameterValue)
            {
                lv2_atom_forge_frame_time (forge, 0);

                lv2_shared::ObjectFrame object { forge, (uint32_t) 0, patchSetHelper.mLV2_PATCH__Set };

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__property);
                lv2_atom_forge_urid (forge, paramUrid);

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());
            }

            if (options.gestureEnd)
                sendTouched (false);
        });

        if (shouldSendStateChange.exchange (false))
        {
            lv2_atom_forge_frame_time (forge, 0);
            lv2_shared::ObjectFrame { forge, (uint32_t) 0, mLV2_STATE__StateChanged };
        }

        for (const auto meta : midi)
        {
            const auto bytes = static_cast<uint32_t> (meta.numBytes);
            lv2_atom_forge_frame_time (forge, meta.samplePosition);
            lv2_atom_forge_atom (forge, bytes, mLV2_MIDI__MidiEvent);
            lv2_atom_forge_write (forge, meta.data, bytes);
        }]=]
  [=[        auto output = ports.startOutput();

        parameters.forEachChangedParameter ([&] (const AudioProcessorParameter& param,
                                                 LV2_URID paramUrid,
                                                 const ParameterStorage::Options& options)
        {
            if (! options.parameterValue)
                return;

            const Lv2PatchSetAtom patchSet { patchSetUrids, paramUrid, [&]
            {
                if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                    return rangedParam->convertFrom0to1 (rangedParam->getValue());

                return param.getValue();
            }() };

            // A value that does not fit in the output is announced again in the next run().
            if (! output.append (0, patchSet.atom))
                parameters.announceValue (paramUrid);
        });

        if (shouldSendStateChange.exchange (false))
        {
            const LV2_Atom_Object stateChanged { { (uint32_t) sizeof (LV2_Atom_Object_Body), patchSetUrids.object },
                                                 { 0, mLV2_STATE__StateChanged } };

            if (! output.append (0, stateChanged.atom))
                shouldSendStateChange = true;
        }]=])

replace_once("patch message reader and writer"
  [=[    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };]=]
  [=[    const Lv2PatchReader patchReader { mapFeature, JucePlugin_LV2URI };
    const Lv2PatchSetAtom::Urids patchSetUrids { mapFeature };]=])

replace_once("maxBlockLength within 1...INT_MAX"
  [=[            if (! blockSize.hasValue())
            {
                // The host doesn't specify a maximum block size]=]
  [=[            // The processor's buffers are sized with this length.
            if (! blockSize.hasValue() || *blockSize <= 0
                || *blockSize > std::numeric_limits<int>::max())
            {
                // The host doesn't specify a usable maximum block size]=])

file(WRITE "${OUTPUT}" "// Derived at build time from ${INPUT}\n"
    "// by formats/lv2/DeriveLv2Wrapper.cmake: do not edit.\n\n${source}")
