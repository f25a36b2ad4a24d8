/*
 * Drives the built plug-in through lilv: the constructor loads the bundle, instantiates at 48 kHz
 * with the URID map, bounded block length and options features, connects the audio and control
 * ports and activates. Messages are forged as atom objects and appended to a byte queue
 * (queueObject, queueAtom, queueEvent); run copies that queue as a sequence into the input port or
 * connects a sequence given by the caller, fills the notify output with guard bytes under a header
 * announcing its capacity, runs one block, then validates the output (outputFaultOf) and collects
 * its patch:Set float values (readAnnounced). State goes through the plug-in's state interface,
 * with store and retrieve keeping the text and program on the host. URIDs are numbered from 1 in
 * order of first mapping, so uris[urid - 1] gives a URI back.
 */
#include "Lv2LilvHost.h"

#include "processor/PluginIdentity.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** Room for every atom port: the plug-in asks for at least 8552 bytes. */
constexpr std::size_t atomPortBytes = Lv2LilvHost::maxOutputCapacity + sizeof(LV2_Atom);

/** What the notify output's bytes hold before each run. */
constexpr std::uint8_t guardByte = 0xa5;

} // namespace

// The atom buffers are vectors of 64-bit words so that their bytes are 8-byte aligned;
// atomPortBytes / 8 words hold the largest capacity plus its header.
Lv2LilvHost::Lv2LilvHost(std::optional<std::int64_t> maxBlockLength)
    : audioIn(size_t(defaultBlockLength)), audioOut(size_t(defaultBlockLength)),
      eventsIn(atomPortBytes / 8), eventsOut(atomPortBytes / 8)
{
    world = lilv_world_new();
    auto* bundle = lilv_new_file_uri(world, nullptr, ZOR551_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    auto* uri = lilv_new_uri(world, PluginIdentity::lv2Uri);
    const auto* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    // When the bundle lacks the plug-in, instance stays null and isInstantiated() reports false;
    // the destructor still frees the world.
    if (plugin == nullptr)
        return;

    // blockLength32 is a truncated copy and only used when fitsInt holds: 512 goes out as a 4-byte
    // Int, 2^31 as an 8-byte Long.
    const auto blockLength32 = static_cast<std::int32_t>(maxBlockLength.value_or(0));
    const auto fitsInt = maxBlockLength &&
                         *maxBlockLength >= std::numeric_limits<std::int32_t>::min() &&
                         *maxBlockLength <= std::numeric_limits<std::int32_t>::max();
    const std::int64_t blockLength64 = maxBlockLength.value_or(0);
    // The first option carries the block length; the second, all zero, ends the list.
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__maxBlockLength),
         fitsInt ? uint32_t(sizeof(blockLength32)) : uint32_t(sizeof(blockLength64)),
         map(fitsInt ? LV2_ATOM__Int : LV2_ATOM__Long),
         fitsInt ? static_cast<const void*>(&blockLength32) : &blockLength64},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // Without a block length, the options list holds only its terminator.
    const LV2_Feature optionsFeature{
        LV2_OPTIONS__options,
        const_cast<LV2_Options_Option*>(maxBlockLength ? options : options + 1)};
    const LV2_Feature* features[] = {&mapFeature, &boundedFeature, &optionsFeature, nullptr};

    instance = lilv_plugin_instantiate(plugin, 48000.0, features);
    if (instance == nullptr)
        return;

    // Fetched once; saveState and restoreState call through this pointer.
    stateInterface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));

    const auto numPorts = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(numPorts);
    // Only defaults are read (minimum and maximum pointers are null); a port with no default comes
    // back as NaN.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    auto* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    auto* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    // Audio ports share the mono buffers, atom ports are only recorded here and connected in
    // run(), a non-audio output gets latency, and any other input gets freeWheeling (default below
    // 0.5 or none, so 0) or enabled (1).
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index(plugin, i);
        const auto isInput = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
            lilv_instance_connect_port(instance, i, isInput ? audioIn.data() : audioOut.data());
        else if (lilv_port_is_a(plugin, port, atomClass))
            (isInput ? inPort : outPort) = i;
        else if (!isInput)
            lilv_instance_connect_port(instance, i, &latency);
        else
            // The free-wheeling and enabled ports, at their defaults (off, on).
            lilv_instance_connect_port(instance, i,
                                       std::isnan(defaults[i]) || defaults[i] < 0.5f ? &freeWheeling
                                                                                     : &enabled);
    }
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    lilv_node_free(inputClass);
    // The atom ports are still unconnected here; run() connects both before every block.
    lilv_instance_activate(instance);
}

