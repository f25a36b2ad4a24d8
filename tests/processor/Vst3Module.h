#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

/** The built VST3 module opened as a VST 3 host opens it: entry point, then factory. */
class Vst3Module
{
public:
    explicit Vst3Module(const char* modulePath);
    ~Vst3Module();

    /** The module's factory, or nullptr when the module did not load. */
    Steinberg::IPluginFactory* getFactory() const noexcept { return factory; }

private:
    void* handle = nullptr;
    bool initialised = false;
    Steinberg::IPluginFactory* factory = nullptr;
};

/**
    One plug-in instance made through a factory's SDK interfaces the way a VST 3 host makes
    it: the audio component and its edit controller, each initialised without a host
    context, and connected to each other. Members are null when a step failed.
*/
class Vst3Plugin
{
public:
    explicit Vst3Plugin(Steinberg::IPluginFactory& factory);
    ~Vst3Plugin();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
};
