#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/theme/HardwareIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tindrel
{
// The EXPORT card: loop length and pattern scope, then the loop as a WAV or MIDI
// file dragged onto the host or saved through a dialog. Built hidden over the
// whole editor; the settings themselves live in the processor.
class ExportPopoverOverlay : public juce::Component
{
public:
    // A key that renders its file when a drag starts and hands it to the host.
    class DragHandle : public juce::Component
    {
    public:
        DragHandle (const juce::String& labelText, juce::Colour accentColour, std::function<juce::File()> provider);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        juce::String label;
        juce::Colour accent;
        std::function<juce::File()> fileProvider;
        bool hovered = false;
        bool dragStarted = false;
    };

    enum class ExportKind
    {
        Wav,
        Midi
    };

    explicit ExportPopoverOverlay (TindrelAudioProcessor&);
    ~ExportPopoverOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void openAnchoredTo (juce::Rectangle<int> anchor);
    void saveWavWithDialog();
    void saveMidiWithDialog();

    // Where a save dialog starts: the recordings folder, stem + "_" + bars + "bars.wav" / ".mid".
    juce::File getSuggestedSaveFile (ExportKind, int bars) const;

    // What the dialog's answer does: nothing for an empty (cancelled) choice, else the
    // kind's extension is made sure of (beside, not over, a file the dialog did not
    // warn about) and the loop rendered into it.
    bool exportToChosenFile (ExportKind, const juce::File& chosen, int bars);
    // Hides the popover and reports it through onClose.
    void close();

    std::function<void()> onClose;

    TindrelAudioProcessor& processor;
    juce::Rectangle<int> anchorBounds;
    juce::Rectangle<int> cardBounds;
    std::unique_ptr<Theme::HardwareIconButton> closeButton;
    std::array<juce::TextButton, 4> barButtons;
    juce::TextButton currentBankButton{ "CURRENT BANK" };
    juce::TextButton chainButton{ "A-D CHAIN" };
    std::unique_ptr<DragHandle> wavHandle;
    juce::TextButton wavSaveButton{ "SAVE..." };
    std::unique_ptr<DragHandle> midiHandle;
    juce::TextButton midiSaveButton{ "SAVE..." };
    std::unique_ptr<juce::FileChooser> chooser;

private:
    void refreshToggles();
    void saveWithDialog (ExportKind);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPopoverOverlay)
};
} // namespace Tindrel
