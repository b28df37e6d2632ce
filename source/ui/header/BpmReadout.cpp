/*
 * Paints the tempo as text and swaps in a child text editor while the user types; the editor's
 * visibility is the only editing state. A press opens it, Return or losing focus commits, and
 * Escape discards. Typed and scrolled values are clamped and reported through onBpmChanged, while
 * showBpm stores a value silently, so the owner can push a tempo without hearing it back.
 */
#include "BpmReadout.h"

#include "InlineTextEditor.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
namespace
{
    constexpr int kMinBpm = 20;
    constexpr int kMaxBpm = 400;
} // namespace

BpmReadout::BpmReadout()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setTooltip ("Click or double-click to type BPM (20-400) | Scroll to nudge");

    applyInlineTextEditorStyle (digitsEditor);
    // With digits only, no sign or decimal point reaches getIntValue in commitEdit.
    digitsEditor.setInputRestrictions (3, "0123456789");
    digitsEditor.setJustification (juce::Justification::centred);
    digitsEditor.setIndents (0, 0);
    digitsEditor.onReturnKey = [this] { commitEdit(); };
    digitsEditor.onFocusLost = [this] { commitEdit(); };
    digitsEditor.onEscapeKey = [this] { cancelEdit(); };
    addChildComponent (digitsEditor);
}

BpmReadout::~BpmReadout() = default;

void BpmReadout::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void BpmReadout::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void BpmReadout::mouseDown (const juce::MouseEvent&)
{
    beginEdit();
}

void BpmReadout::mouseDoubleClick (const juce::MouseEvent&)
{
    // If the first press already opened the editor, beginEdit returns at once and keeps what was
    // typed.
    beginEdit();
}

void BpmReadout::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A purely horizontal scroll has a deltaY near zero; without this check it would count as a
    // step down.
    if (isEditing() || std::abs (wheel.deltaY) < 0.001f)
        return;
    // The step is 1 per event, however large the delta. At 400, scrolling up yields 400 again, and
    // the next check skips the callback.
    const int nudged = juce::jlimit (kMinBpm, kMaxBpm, bpm + (wheel.deltaY > 0.0f ? 1 : -1));
    if (nudged == bpm)
        return;
    bpm = nudged;
    repaint();
    if (onBpmChanged)
        onBpmChanged ((float)bpm);
}

void BpmReadout::beginEdit()
{
    if (isEditing())
        return;
    // resized() ignores a hidden editor, so its bounds may be stale until they are set here.
    placeEditor();
    openInlineTextEditor (digitsEditor, juce::String (bpm));
    repaint();
}

void BpmReadout::commitEdit()
{
    if (!isEditing())
        return;
    const auto text = digitsEditor.getText().trim();
    // Hiding comes before the callbacks: it ends isEditing(), so the focus loss it causes finds
    // nothing left to commit.
    digitsEditor.setVisible (false);
    if (text.isNotEmpty())
    {
        // "7" becomes 20 and "999" becomes 400. An empty field skips this and keeps the old tempo,
        // but onEditFinished still runs.
        bpm = juce::jlimit (kMinBpm, kMaxBpm, text.getIntValue());
        if (onBpmChanged)
            onBpmChanged ((float)bpm);
    }
    repaint();
    if (onEditFinished)
        onEditFinished();
}

void BpmReadout::cancelEdit()
{
    if (!isEditing())
        return;
    // Once hidden, the editor's focus loss can't commit the abandoned text.
    digitsEditor.setVisible (false);
    repaint();
    if (onEditFinished)
        onEditFinished();
}

void BpmReadout::showBpm (int newBpm)
{
    if (newBpm == bpm)
        return;
    bpm = newBpm;
    repaint();
}

void BpmReadout::placeEditor()
{
    digitsEditor.setBounds (1, 2, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 4, 0));
}

void BpmReadout::resized()
{
    if (isEditing())
        placeEditor();
}

void BpmReadout::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    if (isEditing())
    {
        // Only the well is drawn here; the digits come from the child editor on top of it.
        Theme::drawRecessedWell (g, box, 5.5f, true, Theme::accentGlacier);
        return;
    }
    if (hovered)
    {
        g.setColour (Theme::accentSapphire.withAlpha (0.14f));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (Theme::accentGlacier.withAlpha (0.45f));
        g.drawRoundedRectangle (box, 5.0f, 0.85f);
    }
    g.setFont (Theme::makeFont (8.0f, true));
    g.setColour (hovered ? Theme::accentGlacier : Theme::textMuted);
    g.drawText ("BPM", juce::Rectangle<int> (2, 1, getWidth() - 4, 11), juce::Justification::centredLeft);
    g.setFont (Theme::makeFont (11.5f, true));
    g.setColour (Theme::textPrimary);
    g.drawText (juce::String (bpm), juce::Rectangle<int> (2, 12, getWidth() - 4, 14), juce::Justification::centredLeft);
}
} // namespace Tindrel
