#pragma once

#include "Vst3HostSide.h"
#include "Vst3Module.h"
#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

/**
    A host that runs one instance of the built VST3 plug-in through the SDK's interfaces, as
    Ardour does: its component handler set, processing prepared for 48 kHz in blocks of 64
    samples, the component active and processing; stereo audio in every block.
*/
class Vst3ProcessingHost
{
public:
    using ParamID = Steinberg::Vst::ParamID;
    using Changes = std::map<ParamID, Steinberg::Vst::ParamValue>;

    explicit Vst3ProcessingHost(Vst3Plugin& instance);
    ~Vst3ProcessingHost();

    Vst3HostSide::EditRecorder handler;

    /** The ID of the parameter with this title ("Program" for the program parameter). */
    ParamID id(const juce::String& title) const;

    /** One block whose input parameter changes carry the values that the controller performed
        since the last block, then changes; returns the output parameter changes. */
    Changes process(const Changes& changes = {});

    std::vector<char> getState();
    Steinberg::tresult setState(const std::vector<char>& state);
    Steinberg::tresult setComponentState(const std::vector<char>& state);

    /** What the component holds, from its state: the normalised values in parameter order,
        and the current program. */
    struct Held
    {
        std::array<float, ParameterTable::numParameters> values;
        int program;
    };
    Held held();

private:
    Vst3Plugin& plugin;
};