Lv2LilvHost::~Lv2LilvHost()
{
    // Only an instantiated plug-in is deactivated and freed, and always before the world that it
    // came from.
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(world);
}

// A URI seen before gets its earlier number; a new one gets the count of URIs after appending, so
// the first is 1 and the second 2, and 0 is never handed out.
LV2_URID Lv2LilvHost::map(const std::string& uri)
{
    const auto found = urids.find(uri);
    if (found != urids.end())
        return found->second;
    uris.push_back(uri);
    return urids[uri] = LV2_URID(uris.size());
}

// The handle is the this pointer stored in uridMap, which lets lilv and the plug-in map through
// this host.
LV2_URID Lv2LilvHost::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2LilvHost*>(handle)->map(uri);
}

// With an empty id this gives the prefix with its colon, which readAnnounced strips from announced
// URIs.
std::string Lv2LilvHost::propertyUri(const std::string& id)
{
    return std::string(PluginIdentity::lv2Uri) + ":" + id;
}

void Lv2LilvHost::setProperty(const std::string& id, float value, bool asBool)
{
    queueObject(LV2_PATCH__Set,
                [&](LV2_Atom_Forge& forge)
                {
                    lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                    lv2_atom_forge_urid(&forge, map(propertyUri(id)));
                    lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
                    // A switch value is rounded at 0.5: 0.4 is sent as false, 0.5 as true.
                    if (asBool)
                        lv2_atom_forge_bool(&forge, value >= 0.5f);
                    else
                        lv2_atom_forge_float(&forge, value);
                });
}

void Lv2LilvHost::setPropertyAtom(const std::string& id, LV2_URID type, const void* body,
                                  std::uint32_t size)
{
    queueObject(LV2_PATCH__Set,
                [&](LV2_Atom_Forge& forge)
                {
                    lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                    lv2_atom_forge_urid(&forge, map(propertyUri(id)));
                    lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
                    // The atom header is written with the given type and size, then the body bytes
                    // as they stand.
                    lv2_atom_forge_atom(&forge, size, type);
                    lv2_atom_forge_write(&forge, body, size);
                });
}

void Lv2LilvHost::getProperty(const std::string& id)
{
    queueObject(LV2_PATCH__Get,
                [&](LV2_Atom_Forge& forge)
                {
                    // An empty id leaves the Get without a property, asking for all of them.
                    if (!id.empty())
                    {
                        lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                        lv2_atom_forge_urid(&forge, map(propertyUri(id)));
                    }
                });
}

void Lv2LilvHost::queueAtom(const LV2_Atom* atom)
{
    // The body follows the 8-byte atom header directly; atom->size counts the body only.
    const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
    queueEvent(atom->type, std::vector<std::uint8_t>(body, body + atom->size));
}

void Lv2LilvHost::queueEvent(LV2_URID type, const std::vector<std::uint8_t>& body,
                             std::int64_t frames)
{
    // Event header is 8 bytes of time plus the 8-byte atom header; a 12-byte body makes 28 bytes,
    // padded to 32 so the next event starts aligned.
    LV2_Atom_Event event{};
    event.time.frames = frames;
    event.body.type = type;
    event.body.size = uint32_t(body.size());
    const auto* header = reinterpret_cast<const std::uint8_t*>(&event);
    queued.insert(queued.end(), header, header + sizeof(event));
    queued.insert(queued.end(), body.begin(), body.end());
    // Padding is computed on the whole queue, which stays a multiple of 8 because every event is
    // padded in turn.
    queued.resize(lv2_atom_pad_size(uint32_t(queued.size())));
}

std::vector<std::uint8_t> Lv2LilvHost::takeSequence()
{
    LV2_Atom_Sequence header{};
    header.atom.type = map(LV2_ATOM__Sequence);
    // The size counts the 8-byte sequence body (unit and pad) and the events but not the atom
    // header: an empty queue gives size 8 in a 16-byte vector.
    header.atom.size = uint32_t(sizeof(LV2_Atom_Sequence_Body) + queued.size());
    std::vector<std::uint8_t> sequence(sizeof(header) + queued.size());
    std::memcpy(sequence.data(), &header, sizeof(header));
    std::copy(queued.begin(), queued.end(), sequence.begin() + sizeof(header));
    queued.clear();
    return sequence;
}

