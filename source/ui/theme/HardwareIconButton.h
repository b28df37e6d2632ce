#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tindrel::Theme
{
// The square icon key of the editor (dice, power, settings, lock and close keys).
class HardwareIconButton : public juce::Button
{
public:
    enum class IconKind : juce::int32
    {
        Dice = 0,
        Power,
        Gear,
        Plus,
        Close,
        Lock
    };

    HardwareIconButton (const juce::String& name, IconKind kind);
    ~HardwareIconButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    IconKind kind;
    juce::Colour accent; // mixed into the face when on

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareIconButton)
};
} // namespace Tindrel::Theme
