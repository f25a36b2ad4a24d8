# Derives JUCE's LV2 wrapper with these changes:
#   - the state text (StateString) is decoded only when it is whole: its size prefix plain
#     decimal digits that match the base64 text behind it. JUCE's decoder takes any prefix as
#     the size to allocate (a negative or huge one ends the host with std::bad_alloc), and
#     reports success for anything. A restore that the processor does not take returns an
#     error status, with every value as it was (lv2/Lv2StateString.cpp);
#   - a host's patch:Get is answered: a patch:Set for each parameter, or for the one asked for;
#   - an input event whose size runs past its sequence is ignored, with everything after it;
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

replace_once("patch:Get answered in run()"
  [=[            patchSetHelper.processPatchSet (event, Callback { *this });]=]
  [=[            patchSetHelper.processPatchSet (event, Callback { *this });

            answerPatchGet (event);]=])

replace_once("patch:Get answer"
  [=[    void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}]=]
  [=[    /*  A patch:Get for the plug-in, with no property or with one of the parameters, is
        answered at the end of this run() with a patch:Set for each parameter or that one. */
    void answerPatchGet (const LV2_Atom_Event* event) noexcept
    {
        if (event->body.type != patchSetHelper.mLV2_ATOM__Object)
            return;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != mLV2_PATCH__Get)
            return;

        const LV2_Atom* subject  = nullptr;
        const LV2_Atom* property = nullptr;

        LV2_Atom_Object_Query query[] { { patchSetHelper.mLV2_PATCH__subject,  &subject },
                                        { patchSetHelper.mLV2_PATCH__property, &property },
                                        LV2_ATOM_OBJECT_QUERY_END };

        lv2_atom_object_query (object, query);

        if (! patchSetHelper.isPlugin (subject))
            return;

        if (property == nullptr)
            parameters.announceAllValues();
        else if (property->type == patchSetHelper.mLV2_ATOM__URID)
            parameters.announceValue (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
    }

    void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}]=])

replace_once("patch:Get mapped"
  [=[X (LV2_PATCH__Set)]=]
  [=[X (LV2_PATCH__Get)
    X (LV2_PATCH__Set)]=])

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
