/*
 * Reports up, down and Return through callbacks instead of letting the text editor act on them;
 * other keys go to the editor as usual.
 */
#include "PresetBrowserSearchBox.h"

namespace Tindrel
{

bool SearchTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        if (onArrowStep)
            onArrowStep (key.isKeyCode (juce::KeyPress::upKey) ? -1 : 1);
        // Consumed even with no callback set, so the caret stays put.
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (onEnter)
            onEnter();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

} // namespace Tindrel
