#pragma once

// A mouse event on `target`, as JUCE would deliver it, for driving components
// in tests without a real pointer.

#include <juce_gui_basics/juce_gui_basics.h>

namespace TindrelTest
{

inline juce::MouseEvent syntheticMouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                                             juce::Point<float> downPosition, int clicks = 1, bool wasDragged = false,
                                             juce::Time time = juce::Time::getCurrentTime())
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             time,
             downPosition,
             time,
             clicks,
             wasDragged };
}

// A double-click on `target` in the order JUCE delivers it: a press and release,
// a second press and release counted as two clicks, then mouseDoubleClick.
inline void deliverDoubleClick (juce::Component& target, juce::Point<float> position,
                                juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto time = juce::Time::getCurrentTime();
    for (int clicks = 1; clicks <= 2; ++clicks)
    {
        target.mouseDown (syntheticMouseEvent (target, position, buttons, position, clicks, false, time));
        target.mouseUp (syntheticMouseEvent (target, position, buttons, position, clicks, false, time));
    }
    target.mouseDoubleClick (syntheticMouseEvent (target, position, buttons, position, 2, false, time));
}

} // namespace TindrelTest
