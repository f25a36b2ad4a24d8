#pragma once

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <map>
#include <vector>

/**
    The host's side of the VST 3 interfaces, written against the SDK's interfaces only: a
    memory stream for states, parameter changes for process calls, and the component handler
    that receives the edit controller's edits. Each object lives on the test's stack, longer
    than the plug-in's use of it, so reference counting does nothing.
*/
namespace Vst3HostSide
{
/** Answers queryInterface for Interface and FUnknown; reference counts stay at 1. */
template <typename Interface> class StackObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** A stream over bytes in memory, as hosts hand states to getState and setState. */
class MemoryStream : public StackObject<Steinberg::IBStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<char> content) : bytes(std::move(content)) {}

    std::vector<char> bytes;

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                       Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

private:
    Steinberg::int64 position = 0;
};

/** One parameter's points in one process call. */
class ParamValueQueue : public StackObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID parameter) : id(parameter) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

private:
    Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

/** The parameter changes of one process call, input or output. */
class ParameterChanges : public StackObject<Steinberg::Vst::IParameterChanges>
{
public:
    ParameterChanges() { queues.reserve(64); }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    /** Adds a point at the start of the block. */
    void add(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    /** The last point of every parameter: the value it ends the block with. */
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> lastValues();

private:
    std::vector<ParamValueQueue> queues;
};

/** The host's component handler: records the controller's edits in order and, as a host
    does, passes each performed value on to the processor with the next process call. */
class EditRecorder : public StackObject<Steinberg::Vst::IComponentHandler>
{
public:
    enum class Kind
    {
        begin,
        perform,
        end
    };
    struct Edit
    {
        Kind kind;
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
    };

    std::vector<Edit> edits;
    /** Performed values waiting for the next process call. */
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> toProcessor;

    /** The last value that each parameter was edited to. */
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> lastEdits() const;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
};
} // namespace Vst3HostSide
