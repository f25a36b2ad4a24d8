#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** Base of a plug-in's user interface that knows which of its child components edits which
    parameter of the processor P.

    On these bindings it answers which parameter a component controls, draws the highlights
    a host asks for as corner brackets over the controls, and sends parameter changes to the
    host inside begin/end gestures. The derived component owns the bound controls (direct
    children of this component) and sets `processor` before it binds any of them.
*/
template <typename P> class KwelUI : public juce::Component
{
public:
    using HighlightInfo = juce::AudioProcessorEditor::ParameterControlHighlightInfo;

    KwelUI() = default;
    ~KwelUI() override = default;

    /** Binds a control to a parameter. A parameter may have several controls; binding a
        control again moves its lookup to the new parameter while the old list keeps it. */
    void addParameterComponent(int parameterIndex, juce::Component* component)
    {
        parameterComponents[parameterIndex].push_back(component);
        componentParameters[component] = parameterIndex;
    }

    /** The parameter that a control edits, or -1 for a component that is not bound. */
    int getParameterIndexForComponent(juce::Component* component) const
    {
        const auto found = componentParameters.find(component);
        return found != componentParameters.end() ? found->second : -1;
    }

    /** Writes the union of the bounds of a parameter's controls into area; false, leaving
        area alone, when the parameter has no control. */
    bool getParameterBounds(int parameterIndex, juce::Rectangle<int>& area) const
    {
        const auto found = parameterComponents.find(parameterIndex);

        if (found == parameterComponents.end() || found->second.empty())
            return false;

        const auto& components = found->second;
        area = components.front()->getBounds();

        for (auto it = std::next(components.begin()); it != components.end(); ++it)
            area = area.getUnion((*it)->getBounds());

        return true;
    }

    /** Stores or removes the host's highlight of a parameter's controls and repaints. */
    void highlightParameter(HighlightInfo info)
    {
        if (info.isHighlighted)
        {
            juce::Rectangle<int> area;

            if (getParameterBounds(info.parameterIndex, area))
                highlights[info.parameterIndex] = {area, info.suggestedColour};
        }
        else
        {
            highlights.erase(info.parameterIndex);
        }

        repaint();
    }

    /** Sets a parameter on the user's behalf: begin gesture, value, change message to the
        host, end gesture. Indexes outside the processor's parameters do nothing. */
    void setParameterWithGesture(int parameterIndex, double value)
    {
        if (auto* parameter = getParameter(parameterIndex))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(static_cast<float>(value));
            parameter->endChangeGesture();
        }
    }

    /** Draws each highlight, in ascending parameter index, as four 1-pixel corner brackets
        whose arms are a fifth of the area's height or width long. */
    void paintOverChildren(juce::Graphics& g) override
    {
        for (const auto& entry : highlights)
        {
            const auto& highlight = entry.second;
            const auto& a = highlight.area;
            const auto left = a.getX();
            const auto top = a.getY();
            const auto right = a.getRight();
            const auto bottom = a.getBottom();

            g.setColour(highlight.colour);

            const auto dy = 0.2f * static_cast<float>(a.getHeight());
            g.drawVerticalLine(left, static_cast<float>(top), static_cast<float>(top) + dy);
            g.drawVerticalLine(right, static_cast<float>(top), static_cast<float>(top) + dy);
            g.drawVerticalLine(left, static_cast<float>(bottom) - dy, static_cast<float>(bottom));
            g.drawVerticalLine(right, static_cast<float>(bottom) - dy, static_cast<float>(bottom));

            const auto dx = 0.2f * static_cast<float>(a.getWidth());
            g.drawHorizontalLine(top, static_cast<float>(left), static_cast<float>(left) + dx);
            g.drawHorizontalLine(top, static_cast<float>(right) - dx, static_cast<float>(right));
            g.drawHorizontalLine(bottom, static_cast<float>(left), static_cast<float>(left) + dx);
            g.drawHorizontalLine(bottom, static_cast<float>(right) - dx, static_cast<float>(right));
        }
    }

protected:
    /** The bound parameter object of an index, or nullptr outside the processor's range. */
    juce::AudioProcessorParameter* getParameter(int parameterIndex) const
    {
        return processor->getParameters()[parameterIndex];
    }

    /** Opens the host gesture of a knob's parameter when the user starts changing it. */
    void beginGestureFor(juce::Slider* slider)
    {
        if (auto* parameter = getParameter(getParameterIndexForComponent(slider)))
            parameter->beginChangeGesture();
    }

    /** Closes the host gesture of a knob's parameter when the user stops changing it. */
    void endGestureFor(juce::Slider* slider)
    {
        if (auto* parameter = getParameter(getParameterIndexForComponent(slider)))
            parameter->endChangeGesture();
    }

    /** Set by the derived component before it binds any control; not owned. */
    P* processor = nullptr;

private:
    struct Highlight
    {
        juce::Rectangle<int> area;
        juce::Colour colour;
    };

    std::map<int, Highlight> highlights;
    std::map<int, std::vector<juce::Component*>> parameterComponents;
    std::map<juce::Component*, int> componentParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KwelUI)
};
