#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tindrel
{

// Fills a box from a caption table, item id = table index + 1.
template <size_t N>
void addCaptionItems (juce::ComboBox& box, const char* const (&captions)[N])
{
    for (size_t i = 0; i < N; ++i)
        box.addItem (captions[i], static_cast<int> (i) + 1);
}

} // namespace Tindrel
