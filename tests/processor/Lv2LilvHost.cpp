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
constexpr std::size_t atomPortBytes = 16384;

} // namespace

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
    if (plugin == nullptr)
        return;

    const auto blockLength32 = static_cast<std::int32_t>(maxBlockLength.value_or(0));
    const auto fitsInt = maxBlockLength &&
                         *maxBlockLength >= std::numeric_limits<std::int32_t>::min() &&
                         *maxBlockLength <= std::numeric_limits<std::int32_t>::max();
    const std::int64_t blockLength64 = maxBlockLength.value_or(0);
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

    stateInterface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));

    const auto numPorts = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(numPorts);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    auto* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    auto* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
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
    lilv_instance_activate(instance);
}

Lv2LilvHost::~Lv2LilvHost()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(world);
}

LV2_URID Lv2LilvHost::map(const std::string& uri)
{
    const auto found = urids.find(uri);
    if (found != urids.end())
        return found->second;
    uris.push_back(uri);
    return urids[uri] = LV2_URID(uris.size());
}

LV2_URID Lv2LilvHost::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2LilvHost*>(handle)->map(uri);
}

std::string Lv2LilvHost::propertyUri(const std::string& id)
{
    return std::string(PluginIdentity::lv2Uri) + ":" + id;
}

template <typename Properties>
void Lv2LilvHost::queuePatch(const char* type, Properties&& writeProperties)
{
    std::vector<std::uint64_t> buffer(32);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &uridMap);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()),
                              buffer.size() * 8);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, map(type));
    writeProperties(forge);
    lv2_atom_forge_pop(&forge, &frame);
    queueAtom(reinterpret_cast<const LV2_Atom*>(buffer.data()));
}

void Lv2LilvHost::setProperty(const std::string& id, float value, bool asBool)
{
    queuePatch(LV2_PATCH__Set,
               [&](LV2_Atom_Forge& forge)
               {
                   lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                   lv2_atom_forge_urid(&forge, map(propertyUri(id)));
                   lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
                   if (asBool)
                       lv2_atom_forge_bool(&forge, value >= 0.5f);
                   else
                       lv2_atom_forge_float(&forge, value);
               });
}

void Lv2LilvHost::getProperty(const std::string& id)
{
    queuePatch(LV2_PATCH__Get,
               [&](LV2_Atom_Forge& forge)
               {
                   if (!id.empty())
                   {
                       lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                       lv2_atom_forge_urid(&forge, map(propertyUri(id)));
                   }
               });
}

void Lv2LilvHost::queueAtom(const LV2_Atom* atom)
{
    const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
    queueEvent(atom->type, std::vector<std::uint8_t>(body, body + atom->size));
}

void Lv2LilvHost::queueEvent(LV2_URID type, const std::vector<std::uint8_t>& body)
{
    LV2_Atom_Event event{};
    event.body.type = type;
    event.body.size = uint32_t(body.size());
    const auto* header = reinterpret_cast<const std::uint8_t*>(&event);
    queued.insert(queued.end(), header, header + sizeof(event));
    queued.insert(queued.end(), body.begin(), body.end());
    queued.resize(lv2_atom_pad_size(uint32_t(queued.size())));
}

std::vector<std::uint8_t> Lv2LilvHost::takeSequence()
{
    LV2_Atom_Sequence header{};
    header.atom.type = map(LV2_ATOM__Sequence);
    header.atom.size = uint32_t(sizeof(LV2_Atom_Sequence_Body) + queued.size());
    std::vector<std::uint8_t> sequence(sizeof(header) + queued.size());
    std::memcpy(sequence.data(), &header, sizeof(header));
    std::copy(queued.begin(), queued.end(), sequence.begin() + sizeof(header));
    queued.clear();
    return sequence;
}

void Lv2LilvHost::run(const std::vector<std::uint8_t>* sequence)
{
    if (sequence != nullptr)
    {
        lilv_instance_connect_port(instance, inPort, const_cast<std::uint8_t*>(sequence->data()));
    }
    else
    {
        const auto queuedSequence = takeSequence();
        std::memcpy(eventsIn.data(), queuedSequence.data(), queuedSequence.size());
        lilv_instance_connect_port(instance, inPort, eventsIn.data());
    }

    // The output port's size is its capacity until the plug-in writes its sequence.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(eventsOut.data());
    out->atom.type = map(LV2_ATOM__Chunk);
    out->atom.size = uint32_t(eventsOut.size() * 8 - sizeof(LV2_Atom));
    lilv_instance_connect_port(instance, outPort, eventsOut.data());

    lilv_instance_run(instance, uint32_t(defaultBlockLength));
    readAnnounced();
}

void Lv2LilvHost::readAnnounced()
{
    announced.clear();
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(eventsOut.data());
    if (out->atom.type != map(LV2_ATOM__Sequence))
        return;

    LV2_ATOM_SEQUENCE_FOREACH(out, event)
    {
        if (event->body.type != map(LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (object->body.otype != map(LV2_PATCH__Set))
            continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, map(LV2_PATCH__property), &property, map(LV2_PATCH__value),
                            &value, 0);
        if (property == nullptr || value == nullptr || property->type != map(LV2_ATOM__URID) ||
            value->type != map(LV2_ATOM__Float))
            continue;
        const auto& uri = uris[reinterpret_cast<const LV2_Atom_URID*>(property)->body - 1];
        announced.emplace_back(uri.substr(propertyUri("").size()),
                               reinterpret_cast<const LV2_Atom_Float*>(value)->body);
    }
}

LV2_State_Status Lv2LilvHost::store(LV2_State_Handle handle, std::uint32_t, const void* value,
                                    std::size_t size, std::uint32_t, std::uint32_t)
{
    auto& text = static_cast<Lv2LilvHost*>(handle)->stateText;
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
    if (key != host.map(propertyUri("StateString")))
        return nullptr;
    *size = host.stateText.size() + 1;
    *type = host.map(LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return host.stateText.c_str();
}

std::string Lv2LilvHost::saveState()
{
    stateText.clear();
    stateInterface->save(lilv_instance_get_handle(instance), &Lv2LilvHost::store, this, 0, nullptr);
    return stateText;
}

LV2_State_Status Lv2LilvHost::restoreState(const std::string& text)
{
    stateText = text;
    return stateInterface->restore(lilv_instance_get_handle(instance), &Lv2LilvHost::retrieve, this,
                                   0, nullptr);
}
