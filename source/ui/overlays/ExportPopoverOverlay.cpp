/*
 * Lets the user choose loop length and pattern scope, then export the loop by dragging or through
 * a save dialog. Button clicks write to the processor and refreshToggles() reads the result back,
 * so the processor remains the one holder of these settings. Opening stores the anchor before
 * presenting, as resized() places the card from it and leaves cardBounds for painting and the
 * click-outside test. A save goes from dialog to exportToChosenFile() asynchronously, so the
 * popover may be closed or destroyed before the answer arrives.
 */
#include "ExportPopoverOverlay.h"

#include "OverlayCardSurface.h"
#include "OverlayPresentation.h"
#include "ui/SaveDialogTarget.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
namespace
{
    constexpr int kCardWidth = 376;
    constexpr int kCardHeight = 316;
    // Shares its index with barButtons, so both need the same number of entries in the same order.
    constexpr std::array<int, 4> kBarChoices{ 1, 2, 4, 8 };

    // The pointers refer to string literals, so a copy of this struct stays valid for as long as a
    // caller keeps it.
    struct ExportKindInfo
    {
        const char* dialogTitle;
        const char* extension;
    };

    ExportKindInfo infoFor (ExportPopoverOverlay::ExportKind kind)
    {
        if (kind == ExportPopoverOverlay::ExportKind::Wav)
            return { "Export 24-bit Audio Loop (WAV)", ".wav" };
        return { "Export MIDI Groove Pattern", ".mid" };
    }

    const OverlayCardStyle& cardStyle()
    {
        static const OverlayCardStyle style{ 14.0f,
                                             { { juce::Colour (0xe0000000), 18.0f, { 0.0f, 10.0f }, 0.0f },
                                               { juce::Colour (0x88000000), 3.0f, { 0.0f, 2.0f }, 0.0f } },
                                             juce::Colour (0xff16161b),
                                             1.0f };
        return style;
    }

    // Uses the font and colour already set on the context; the caller sets them once for all the
    // labels.
    void drawSectionLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawText (text, area, juce::Justification::centredLeft);
    }
} // namespace

ExportPopoverOverlay::ExportPopoverOverlay (TindrelAudioProcessor& processorToUse) : processor (processorToUse)
{
    setWantsKeyboardFocus (true);

    closeButton = std::make_unique<Theme::HardwareIconButton> ("CloseExport", Theme::HardwareIconButton::IconKind::Close);
    closeButton->setWantsKeyboardFocus (false);
    closeButton->onClick = [this] { close(); };

    for (size_t i = 0; i < barButtons.size(); ++i)
    {
        const auto bars = kBarChoices[i];
        auto& button = barButtons[i];
        button.setButtonText (juce::String (bars) + (bars == 1 ? " BAR" : " BARS"));
        button.setWantsKeyboardFocus (false);
        // bars is captured by value because the loop variable is gone by the time of a click.
        button.onClick = [this, bars]
        {
            processor.setExportBars (juce::jlimit (1, 8, bars));
            refreshToggles();
        };
    }

    currentBankButton.setWantsKeyboardFocus (false);
    currentBankButton.onClick = [this]
    {
        processor.setExportChain (false);
        refreshToggles();
    };
    chainButton.setWantsKeyboardFocus (false);
    chainButton.onClick = [this]
    {
        processor.setExportChain (true);
        refreshToggles();
    };

    // Each provider reads the length when the drag starts, not when the card opened.
    wavHandle = std::make_unique<DragHandle> ("DRAG AUDIO LOOP (WAV)", Theme::accentSapphire,
                                              [this] { return processor.exportTempWavLoop (processor.getExportBars()); });
    wavSaveButton.onClick = [this] { saveWavWithDialog(); };
    midiHandle = std::make_unique<DragHandle> ("DRAG MIDI PATTERN (.MID)", Theme::accentAmber,
                                               [this] { return processor.exportTempMidiLoop (processor.getExportBars()); });
    midiSaveButton.onClick = [this] { saveMidiWithDialog(); };

    addAndMakeVisible (*closeButton);
    for (auto& button : barButtons)
        addAndMakeVisible (button);
    addAndMakeVisible (currentBankButton);
    addAndMakeVisible (chainButton);
    addAndMakeVisible (*wavHandle);
    addAndMakeVisible (wavSaveButton);
    addAndMakeVisible (*midiHandle);
    addAndMakeVisible (midiSaveButton);
    refreshToggles();

    setVisible (false);
}

