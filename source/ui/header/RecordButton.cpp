/*
 * Acts as a view of the processor's recorder: paint and the menu ask it for its state each time,
 * and clicks are passed to the owner's callbacks instead of starting anything here. Only revealing
 * the last file is done directly. The button sets no timer, so the pulse and the elapsed time
 * advance only when something repaints it.
 */
#include "RecordButton.h"

#include "ui/theme/EditorMenus.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    enum RecorderMenuItem
    {
        // Starts at 1 because a PopupMenu reports 0 when it is dismissed without a choice.
        toggleRecordingItem = 1,
        revealLastRecordingItem,
        openRecordingsFolderItem
    };
} // namespace

RecordButton::RecordButton (TindrelAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setTooltip ("Record live 24-bit stereo WAV master output (Right-click: Reveal Recordings)");
}

RecordButton::~RecordButton() = default;

void RecordButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void RecordButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void RecordButton::mouseDown (const juce::MouseEvent& event)
{
    // The Ctrl test makes Ctrl-click open the menu on every platform, not just where it already
    // counts as a right-click.
    if (event.mods.isPopupMenu() || event.mods.isCtrlDown())
        showRecorderMenu();
    else if (onToggleRecording)
        onToggleRecording();
}

void RecordButton::showRecorderMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Master Audio Recorder");
    // Both labels share one id, as the choice toggles the recorder just like a plain click.
    menu.addItem (toggleRecordingItem, processor.isRecording() ? "Stop Recording" : "Start Recording (24-bit WAV)");
    // The item is left out before the first take and after its file was moved or deleted.
    if (processor.getLastRecordedFile().existsAsFile())
        menu.addItem (revealLastRecordingItem, "Reveal Last Recording in Finder");
    menu.addItem (openRecordingsFolderItem, "Open Recordings Folder");

    auto options = juce::PopupMenu::Options().withTargetComponent (this).withParentComponent (
        findParentComponentOfClass<juce::AudioProcessorEditor>());
    // The result arrives later, when the editor may already be closed; the SafePointer turns null
    // once the button is deleted. A dismissed menu's 0 matches no branch.
    Theme::showMenuInParent (menu, options,
                             [safeThis = juce::Component::SafePointer<RecordButton> (this)] (int result)
                             {
                                 if (safeThis == nullptr)
                                     return;
                                 if (result == toggleRecordingItem && safeThis->onToggleRecording)
                                     safeThis->onToggleRecording();
                                 else if (result == revealLastRecordingItem)
                                     safeThis->processor.getLastRecordedFile().revealToUser();
                                 else if (result == openRecordingsFolderItem && safeThis->onOpenRecordingsFolder)
                                     safeThis->onOpenRecordingsFolder();
                             });
}

void RecordButton::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const float cy = r.getY() + r.getHeight() * 0.5f;

    if (!processor.isRecording())
    {
        // Half the height as corner radius gives the idle key fully round ends.
        Theme::drawHardwareButton (g, r, false, hovered, Theme::recRed, r.getHeight() * 0.5f, true);
        g.setColour (Theme::recRed.withAlpha (hovered ? 1.0f : 0.8f));
        g.fillEllipse (juce::Rectangle<float> (7.6f, 7.6f).withCentre (r.getCentre()));
        return;
    }

    Theme::drawHardwareButton (g, r, true, hovered, Theme::recRed, 13.0f, true);
    const double t = (double)juce::Time::getMillisecondCounter();
    // Maps the sine to 0..1, so the halo's alpha swings between 0.24 and 0.48, about once every
    // 785 ms. Using the clock keeps the speed independent of the repaint rate.
    const float pulse = 0.5f + 0.5f * (float)std::sin (0.008 * t);
    g.setColour (Theme::recRed.withAlpha (0.24f + 0.24f * pulse));
    g.fillEllipse (r.getX() + 6.5f, cy - 5.5f, 11.0f, 11.0f);
    g.setColour (Theme::recRed);
    // The core shares the halo's centre, 12 px from the inner left edge (6.5 + 5.5 and 8.5 + 3.5),
    // so both must move together.
    g.fillEllipse (r.getX() + 8.5f, cy - 3.5f, 7.0f, 7.0f);

    // Fractions are dropped: 125.9 s shows "02:05". Minutes don't roll over into hours, so 3725 s
    // shows "62:05".
    const int seconds = (int)processor.getRecordingDurationSeconds();
    g.setFont (Theme::makeFont (10.0f, true));
    g.setColour (Theme::textPrimary);
    g.drawText (juce::String::formatted ("%02d:%02d", seconds / 60, seconds % 60),
                juce::Rectangle<int> ((int)(r.getX() + 20.0f), (int)r.getY(), (int)(r.getWidth() - 22.0f), (int)r.getHeight()),
                juce::Justification::centredLeft);
}
} // namespace Tindrel
