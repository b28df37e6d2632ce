/*
 * Draws the preset pill and splits its surface into three click zones: heart, save icon and, for
 * the rest, the browser. Mouse moves keep the hover flags and tooltip in step with the same zone
 * tests that mouseDown uses. A quick save lays the name editor over the pill; its visibility is
 * the open state, and clicks on the pill are ignored meanwhile. Shown values arrive through
 * showPreset, and paint derives everything else from them, the hover flags and the flash deadline.
 */
#include "PresetPillButton.h"

#include "InlineTextEditor.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/PlatformKeyNames.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemeIcons.h"
#include "ui/theme/ThemePalette.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    // Measured from the component's left edge, and close to where paint starts the name, so
    // widening the zone would take clicks from the text.
    constexpr float kHeartZoneRight = 26.0f;
    constexpr float kSaveZoneSide = 19.0f;
    constexpr juce::uint32 kSavedFlashMs = 1100;
} // namespace

PresetPillButton::PresetPillButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setTooltip ("Open Preset Browser");

    applyInlineTextEditorStyle (nameEditor);
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setIndents (8, 0);
    nameEditor.onReturnKey = [this] { commitQuickSave(); };
    nameEditor.onEscapeKey = [this] { closeQuickSave(); };
    // Losing focus discards the name; only Return saves it. Hiding the editor can call this again,
    // which closeQuickSave ignores once it is closed.
    nameEditor.onFocusLost = [this] { closeQuickSave(); };
    addChildComponent (nameEditor);
}

PresetPillButton::~PresetPillButton() = default;

juce::Rectangle<float> PresetPillButton::innerBounds() const
{
    return getLocalBounds().toFloat().reduced (1.0f);
}

bool PresetPillButton::isInHeartZone (juce::Point<float> position) const
{
    return position.x <= kHeartZoneRight;
}

// A 19 px square centred vertically. At 200 x 28 the inner right edge is 199 and the middle is 14,
// so it spans x 163 to 182 and y 4.5 to 23.5.
bool PresetPillButton::isInSaveZone (juce::Point<float> position) const
{
    const auto r = innerBounds();
    const float cy = r.getY() + r.getHeight() * 0.5f;
    // Rectangle::contains keeps the right and bottom edges out, as the zone wants.
    return juce::Rectangle<float> (r.getRight() - 36.0f, cy - 9.5f, kSaveZoneSide, kSaveZoneSide).contains (position);
}

juce::String PresetPillButton::tooltipForZone() const
{
    // The modified state is tested first, so a changed favourite offers a snapshot rather than
    // removal.
    if (heartHovered)
        return isModified ? "Snapshot & Favorite this mutated preset"
                          : (isFavourite ? "Remove from Favorites" : "Add to Favorites");
    if (saveHovered)
        return Theme::withPlatformKeyNames (isUserPreset ? "Save changes to this User Preset (Cmd+S | Cmd+Shift+S: Save As)"
                                                         : "Save as new User Preset (Cmd+S)");
    return "Open Preset Browser";
}

void PresetPillButton::mouseMove (const juce::MouseEvent& event)
{
    const bool heart = isInHeartZone (event.position);
    // The heart wins where the zones overlap on a very narrow pill, in the same order as
    // mouseDown.
    const bool save = !heart && isInSaveZone (event.position);
    if (heart == heartHovered && save == saveHovered)
        return;
    heartHovered = heart;
    saveHovered = save;
    setTooltip (tooltipForZone());
    repaint();
}

void PresetPillButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetPillButton::mouseExit (const juce::MouseEvent&)
{
    hovered = heartHovered = saveHovered = false;
    // The tooltip follows the cleared zones, so re-entering over the name never keeps the heart's text.
    setTooltip (tooltipForZone());
    repaint();
}

void PresetPillButton::mouseDown (const juce::MouseEvent& event)
{
    if (isQuickSaveOpen())
        return;
    // This is a copy of the handler, so the call stays valid even if the handler reassigns the
    // member, and nothing of the button is used afterwards.
    const auto callback = isInHeartZone (event.position)  ? onHeartClicked
                          : isInSaveZone (event.position) ? onSaveClicked
                                                          : onOpenBrowser;
    if (callback)
        callback();
}

void PresetPillButton::openQuickSave (const juce::String& suggestedName)
{
    // Bounds first, since resized() doesn't move the editor while it is hidden.
    placeNameEditor();
    openInlineTextEditor (nameEditor, suggestedName);
    repaint();
}

void PresetPillButton::closeQuickSave()
{
    if (!isQuickSaveOpen())
        return;
    nameEditor.setVisible (false);
    repaint();
}

void PresetPillButton::commitQuickSave()
{
    // The name is read and the editor closed before onQuickSave runs, so the handler sees a closed
    // editor and may open it again. " Lead " is saved as "Lead"; a blank name just closes.
    const auto name = nameEditor.getText().trim();
    closeQuickSave();
    if (name.isNotEmpty() && onQuickSave)
        onQuickSave (name);
}

void PresetPillButton::triggerSavedFlash()
{
    // paint compares the clock with this deadline, so the flash ends with the first repaint after
    // it. Another save during a flash starts the full time again.
    savedFlashUntil = juce::Time::getMillisecondCounter() + kSavedFlashMs;
    savedFlashActive = true;
    repaint();
}

