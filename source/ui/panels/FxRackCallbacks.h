#pragma once

#include "plugin/midi/MidiTarget.h"
#include "ui/theme/OrvanKnob.h"

#include <functional>

namespace Tindrel
{

// How the effects rack panel and its slot cards talk back to their owner.
struct FxRackCallbacks
{
    using KnobLfoRequest = std::function<void (int knobIndex, const juce::String& title, Theme::OrvanKnob& knob)>;

    // After the session was changed.
    std::function<void()> onChanged;
    std::function<void (MidiTarget)> onMidiLearnTarget;
    KnobLfoRequest onKnobLfoRequest;

    void notifyChanged() const
    {
        if (onChanged)
            onChanged();
    }

    // Routes each of `child`'s callbacks to the one of the same name here, when that is set.
    void forwardFrom (FxRackCallbacks& child)
    {
        child.onChanged = [this] { notifyChanged(); };
        child.onMidiLearnTarget = [this] (MidiTarget target)
        {
            if (onMidiLearnTarget)
                onMidiLearnTarget (target);
        };
        child.onKnobLfoRequest = [this] (int knobIndex, const juce::String& title, Theme::OrvanKnob& knob)
        {
            if (onKnobLfoRequest)
                onKnobLfoRequest (knobIndex, title, knob);
        };
    }
};

} // namespace Tindrel
