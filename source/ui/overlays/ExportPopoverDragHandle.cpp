/*
 * Turns a mouse drag on a small key into a file drag to another application. Once the pointer has
 * moved far enough, mouseDrag() asks the provider for a file and passes its path to the system
 * drag. The hovered and dragStarted flags are set by the mouse callbacks and read by paint(), and
 * dragStarted also blocks a second render until mouseUp() clears it.
 */
#include "ExportPopoverOverlay.h"

#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
ExportPopoverOverlay::DragHandle::DragHandle (const juce::String& labelText, juce::Colour accentColour,
                                              std::function<juce::File()> provider)
    : label (labelText), accent (accentColour), fileProvider (std::move (provider))
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setWantsKeyboardFocus (false);
}

void ExportPopoverOverlay::DragHandle::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ExportPopoverOverlay::DragHandle::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ExportPopoverOverlay::DragHandle::mouseDrag (const juce::MouseEvent& event)
{
    // One render per press: the file is rendered synchronously when the drag begins.
    if (dragStarted || event.getDistanceFromDragStart() < 5)
        return;

    // Set before the provider runs, so a failed render is not tried again on each further mouse
    // move of the same press.
    dragStarted = true;
    repaint();

    // Calling an empty std::function would throw.
    if (!fileProvider)
        return;

    const auto file = fileProvider();
    // A provider reports failure by returning a file that does not exist; no drag starts then.
    if (!file.existsAsFile())
        return;

    // The host may copy the temporary file but must not move it away.
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this, nullptr);
}

void ExportPopoverOverlay::DragHandle::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
    repaint();
}

void ExportPopoverOverlay::DragHandle::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const auto active = hovered || dragStarted;
    Theme::drawHardwareButton (g, r, dragStarted, hovered, accent, 7.0f, true);

    const auto centreY = r.getCentreY();
    g.setColour (active ? accent.brighter (0.25f) : Theme::textMuted);
    for (const auto column : { 11.0f, 15.0f })
        for (const auto row : { -4.5f, -0.5f, 3.5f })
            g.fillEllipse (r.getX() + column, centreY + row, 2.2f, 2.2f);

    g.setFont (Theme::makeFont (10.0f, true).withExtraKerningFactor (0.04f));
    g.setColour (active ? Theme::textPrimary : Theme::textRow);
    // The text box leaves 26 px on the left for the grip dots, which end near 17, and 22 px on the
    // right for the arrow.
    g.drawText (label, r.withTrimmedLeft (26.0f).withWidth (r.getWidth() - 48.0f), juce::Justification::centredLeft);

    const auto ax = r.getRight() - 16.0f;
    const auto ay = centreY - 3.5f;
    g.setColour (hovered ? accent.brighter (0.2f) : Theme::textMuted);
    g.drawLine (ax, ay + 6.5f, ax + 6.5f, ay, 1.4f);
    g.drawLine (ax + 2.0f, ay, ax + 6.5f, ay, 1.4f);
    g.drawLine (ax + 6.5f, ay, ax + 6.5f, ay + 4.5f, 1.4f);
}
} // namespace Tindrel