void PresetPillButton::showPreset (const juce::String& name, bool favourite, bool modified, bool userPreset)
{
    if (name == displayName && favourite == isFavourite && modified == isModified && userPreset == isUserPreset)
        return;
    displayName = name;
    isFavourite = favourite;
    isModified = modified;
    isUserPreset = userPreset;
    repaint();
}

void PresetPillButton::placeNameEditor()
{
    // The 50 px leave room for the "ENTER" hint: at width 200 the editor ends at x 152 and the
    // hint starts at 155.
    nameEditor.setBounds (2, 2, juce::jmax (getWidth() - 50, 0), juce::jmax (getHeight() - 4, 0));
}

void PresetPillButton::resized()
{
    if (isQuickSaveOpen())
        placeNameEditor();
}

void PresetPillButton::paint (juce::Graphics& g)
{
    const auto r = innerBounds();
    const float cy = r.getY() + r.getHeight() * 0.5f;

    if (isQuickSaveOpen())
    {
        Theme::drawRecessedWell (g, r, 6.5f, true, Theme::accentGlacier);
        g.setFont (Theme::makeFont (8.5f, true));
        g.setColour (Theme::textMuted.withAlpha (0.85f));
        g.drawText ("ENTER", juce::Rectangle<int> ((int)(r.getRight() - 44.0f), (int)r.getY(), 38, (int)r.getHeight()),
                    juce::Justification::centredRight);
        return;
    }

    const bool flashing = juce::Time::getMillisecondCounter() < savedFlashUntil;
    Theme::drawHardwareButton (g, r, flashing, hovered, flashing ? Theme::accentMint : Theme::accentSapphire, 6.5f, true);

    const juce::Rectangle<float> heartBox (r.getX() + 7.8f, cy - 6.2f, 12.4f, 12.4f);
    // A modified preset gets an outline even when its original is a favourite, matching the
    // tooltip's offer to snapshot it.
    if (isFavourite && !isModified)
        Theme::drawHeartIcon (g, heartBox, Theme::heartRed, true);
    else
        Theme::drawHeartIcon (g, heartBox,
                              heartHovered ? Theme::heartRed.brighter (0.15f)
                                           : (isModified ? Theme::textRow.withAlpha (0.75f) : Theme::textDim.brighter (0.15f)),
                              false);

    const auto font = Theme::makeFont (11.0f, true);
    const auto name = flashing ? "Saved: " + displayName : displayName;
    // Leaves 26 px for the heart and 42 px for the save icon and chevron. At width 200 the inner
    // width is 198, so the name gets 130, or 118 when the modified dot needs its 12.
    const float avail = juce::jmax (r.getWidth() - 68.0f, 30.0f);
    g.setFont (font);
    g.setColour (flashing ? Theme::accentMint.brighter (0.25f) : Theme::textPrimary);
    g.drawFittedText (name,
                      juce::Rectangle<int> ((int)(r.getX() + 26.0f), (int)r.getY(), (int)(avail - (isModified ? 12.0f : 0.0f)),
                                            (int)r.getHeight()),
                      juce::Justification::centredLeft, 1);

    if (isModified && !flashing)
    {
        const float textWidth = std::ceil (juce::GlyphArrangement::getStringWidth (font, name));
        g.setColour (Theme::accentAmber);
        // The dot follows the name but stops at the reserved space: with 130 available, a long
        // name puts it 150 px from the inner left edge, ending at 155.2, just inside the limit of
        // 156.
        g.fillEllipse (r.getX() + 26.0f + juce::jmin (textWidth, avail - 12.0f) + 6.0f, cy - 2.6f, 5.2f, 5.2f);
    }

    paintSaveIcon (g, r, cy);

    const float ax = r.getRight() - 10.5f;
    juce::Path chevron;
    chevron.addTriangle (ax - 2.6f, cy - 1.4f, ax + 2.6f, cy - 1.4f, ax, cy + 2.2f);
    g.setColour (hovered ? Theme::textPrimary : Theme::textMuted);
    g.fillPath (chevron);
}

void PresetPillButton::paintSaveIcon (juce::Graphics& g, juce::Rectangle<float> r, float cy) const
{
    // Only the drawing is skipped; isInSaveZone doesn't depend on the icon being visible.
    if (!isModified && !hovered)
        return;
    if (saveHovered)
        g.setColour (juce::Colours::white);
    else
        g.setColour (isModified ? Theme::accentAmber : Theme::textMuted.withAlpha (0.75f));

    // This is the centre of the save zone (36 - 9.5 = 26.5 from the right), so move the two
    // together.
    const float ix = r.getRight() - 26.5f;
    constexpr float thickness = 1.35f;
    // An arrow pointing down: the shaft, two strokes meeting at its tip, and a line below as the
    // tray.
    g.drawLine (ix, cy - 4.5f, ix, cy + 1.8f, thickness);
    g.drawLine (ix - 2.6f, cy - 0.8f, ix, cy + 1.8f, thickness);
    g.drawLine (ix + 2.6f, cy - 0.8f, ix, cy + 1.8f, thickness);
    g.drawLine (ix - 4.2f, cy + 4.0f, ix + 4.2f, cy + 4.0f, thickness);
}
} // namespace Tindrel
