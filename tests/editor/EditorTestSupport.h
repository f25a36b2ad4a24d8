#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Runs the message loop for a while, delivering timers and posted messages. */
inline void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** Runs the message loop until the condition holds or the deadline passes; returns whether
    the condition held. */
inline bool pumpUntil(const std::function<bool()>& condition, int maxMilliseconds = 10000)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(maxMilliseconds);

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        pumpMessages(10);
    }

    return true;
}

/** What a host hears from the processor: gesture brackets and value changes, each change with
    the value the parameter held when the host was told. */
struct HostEvent
{
    enum class Kind
    {
        begin,
        change,
        end
    };

    Kind kind;
    int index;
    float value;
    float storedValue;
};

class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HostRecorder() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        const auto* parameter = processor.getParameters()[index];
        events.push_back({HostEvent::Kind::change, index, value,
                          parameter != nullptr ? parameter->getValue() : -1.0f});
    }

    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back({HostEvent::Kind::begin, index, 0.0f, 0.0f});
    }

    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back({HostEvent::Kind::end, index, 0.0f, 0.0f});
    }

    std::vector<HostEvent> events;

private:
    juce::AudioProcessor& processor;
};

/** An image of a component as it is painted, children and overlays included. */
inline juce::Image snapshotOf(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** A transparent ARGB image of the given size with filled circles of the given colours. */
struct Dot
{
    juce::Point<float> centre;
    float radius;
    juce::Colour colour;
};

inline juce::Image imageWithDots(int width, int height, const std::vector<Dot>& dots)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);

    for (const auto& dot : dots)
    {
        g.setColour(dot.colour);
        g.fillEllipse(dot.centre.x - dot.radius, dot.centre.y - dot.radius, dot.radius * 2.0f,
                      dot.radius * 2.0f);
    }

    return image;
}
