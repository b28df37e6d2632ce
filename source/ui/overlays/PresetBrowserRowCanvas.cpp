/*
 * Paints the preset list and turns mouse presses into calls on its owner. Each row takes one
 * kRowHeight slot, so rowAt finds the row under the pointer by division and paintRow places it by
 * multiplication. The canvas keeps no rows: it reads owner.rows, and an index is good only until
 * the owner changes that list. A press acts according to its column, and firstPressEditedList
 * carries the outcome of the first press to mouseDoubleClick.
 */
#include "PresetBrowserRowCanvas.h"

#include "PresetBrowserOverlay.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

RowListCanvas::RowListCanvas (PresetBrowserOverlay& o) : owner (o) {}

int RowListCanvas::rowAt (int y) const
{
    // Tested before the division, which truncates towards zero: y = -10 would otherwise give row
    // 0.
    if (y < 0)
        return -1;
    const int index = y / kRowHeight;
    return index < (int)owner.rows.size() ? index : -1;
}

void RowListCanvas::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    if (row != hoverRow)
    {
        hoverRow = row;
        repaint();
    }
}

void RowListCanvas::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    repaint();
}

void RowListCanvas::mouseDown (const juce::MouseEvent& e)
{
    // A toggled or deleted row may have moved another under the pointer, so the
    // later presses of a multi-click act on nothing.
    if (e.getNumberOfClicks() > 1)
        return;
    // Cleared before the row test, so a press below the last row does not keep the flag of an
    // earlier click.
    firstPressEditedList = false;
    const int row = rowAt (e.y);
    if (row < 0)
        return;
    if (e.x <= kHeartColumnWidth)
    {
        owner.toggleFavoriteOfRow (row);
        firstPressEditedList = true;
    }
    else if (owner.rows[(size_t)row].isUser && e.x >= getWidth() - kDeleteColumnWidth)
    {
        // Only user rows have this column; the same press on a factory row loads it. At a width of
        // 400 it begins at x = 362.
        owner.deleteUserRow (row);
        firstPressEditedList = true;
    }
    else
        owner.loadRowFromClick (row);
}

void RowListCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only a double-click that began by loading a row loads it and closes, once.
    const int row = rowAt (e.y);
    // The second press can land a little away from the first, so the row and the heart column are
    // tested again.
    if (!firstPressEditedList && e.getNumberOfClicks() == 2 && row >= 0 && e.x > kHeartColumnWidth)
        owner.selectRow (row, true);
}

void RowListCanvas::paint (juce::Graphics& g)
{
    const auto currentKey = owner.processor.getCurrentPresetFavoriteKey();
    for (int i = 0; i < (int)owner.rows.size(); ++i)
        paintRow (g, i, currentKey);
}

void RowListCanvas::paintRow (juce::Graphics& g, int index, const juce::String& currentKey) const
{
    const auto& row = owner.rows[(size_t)index];
    const float width = (float)getWidth();
    // The panel is 46 px high with 2 px free above and below: row 2 fills 102 to 148 of its slot
    // from 100 to 150.
    const float y = (float)(kRowHeight * index + 2);
    // Keys begin with "user:" or "factory:", so presets of the same name in both lists are told
    // apart.
    const bool current = row.favoriteKey == currentKey;
    const bool hovered = index == hoverRow;
    const bool favourite = owner.processor.getPresetLibrary().isFavorite (row.favoriteKey);

    if (current)
    {
        g.setColour (Theme::accentSapphire.withAlpha (0.36f));
        g.fillRoundedRectangle (2.0f, y, width - 4.0f, 46.0f, 8.0f);
        g.setColour (Theme::accentGlacier.withAlpha (0.75f));
        g.drawRoundedRectangle (2.5f, y + 0.5f, std::max (0.0f, width - 5.0f), 45.0f, 8.0f, 1.0f);
        g.setColour (Theme::accentGlacier);
        g.fillRoundedRectangle (3.5f, y + 7.0f, 3.0f, 32.0f, 1.5f);
    }
    else if (hovered)
    {
        g.setColour (juce::Colour (0xff262730));
        g.fillRoundedRectangle (2.0f, y, width - 4.0f, 46.0f, 8.0f);
    }
    else
    {
        g.setColour (juce::Colour (0x0bffffff));
        g.drawHorizontalLine (kRowHeight * index + 49, 12.0f, width - 12.0f);
    }

    const auto heartColour = favourite ? Theme::heartRed : (hovered ? Theme::textMuted : Theme::textDim.brighter (0.15f));
    Theme::drawHeartIcon (g, { 13.0f, y + 16.0f, 14.0f, 14.0f }, heartColour, favourite);

    // Text starts at 38 and so ends 101 px from the right edge, 15 px short of the tempo column,
    // which starts at width - 86.
    const int textWidth = getWidth() - 139;
    const int top = kRowHeight * index + 2;
    g.setFont (Theme::makeFont (14.0f, true));
    g.setColour (current ? juce::Colours::white : Theme::textPrimary);
    g.drawFittedText (row.name, { 38, top + 5, textWidth, 19 }, juce::Justification::centredLeft, 1);

    g.setFont (Theme::makeFont (11.0f, false));
    if (owner.isUnreadableRow (row))
        g.setColour (Theme::heartRed);
    else
        g.setColour (current ? Theme::textPrimary.withAlpha (0.82f) : Theme::textMuted.brighter (0.14f));
    g.drawFittedText (row.category.toUpperCase() + juce::String::fromUTF8 ("  \xc2\xb7  ") + owner.getRowDetail (row),
                      { 38, top + 25, textWidth, 15 }, juce::Justification::centredLeft, 1);

    if (row.isUser)
    {
        g.setColour (hovered ? Theme::heartRed : Theme::textMuted);
        // The cross is centred 24 px from the right edge, inside the strip where mouseDown
        // deletes.
        g.drawLine (width - 28.0f, y + 19.0f, width - 20.0f, y + 27.0f, 1.45f);
        g.drawLine (width - 20.0f, y + 19.0f, width - 28.0f, y + 27.0f, 1.45f);
    }
    else if (row.bpm > 0)
    {
        g.setFont (Theme::makeFont (11.5f, true));
        g.setColour (current ? Theme::accentGlacier : Theme::textMuted.brighter (0.1f));
        g.drawText (juce::String (row.bpm) + " BPM", juce::Rectangle<float> (width - 86.0f, y, 70.0f, 46.0f),
                    juce::Justification::centredRight);
    }
}

} // namespace Tindrel
