/*
 * Host-side VST3 objects for driving a plug-in in tests: a byte stream with a read/write position,
 * value queues and a change list for parameter changes, and a handler that records edits.
 * ParameterChanges keeps its queues in a vector and hands out pointers into it, so it serves only
 * as many IDs as capacity was reserved for. EditRecorder keeps each edit call in order and the
 * latest performed value per ID.
 */
#include "Vst3HostSide.h"

#include <algorithm>
#include <cstring>

namespace Vst3HostSide
{
using namespace Steinberg;

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Reads stop at the end of the bytes: with 10 bytes, position 8 and 4 asked for, 2 are copied
    // and the position becomes 10; a negative request or a position past the end copies nothing,
    // and the result is still kResultOk.
    const auto available = std::max<int64>(0, int64(bytes.size()) - position);
    const auto count = int32(std::min<int64>(std::max(numBytes, 0), available));
    if (count > 0)
        std::memcpy(buffer, bytes.data() + position, size_t(count));
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // Writing past the end grows the vector, so a write after seeking beyond the end leaves zero
    // bytes in the gap.
    const auto end = size_t(position) + size_t(numBytes);
    if (bytes.size() < end)
        bytes.resize(end);
    std::memcpy(bytes.data() + position, buffer, size_t(numBytes));
    position = int64(end);
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than set and current counts from the end; a position past the end is allowed,
    // and only a negative one is refused.
    const auto base =
        mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : int64(bytes.size()));
    if (base + pos < 0)
        return kInvalidArgument;
    position = base + pos;
    if (result != nullptr)
        *result = position;
    return kResultTrue;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return int32(points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                             Vst::ParamValue& value)
{
    if (index < 0 || size_t(index) >= points.size())
        return kInvalidArgument;
    sampleOffset = points[size_t(index)].first;
    value = points[size_t(index)].second;
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                             int32& index)
{
    // Points are appended as given, with no ordering by offset.
    index = int32(points.size());
    points.emplace_back(sampleOffset, value);
    return kResultTrue;
}

int32 PLUGIN_API ParameterChanges::getParameterCount()
{
    return int32(queues.size());
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && size_t(index) < queues.size() ? &queues[size_t(index)] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index)
{
    // An ID that already has a queue gets that queue back, so repeated adds for one ID collect
    // their points in one queue.
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i].getParameterId() == id)
        {
            index = int32(i);
            return &queues[i];
        }
    // Reserved beforehand: the queues handed out so far stay where they are.
    if (queues.size() == queues.capacity())
        return nullptr;
    index = int32(queues.size());
    return &queues.emplace_back(id);
}

void ParameterChanges::add(Vst::ParamID id, Vst::ParamValue value)
{
    // Each value goes in at sample offset 0; when no queue can be had, the value is dropped
    // without notice.
    int32 index = 0;
    if (auto* queue = addParameterData(id, index))
        queue->addPoint(0, value, index);
}

std::map<Vst::ParamID, Vst::ParamValue> ParameterChanges::lastValues()
{
    std::map<Vst::ParamID, Vst::ParamValue> values;
    for (auto& queue : queues)
    {
        int32 offset = 0;
        Vst::ParamValue value = 0;
        // The last point of each queue; an empty queue asks for index -1, which getPoint refuses,
        // so that ID is left out.
        if (queue.getPoint(queue.getPointCount() - 1, offset, value) == kResultTrue)
            values[queue.getParameterId()] = value;
    }
    return values;
}

std::map<Vst::ParamID, Vst::ParamValue> EditRecorder::lastEdits() const
{
    std::map<Vst::ParamID, Vst::ParamValue> values;
    // Only performEdit entries count, and a later edit of an ID replaces an earlier one.
    for (const auto& edit : edits)
        if (edit.kind == Kind::perform)
            values[edit.id] = edit.value;
    return values;
}

tresult PLUGIN_API EditRecorder::beginEdit(Vst::ParamID id)
{
    edits.push_back({Kind::begin, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API EditRecorder::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    edits.push_back({Kind::perform, id, value});
    // Also kept as the latest value per ID in toProcessor.
    toProcessor[id] = value;
    return kResultOk;
}

tresult PLUGIN_API EditRecorder::endEdit(Vst::ParamID id)
{
    edits.push_back({Kind::end, id, 0.0});
    return kResultOk;
}
} // namespace Vst3HostSide
