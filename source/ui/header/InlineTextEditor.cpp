/*
 * Styles a text editor to blend into a surface painted by its owner, and opens it ready for
 * typing. Styling comes first, because a TextEditor applies its font and text colour only to text
 * added later.
 */
#include "InlineTextEditor.h"

#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
void applyInlineTextEditorStyle (juce::TextEditor& editor)
{
    editor.setFont (Theme::makeFont (11.5f, true));
    editor.setBorder ({});
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, Theme::textPrimary);
    editor.setColour (juce::TextEditor::highlightColourId, Theme::accentSapphire.withAlpha (0.55f));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::CaretComponent::caretColourId, Theme::accentGlacier);
}

void openInlineTextEditor (juce::TextEditor& editor, const juce::String& text)
{
    // No notification, so filling in the start text doesn't look like typing to a change listener.
    editor.setText (text, juce::dontSendNotification);
    editor.setVisible (true);
    editor.toFront (false);
    // A hidden component can't take the focus, so this follows setVisible. Selecting everything
    // last lets the first keystroke replace the old text.
    editor.grabKeyboardFocus();
    editor.selectAll();
}
} // namespace Tindrel
