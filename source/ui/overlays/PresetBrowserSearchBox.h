#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel
{

// The browser's search field: Up and Down step through the list and Return
// closes, even without a hook set; other keys edit the text.
class SearchTextEditor : public juce::TextEditor
{
public:
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<void (int)> onArrowStep;
    std::function<void()> onEnter;
};

} // namespace Tindrel
