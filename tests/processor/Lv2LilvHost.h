#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/**
    A small LV2 host on lilv for the built ZOR551 bundle, as hosts such as Ardour drive it:
    one instance at 48 kHz with a mono audio port pair, its atom ports and its state
    interface. Events queued before run() reach the plug-in in that block; the patch:Set
    messages that it writes back are kept until the next run().
*/
class Lv2LilvHost
{
public:
    static constexpr std::int64_t defaultBlockLength = 512;

    /** Instantiates the plug-in, announcing maxBlockLength as an Int atom (a Long one when it
        does not fit), or no block length at all when there is none. */
    explicit Lv2LilvHost(std::optional<std::int64_t> maxBlockLength = defaultBlockLength);
    ~Lv2LilvHost();

    Lv2LilvHost(const Lv2LilvHost&) = delete;
    Lv2LilvHost& operator=(const Lv2LilvHost&) = delete;

    bool isInstantiated() const { return instance != nullptr; }

    LV2_URID map(const std::string& uri);
    /** The URI of one of the plug-in's properties, by its ID ("Range"). */
    static std::string propertyUri(const std::string& id);

    /** Queues a patch:Set of a property, with a Float atom or, for switches, a Bool one. */
    void setProperty(const std::string& id, float value, bool asBool = false);
    /** Queues a patch:Set of a property with a value atom of this type and body. */
    void setPropertyAtom(const std::string& id, LV2_URID type, const void* body,
                         std::uint32_t size);
    /** Queues a patch:Get for one property, or for all of them with an empty id. */
    void getProperty(const std::string& id);
    /** Queues an event as it stands: time, atom header and body, padded to 8 bytes. */
    void queueEvent(LV2_URID type, const std::vector<std::uint8_t>& body, std::int64_t frames = 0);
    /** Queues an object of this type (patch:Set, patch:Get, time:Position) with the
        properties written by writeProperties(LV2_Atom_Forge&). */
    template <typename Properties> void queueObject(const char* type, Properties&& writeProperties);

    /** Runs one block of numFrames with the queued events, or with the input port connected
        to exactly the bytes of `sequence` when there is one. */
    void run(const std::vector<std::uint8_t>* sequence = nullptr,
             std::uint32_t numFrames = std::uint32_t(defaultBlockLength));

    /** The capacity of the notify output that the next runs announce to the plug-in (the
        size of its atom header), in bytes from the start of the port's buffer; the buffer's
        bytes beyond it are guard bytes that the plug-in must leave alone. */
    void setOutputCapacity(std::uint32_t bytes) { outputCapacity = bytes; }
    static constexpr std::uint32_t maxOutputCapacity = 16384 - sizeof(LV2_Atom);

    /** An event that the plug-in wrote to its notify output in the last run(). */
    struct OutputEvent
    {
        std::int64_t frames;
        LV2_URID type;
        std::vector<std::uint8_t> body;
    };
    /** The events of the last run()'s output, when it is a well-formed sequence within its
        capacity: each event header and body, and each property of an object, within the
        sequence. Otherwise none, and outputFault says what is wrong. */
    std::vector<OutputEvent> outputEvents;
    std::string outputFault;

    /** The patch:Set messages of the last run(): property ID -> value, in their order. */
    std::vector<std::pair<std::string, float>> announced;

    /** The state text that the plug-in saves. */
    std::string saveState();
    /** Restores a saved state text (the host keeps it with a terminating zero). */
    LV2_State_Status restoreState(const std::string& text);
    /** Restores a state with a program number (an Int, as factory presets carry it), a state
        text, both or neither. */
    LV2_State_Status restoreState(std::optional<std::int32_t> program,
                                  std::optional<std::string> text);
    /** Restores a preset given in Turtle through lilv, as hosts load preset files. */
    void restorePreset(const std::string& turtle);

    /** The bytes of the events queued so far. */
    std::size_t queuedSize() const { return queued.size(); }
    /** The queued events as a whole input sequence, header first, exactly as many bytes as
        it takes; the queue is emptied. */
    std::vector<std::uint8_t> takeSequence();

private:
    void queueAtom(const LV2_Atom* atom);
    void readOutput(std::uint32_t numFrames);
    std::string outputFaultOf(std::uint32_t numFrames);
    void readAnnounced();

    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static LV2_State_Status store(LV2_State_Handle handle, std::uint32_t key, const void* value,
                                  std::size_t size, std::uint32_t type, std::uint32_t flags);
    static const void* retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                                std::uint32_t* type, std::uint32_t* flags);

    std::map<std::string, LV2_URID> urids;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap{this, &Lv2LilvHost::mapUri};

    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    const LV2_State_Interface* stateInterface = nullptr;

    std::vector<float> audioIn, audioOut;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::vector<std::uint64_t> eventsIn, eventsOut;
    std::vector<std::uint8_t> queued;
    std::uint32_t inPort = 0, outPort = 0;
    std::uint32_t outputCapacity = maxOutputCapacity;

    std::optional<std::int32_t> stateProgram;
    std::optional<std::string> stateText;
    std::string savedText;
};

template <typename Properties>
void Lv2LilvHost::queueObject(const char* type, Properties&& writeProperties)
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
