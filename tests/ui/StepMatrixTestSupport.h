#pragma once

// Mouse events and rendering for the KIT & GROOVE panel tests.

#include "plugin/midi/MidiTarget.h"
#include "support/ScreenshotSupport.h"
#include "support/SyntheticMouseEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace Tindrel::PanelTests
{
inline juce::ModifierKeys leftButton()
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
}
inline juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = leftButton(), int clicks = 1)
{
    return TindrelTest::syntheticMouseEvent (component, position, mods, position, clicks);
}

inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1b1b1e));
    component.paintEntireComponent (g, true);
    return image;
}

// The ids, captions and ticks of a menu's items, submenus flattened in order.
struct MenuEntry
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
};

inline std::vector<MenuEntry> flattenMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID != 0)
            entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return entries;
}
} // namespace Tindrel::PanelTests

namespace Tindrel::PanelTests
{
// Shaped like the MIDI map overlay's learn item, which the panels append to.
struct LearnTarget
{
    juce::Rectangle<float> bounds;
    MidiTarget target;
    juce::String label;
    float cornerRadius = 6.0f;
    bool compact = false;
};
} // namespace Tindrel::PanelTests
