#pragma once

// Shared pieces of the overlay tests: synthetic mouse events, message pumping
// for button clicks, and off-screen painting.

#include "ScreenshotSupport.h"
#include "SyntheticMouseEvent.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

namespace TindrelTest
{
// A mouse event on `component` at `position`, pressed at `downPosition` (defaults to `position`).
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {},
                                      std::optional<juce::Point<float>> downPosition = std::nullopt)
{
    const auto pressedAt = downPosition.value_or (position);
    return syntheticMouseEvent (component, position, modifiers, pressedAt, 1, pressedAt != position);
}

inline juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
}

// Lets posted messages (a button's triggerClick) run.
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline void clickButton (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

// Paints the component and its children off screen at each size; returns the last image.
inline juce::Image paintAtSizes (juce::Component& component, std::initializer_list<juce::Point<int>> sizes)
{
    juce::Image image;
    for (const auto& size : sizes)
    {
        component.setSize (size.x, size.y);
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
    }
    return image;
}
} // namespace TindrelTest
