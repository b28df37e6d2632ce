#pragma once

#include "ui/theme/HardwareIconButton.h"
#include "update/SoftwareUpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tindrel
{
// One modal card with two faces: the about card and the keyboard shortcut table.
// It reads no session data; the update manager only supplies the web addresses
// and opens them.
class AboutModalOverlay : public juce::Component
{
public:
    enum class Mode
    {
        About = 0,
        Shortcuts = 1
    };

    explicit AboutModalOverlay (orvan::SoftwareUpdateManager& pageOpener);
    ~AboutModalOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void openAbout();
    void openShortcuts();

    std::function<void()> onClose;

    Mode mode = Mode::About;
    juce::Rectangle<int> cardBounds;
    std::unique_ptr<Theme::HardwareIconButton> closeButton;
    juce::TextButton webSiteButton;
    juce::TextButton helpButton{ "HELP & GUIDE" };
    juce::TextButton doneButton{ "CLOSE" };

private:
    void open (Mode newMode);
    void close();
    void paintAboutContent (juce::Graphics&, juce::Rectangle<float> card) const;
    void paintShortcutsContent (juce::Graphics&, juce::Rectangle<float> card) const;

    orvan::SoftwareUpdateManager& pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutModalOverlay)
};
} // namespace Tindrel