ExportPopoverOverlay::~ExportPopoverOverlay() = default;

// Shows what the processor holds rather than what was clicked. A length outside 1, 2, 4 and 8
// leaves all four bar buttons unlit. The toggles change without notification, so this refresh does
// not set off their click handlers.
void ExportPopoverOverlay::refreshToggles()
{
    const auto bars = processor.getExportBars();
    for (size_t i = 0; i < barButtons.size(); ++i)
        barButtons[i].setToggleState (bars == kBarChoices[i], juce::dontSendNotification);

    const auto chain = processor.getExportChain();
    currentBankButton.setToggleState (!chain, juce::dontSendNotification);
    chainButton.setToggleState (chain, juce::dontSendNotification);
    repaint();
}

void ExportPopoverOverlay::openAnchoredTo (juce::Rectangle<int> anchor)
{
    anchorBounds = anchor;
    // The settings can have changed in the processor while the card was hidden, so the buttons are
    // read afresh at each opening.
    refreshToggles();
    presentOverlay (*this);
}

void ExportPopoverOverlay::close()
{
    dismissOverlay (*this, onClose);
}

void ExportPopoverOverlay::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The card's right edge lines up with the anchor's, and the card hangs 8 px below it. An
    // anchor with no width or no height centres the card on that axis instead.
    auto x = anchorBounds.getWidth() < 1 ? (width - kCardWidth) / 2 : anchorBounds.getRight() - kCardWidth;
    auto y = anchorBounds.getHeight() < 1 ? (height - kCardHeight) / 2 : anchorBounds.getBottom() + 8;
    // Keeps a 14 px margin: 390 is the card width plus 14. In a 1000 px editor an anchor ending at
    // 990 gives 614, pulled back to 610. Where the editor is too narrow for both margins, the left
    // one wins and the card may run off the right.
    x = x < 14 ? 14 : juce::jmin (x, width < 405 ? 14 : width - 390);
    // The same rule for the height, with 330 = 316 + 14. Near the bottom this can push the card up
    // over its anchor.
    y = y < 14 ? 14 : juce::jmin (y, height < 345 ? 14 : height - 330);
    cardBounds = { x, y, kCardWidth, kCardHeight };

    closeButton->setBounds (x + 342, y + 11, 22, 22);
    // The 51 is two 18 px margins plus three 5 px gaps, so each button gets 325 / 4 = 81 px after
    // rounding down.
    constexpr int barWidth = (kCardWidth - 51) / 4;
    for (int i = 0; i < 4; ++i)
        barButtons[(size_t)i].setBounds (x + 18 + (barWidth + 5) * i, y + 68, barWidth, 26);
    // The 42 is two 18 px margins plus a 6 px gap, giving 167 px each; the second button's 191 is
    // 18 + 167 + 6 and must follow any change here.
    constexpr int scopeWidth = (kCardWidth - 42) / 2;
    currentBankButton.setBounds (x + 18, y + 120, scopeWidth, 26);
    chainButton.setBounds (x + 191, y + 120, scopeWidth, 26);
    wavHandle->setBounds (x + 18, y + 178, 260, 34);
    wavSaveButton.setBounds (x + 284, y + 178, 74, 34);
    midiHandle->setBounds (x + 18, y + 240, 260, 34);
    midiSaveButton.setBounds (x + 284, y + 240, 74, 34);
}

void ExportPopoverOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x5508080c));

    const auto card = cardBounds.toFloat();
    paintOverlayCard (g, card, cardStyle());

    const auto x = cardBounds.getX();
    const auto y = cardBounds.getY();
    const auto w = cardBounds.getWidth();
    const auto h = cardBounds.getHeight();

    g.setFont (Theme::makeFont (11.0f, true).withExtraKerningFactor (0.08f));
    g.setColour (Theme::textPrimary);
    g.drawText ("EXPORT & DRAG TO DAW", x + 18, y + 14, 260, 18, juce::Justification::centredLeft);

    g.setColour (Theme::hairline.withAlpha (0.8f));
    g.drawHorizontalLine (y + 42, (float)(x + 16), (float)(x + w - 16));

    g.setFont (Theme::makeFont (8.8f, true).withExtraKerningFactor (0.08f));
    g.setColour (Theme::textMuted);
    // Each label sits 16 px above its row in resized(), such as 52 for the bar buttons at 68, so
    // the two methods must be changed together.
    drawSectionLabel (g, "LOOP LENGTH", { x + 18, y + 52, 140, 12 });
    drawSectionLabel (g, "PATTERN SCOPE", { x + 18, y + 104, 140, 12 });
    drawSectionLabel (g, "AUDIO LOOP (24-BIT STEREO WAV)", { x + 18, y + 162, 240, 12 });
    drawSectionLabel (g, "MIDI GROOVE (NOTES C1 - E2)", { x + 18, y + 224, 240, 12 });

    g.setFont (Theme::makeFont (9.5f, false));
    g.setColour (Theme::textDim.brighter (0.18f));
    g.drawText ("Drag straight onto your DAW timeline, or click Save to export a file.", x + 18, y + h - 26, w - 36, 14,
                juce::Justification::centred);
}

// cardBounds is in this component's coordinates, as is the event position, so the two compare
// directly.
void ExportPopoverOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (!cardBounds.contains (event.getPosition()))
        close();
}

bool ExportPopoverOverlay::keyPressed (const juce::KeyPress& key)
{
    // Compares the whole key press, so Escape held with a modifier such as Shift does not match
    // and is passed on.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;
    close();
    return true;
}

juce::File ExportPopoverOverlay::getSuggestedSaveFile (ExportKind kind, int bars) const
{
    return TindrelAudioProcessor::getRecordingsDirectory().getChildFile (processor.getSuggestedExportStemName() + "_" +
                                                                         juce::String (bars) + "bars" + infoFor (kind).extension);
}

bool ExportPopoverOverlay::exportToChosenFile (ExportKind kind, const juce::File& chosen, int bars)
{
    if (chosen == juce::File())
        return false;

    const juce::String extension = infoFor (kind).extension;
    // hasFileExtension() ignores case, so "loop.WAV" is kept for a WAV export. Another extension
    // is replaced, not appended to: "loop.txt" becomes "loop.wav".
    const auto withExtension = chosen.hasFileExtension (extension) ? chosen : chosen.withFileExtension (extension);
    // Takes both names because the dialog could only warn about the one the user chose, while the
    // added extension may point to a different file that already exists.
    const auto target = avoidUnwarnedOverwrite (chosen, withExtension);
    return kind == ExportKind::Wav ? processor.exportWavLoopToFile (target, bars) : processor.exportMidiLoopToFile (target, bars);
}

void ExportPopoverOverlay::saveWavWithDialog()
{
    saveWithDialog (ExportKind::Wav);
}

void ExportPopoverOverlay::saveMidiWithDialog()
{
    saveWithDialog (ExportKind::Midi);
}

void ExportPopoverOverlay::saveWithDialog (ExportKind kind)
{
    // The length is fixed when the dialog opens, so a later click cannot change what this save writes.
    const auto bars = processor.getExportBars();
    const auto info = infoFor (kind);
    // Held in a member because launchAsync() returns at once and the chooser must outlive this
    // call. Starting another save replaces and destroys the previous chooser.
    chooser = std::make_unique<juce::FileChooser> (info.dialogTitle, getSuggestedSaveFile (kind, bars),
                                                   juce::String ("*") + info.extension, true, false);

    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (
        flags,
        [safeThis = juce::Component::SafePointer<ExportPopoverOverlay> (this), kind, bars] (const juce::FileChooser& finished)
        {
            // The overlay can be deleted while the dialog is open; the safe pointer then reads as
            // null.
            if (safeThis == nullptr)
                return;
            // The dialog's window took the keyboard; the popover takes it back so Escape closes it.
            if (safeThis->isShowing())
                safeThis->grabKeyboardFocus();
            // Runs even if the popover was closed in the meantime. A cancelled dialog yields an
            // empty file, which exportToChosenFile() turns down.
            safeThis->exportToChosenFile (kind, finished.getResult(), bars);
        });
}
} // namespace Tindrel
