#pragma once

#include "plugin/midi/MidiTarget.h"
#include "support/ScreenshotSupport.h"
#include "support/SyntheticMouseEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Tindrel::SculptTest
{

// A left-button event at `position` in `component`'s coordinates.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, int numberOfClicks = 1)
{
    return TindrelTest::syntheticMouseEvent (component, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                             position, numberOfClicks);
}

inline juce::MouseWheelDetails wheelBy (float deltaY)
{
    return { 0.0f, deltaY, false, false, false };
}

// Paints the component with its children into an image of its own size (at least 1 x 1).
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The shape of a MIDI map item as the overlay builds it.
struct RecordedTarget
{
    juce::Rectangle<float> bounds;
    MidiTarget target;
    juce::String label;
    float cornerRadius;
    bool compact;
};

} // namespace Tindrel::SculptTest