void Lv2LilvHost::run(const std::vector<std::uint8_t>* sequence, std::uint32_t numFrames)
{
    if (sequence != nullptr)
    {
        // The caller's bytes are connected directly, not copied, so they must stay alive through
        // the run.
        lilv_instance_connect_port(instance, inPort, const_cast<std::uint8_t*>(sequence->data()));
    }
    else
    {
        const auto queuedSequence = takeSequence();
        std::memcpy(eventsIn.data(), queuedSequence.data(), queuedSequence.size());
        lilv_instance_connect_port(instance, inPort, eventsIn.data());
    }

    // The output port's size is its capacity until the plug-in writes its sequence; every
    // other byte of it holds a guard value.
    std::memset(eventsOut.data(), guardByte, eventsOut.size() * 8);
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(eventsOut.data());
    // A Chunk whose size is the capacity tells the plug-in how much room it has; the plug-in
    // replaces it with its Sequence header.
    out->atom.type = map(LV2_ATOM__Chunk);
    out->atom.size = outputCapacity;
    lilv_instance_connect_port(instance, outPort, eventsOut.data());

    lilv_instance_run(instance, numFrames);
    // readAnnounced reads outputEvents, so readOutput has to run first.
    readOutput(numFrames);
    readAnnounced();
}

void Lv2LilvHost::readOutput(std::uint32_t numFrames)
{
    outputEvents.clear();
    outputFault = outputFaultOf(numFrames);
    // Events parsed before a fault are dropped, so outputEvents is either the whole output or
    // nothing.
    if (!outputFault.empty())
        outputEvents.clear();
}

std::string Lv2LilvHost::outputFaultOf(std::uint32_t numFrames)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(eventsOut.data());
    const auto bufferSize = eventsOut.size() * 8;
    // The atom header is the host's own; the plug-in writes its sequence there whatever the
    // capacity.
    const auto writable = std::max<std::size_t>(outputCapacity, sizeof(LV2_Atom));
    // Any byte past the writable range that lost the guard value means the plug-in wrote beyond
    // its capacity.
    if (std::any_of(bytes + writable, bytes + bufferSize, [](auto b) { return b != guardByte; }))
        return "written past its capacity";

    LV2_Atom header;
    std::memcpy(&header, bytes, sizeof(header));
    if (header.type != map(LV2_ATOM__Sequence))
        return "no sequence: type " + std::to_string(header.type);
    // A sequence of size 0 counts as empty output, not as a fault.
    if (header.size == 0)
        return {};
    // The sequence must hold at least its own 8-byte body and fit with its header in the capacity:
    // capacity 64 with size 64 needs 72 bytes and is a fault.
    if (header.size < sizeof(LV2_Atom_Sequence_Body) || sizeof(LV2_Atom) + header.size > writable)
        return "sequence size " + std::to_string(header.size) + " in a capacity of " +
               std::to_string(outputCapacity);

    const auto* body = bytes + sizeof(LV2_Atom);
    // Events start after the sequence body's unit and pad, and each step skips the padded event.
    for (std::size_t offset = sizeof(LV2_Atom_Sequence_Body); offset < header.size;)
    {
        if (header.size - offset < sizeof(LV2_Atom_Event))
            return "an event header cut off at the end of the sequence";
        LV2_Atom_Event event;
        std::memcpy(&event, body + offset, sizeof(event));
        if (event.body.size > header.size - offset - sizeof(event))
            return "an event body that runs past the sequence";
        // Frames must lie in [0, numFrames); a run of 0 frames still accepts frame 0 through the
        // max with 1.
        if (event.time.frames < 0 || event.time.frames >= std::int64_t(std::max(numFrames, 1u)))
            return "an event at frame " + std::to_string(event.time.frames);
        const auto* eventBody = body + offset + sizeof(event);
        outputEvents.push_back(
            {event.time.frames, event.body.type, {eventBody, eventBody + event.body.size}});
        // A 16-byte header with a 4-byte body takes 20 bytes, padded to 24.
        offset += lv2_atom_pad_size(uint32_t(sizeof(event) + event.body.size));
    }

    // Every property of an object lies within it.
    for (const auto& event : outputEvents)
    {
        if (event.type != map(LV2_ATOM__Object))
            continue;
        if (event.body.size() < sizeof(LV2_Atom_Object_Body))
            return "an object without its header";
        // Properties start after the object's id and otype; each has a key, context and value
        // header before its value.
        for (std::size_t offset = sizeof(LV2_Atom_Object_Body); offset < event.body.size();)
        {
            if (event.body.size() - offset < sizeof(LV2_Atom_Property_Body))
                return "a property header cut off at the end of its object";
            LV2_Atom_Property_Body property;
            std::memcpy(&property, event.body.data() + offset, sizeof(property));
            if (property.value.size > event.body.size() - offset - sizeof(property))
                return "a property value that runs past its object";
            offset += lv2_atom_pad_size(uint32_t(sizeof(property) + property.value.size));
        }
    }

    return {};
}

