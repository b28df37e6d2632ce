#pragma once

#include "ui/theme/HardwareIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace Tindrel
{

// An icon key of a card header: pointing hand, never takes the keyboard focus.
inline void setUpHeaderKey (Theme::HardwareIconButton& key, juce::Colour accent, bool togglesOnClick, const char* tooltip)
{
    key.accent = accent;
    key.setClickingTogglesState (togglesOnClick);
    key.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    key.setWantsKeyboardFocus (false);
    key.setTooltip (tooltip);
}

// Places header keys from the right end of `row`, first key right-most, each
// `size` wide with `gap` between them, and takes their space from the row.
inline void layOutKeysFromRight (juce::Rectangle<int>& row, std::initializer_list<juce::Component*> keys, int size, int gap)
{
    bool first = true;
    for (auto* key : keys)
    {
        if (!first)
            row.removeFromRight (gap);
        key->setBounds (row.removeFromRight (size));
        first = false;
    }
}

} // namespace Tindrel
