/*
 * Loads the built plug-in the way a VST 3 host does and keeps it loaded for the object's lifetime.
 * Vst3Module opens the shared library, calls its entry point and fetches its factory. Vst3Plugin
 * uses that factory to create the first audio-effect component, initialise it and query its
 * processor. It then creates and initialises the matching edit controller and connects the two in
 * both directions. Each destructor undoes its constructor's steps in reverse, so a Vst3Plugin must
 * be destroyed before the Vst3Module whose factory made it.
 */
#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstmessage.h>

#include <cstring>
#include <dlfcn.h>

Vst3Module::Vst3Module(const char* modulePath)
{
    // RTLD_NOW resolves every symbol at load, so a module with unresolved symbols fails here with
    // a null handle rather than later mid-test.
    handle = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    using InitModule = bool (*)(void*);
    using GetFactory = Steinberg::IPluginFactory* (*)();
    // initialised keeps ModuleEntry's result so that the destructor calls ModuleExit only after a
    // successful entry; the factory is still fetched when the entry point is absent.
    if (auto init = reinterpret_cast<InitModule>(dlsym(handle, "ModuleEntry")))
        initialised = init(handle);
    if (auto get = reinterpret_cast<GetFactory>(dlsym(handle, "GetPluginFactory")))
        factory = get();
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the module, so it is released before ModuleExit and dlclose.
    if (factory != nullptr)
        factory->release();
    if (initialised)
        if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit")))
            exit();
    if (handle != nullptr)
        dlclose(handle);
}

namespace
{
template <typename Interface>
Interface* queryInterface(Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

template <typename Interface>
Interface* createInstance(Steinberg::IPluginFactory& factory, const Steinberg::TUID classId,
                          const Steinberg::TUID iid)
{
    void* result = nullptr;
    if (factory.createInstance(classId, iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

// Nulls the pointer after releasing it, so the destructor can call this on any member, including
// ones never set.
template <typename Interface> void release(Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

Vst3Plugin::Vst3Plugin(Steinberg::IPluginFactory& factory)
{
    using namespace Steinberg;
    // The loop ends at the first class in the audio-effect category that instantiates, because its
    // condition checks component.
    for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        if (factory.getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0)
            component = createInstance<Vst::IComponent>(factory, info.cid, Vst::IComponent::iid);
    }
    // An early return leaves the later members null, which the test fixture's SetUp asserts
    // against.
    if (component == nullptr || component->initialize(nullptr) != kResultOk)
        return;
    processor = queryInterface<Vst::IAudioProcessor>(component, Vst::IAudioProcessor::iid);

    TUID controllerId;
    if (component->getControllerClassId(controllerId) != kResultOk)
        return;
    controller =
        createInstance<Vst::IEditController>(factory, controllerId, Vst::IEditController::iid);
    if (controller == nullptr || controller->initialize(nullptr) != kResultOk)
        return;

    componentConnection =
        queryInterface<Vst::IConnectionPoint>(component, Vst::IConnectionPoint::iid);
    controllerConnection =
        queryInterface<Vst::IConnectionPoint>(controller, Vst::IConnectionPoint::iid);
    // Connecting only one side would leave messages flowing one way, so neither is connected
    // unless both support IConnectionPoint.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        controllerConnection->connect(componentConnection);
        componentConnection->connect(controllerConnection);
    }
}

Vst3Plugin::~Vst3Plugin()
{
    // Teardown mirrors construction: disconnect, drop the connection points, then terminate each
    // object before its final release, controller before component.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect(controllerConnection);
        controllerConnection->disconnect(componentConnection);
    }
    release(componentConnection);
    release(controllerConnection);
    if (controller != nullptr)
        controller->terminate();
    release(controller);
    release(processor);
    if (component != nullptr)
        component->terminate();
    release(component);
}