void Lv2LilvHost::readAnnounced()
{
    announced.clear();
    for (const auto& event : outputEvents)
    {
        if (event.type != map(LV2_ATOM__Object))
            continue;
        // lv2_atom_object_get needs the atom header directly before the body, which the stored
        // event lacks, so a contiguous copy is built.
        LV2_Atom_Object object{{uint32_t(event.body.size()), event.type}, {}};
        std::vector<std::uint8_t> whole(sizeof(LV2_Atom) + event.body.size());
        std::memcpy(whole.data(), &object, sizeof(LV2_Atom));
        std::memcpy(whole.data() + sizeof(LV2_Atom), event.body.data(), event.body.size());
        const auto* atom = reinterpret_cast<const LV2_Atom_Object*>(whole.data());
        if (atom->body.otype != map(LV2_PATCH__Set))
            continue;
        // The properties are known to lie within the object (outputFaultOf).
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(atom, map(LV2_PATCH__property), &property, map(LV2_PATCH__value),
                            &value, 0);
        if (property == nullptr || value == nullptr || property->type != map(LV2_ATOM__URID) ||
            value->type != map(LV2_ATOM__Float))
            continue;
        // URIDs are handed out from 1, so the URID's body minus 1 indexes uris.
        const auto& uri = uris[reinterpret_cast<const LV2_Atom_URID*>(property)->body - 1];
        // Stripping the prefix leaves the property ID: the URI for "Range" gives back "Range".
        announced.emplace_back(uri.substr(propertyUri("").size()),
                               reinterpret_cast<const LV2_Atom_Float*>(value)->body);
    }
}

LV2_State_Status Lv2LilvHost::store(LV2_State_Handle handle, std::uint32_t, const void* value,
                                    std::size_t size, std::uint32_t, std::uint32_t)
{
    // Each store overwrites the text of the one before, whatever its key and type.
    auto& text = static_cast<Lv2LilvHost*>(handle)->savedText;
    text.assign(static_cast<const char*>(value), size);
    // The plug-in stores the text with its terminating zero.
    if (!text.empty() && text.back() == 0)
        text.pop_back();
    return LV2_STATE_SUCCESS;
}

const void* Lv2LilvHost::retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                                  std::uint32_t* type, std::uint32_t* flags)
{
    auto& host = *static_cast<Lv2LilvHost*>(handle);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // The program is returned only when restoreState was given one; the pointer is into
    // stateProgram, which stays until the next restore.
    if (key == host.map(propertyUri("Program")) && host.stateProgram)
    {
        *size = sizeof(std::int32_t);
        *type = host.map(LV2_ATOM__Int);
        return &*host.stateProgram;
    }
    if (key == host.map(propertyUri("StateString")) && host.stateText)
    {
        *size = host.stateText->size() + 1;
        *type = host.map(LV2_ATOM__String);
        return host.stateText->c_str();
    }
    // Any other key, or a value not given to restoreState, reads as absent.
    return nullptr;
}

std::string Lv2LilvHost::saveState()
{
    // Cleared first, so a save that stores nothing returns an empty text.
    savedText.clear();
    stateInterface->save(lilv_instance_get_handle(instance), &Lv2LilvHost::store, this, 0, nullptr);
    return savedText;
}

LV2_State_Status Lv2LilvHost::restoreState(const std::string& text)
{
    return restoreState(std::nullopt, text);
}

LV2_State_Status Lv2LilvHost::restoreState(std::optional<std::int32_t> program,
                                           std::optional<std::string> text)
{
    stateProgram = program;
    // retrieve reads these during the restore call, so they must be set before it.
    stateText = std::move(text);
    return stateInterface->restore(lilv_instance_get_handle(instance), &Lv2LilvHost::retrieve, this,
                                   0, nullptr);
}

void Lv2LilvHost::restorePreset(const std::string& turtle)
{
    auto* state = lilv_state_new_from_string(world, &uridMap, turtle.c_str());
    // Turtle that lilv cannot parse leaves the plug-in untouched.
    if (state == nullptr)
        return;
    const LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    lilv_state_restore(state, instance, nullptr, nullptr, 0, features);
    lilv_state_free(state);
}
