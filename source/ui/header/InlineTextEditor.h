#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tindrel
{
// The look shared by the header's inline editors (preset name, tempo digits): no
// box of its own, because the owner draws a recessed well behind it.
void applyInlineTextEditorStyle (juce::TextEditor& editor);

// Shows the (already placed) editor over its owner with `text` selected and the keyboard focus.
void openInlineTextEditor (juce::TextEditor& editor, const juce::String& text);
} // namespace Tindrel
