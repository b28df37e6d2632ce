/*
 * Paints the preset browser: a dimming scrim, the card, the search and name wells, the sidebar of
 * filter groups and a message when the filtered list is empty. The rows themselves are painted by
 * RowListCanvas. Painting also does some layout: paintSidebar works out where the group entries
 * and the current-preset box lie and stores those rectangles in groupBounds and
 * currentPresetBounds as it draws them. The filter state, saveMode, filterGroup and rows, is only
 * read here.
 */
#include "PresetBrowserOverlay.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{
namespace
{
    const juce::Colour kScrim{ 0xc2050609 };
    const juce::Colour kSidebarShade{ 0x28000000 };

    const char* emptyListMessage (FilterGroup group)
    {
        if (group == FilterGroup::Favorites)
            return "No favorites yet. Click the heart on any preset to save it here.";
        if (group == FilterGroup::User)
            return "No user presets yet. Click + SAVE PRESET above.";
        return "No presets match your search.";
    }

    void paintMagnifier (juce::Graphics& g, juce::Rectangle<int> searchArea, bool focused)
    {
        // The ring is 9 px wide and its middle lies 1.2 px up and left of this point, so its lower
        // right edge is near +1.98 (4.5 x 0.707 - 1.2). The handle starts at +1.925 to join it
        // without a gap; move both together.
        const juce::Point<float> centre ((float)searchArea.getX() + 19.5f, (float)searchArea.getCentreY());
        g.setColour (focused ? Theme::textPrimary : Theme::textMuted);
        g.drawEllipse (centre.x - 5.7f, centre.y - 5.7f, 9.0f, 9.0f, 1.35f);
        g.drawLine (centre.x + 1.925f, centre.y + 1.925f, centre.x + 6.525f, centre.y + 6.525f, 1.45f);
    }
} // namespace

void PresetBrowserOverlay::paint (juce::Graphics& g)
{
    g.fillAll (kScrim);
    Theme::drawHardwareCard (g, cardBounds.toFloat(), 15.0f, true, false, Theme::accentSapphire);

    const bool searchFocused = searchBox.hasKeyboardFocus (true);
    Theme::drawRecessedWell (g, searchBounds.toFloat(), 10.0f, searchFocused, Theme::accentGlacier);
    paintMagnifier (g, searchBounds, searchFocused);

    if (saveMode)
        Theme::drawRecessedWell (g, nameBounds.toFloat(), 9.0f, nameBox.hasKeyboardFocus (true), Theme::accentGlacier);

    g.setColour (Theme::hairline.withAlpha (0.9f));
    // Save mode adds the name well, so the divider drops from 62 to 104 px below the card's top.
    g.drawHorizontalLine (cardBounds.getY() + (saveMode ? 104 : 62), (float)cardBounds.getX() + 1.0f,
                          (float)cardBounds.getRight() - 1.0f);

    g.setColour (kSidebarShade);
    g.fillRect (sidebarBounds);
    g.setColour (Theme::hairline.withAlpha (0.9f));
    g.drawVerticalLine (sidebarBounds.getRight(), (float)sidebarBounds.getY(), (float)sidebarBounds.getBottom());
    paintSidebar (g);

    if (rows.empty())
    {
        g.setColour (Theme::textMuted);
        g.setFont (Theme::makeFont (13.5f, false));
        g.drawText (emptyListMessage (filterGroup), viewport.getBounds(), juce::Justification::centred, true);
    }
}

void PresetBrowserOverlay::paintSidebar (juce::Graphics& g)
{
    // The counts come from the listed presets, not from rows, so typing in the search box leaves
    // them unchanged.
    const auto presets = catalogue();
    const auto current = getCurrentPresetCategoryGroup();

    const float sx = (float)sidebarBounds.getX() + 12.0f;
    // A cursor shared by both lambdas, which capture it by reference and move it down, 22 px for a
    // header and 33 px for an entry, so the order of calls is the layout. With the sidebar top at
    // 0, the library entries start at 36, 69 and 102, the second header at 145 and the eight
    // categories at 167 to 398.
    float sy = (float)sidebarBounds.getY() + 14.0f;
    const float sw = (float)sidebarBounds.getWidth() - 24.0f;

    const auto sectionHeader = [&] (const char* text)
    {
        g.setFont (Theme::makeFont (10.0f, true).withExtraKerningFactor (0.1f));
        g.setColour (Theme::textMuted.withAlpha (0.85f));
        g.drawText (text, juce::Rectangle<float> (sx + 8.0f, sy, sw - 16.0f, 16.0f), juce::Justification::centredLeft);
        sy += 22.0f;
    };

    const auto groupEntry = [&] (FilterGroup group)
    {
        const juce::Rectangle<float> area (sx, sy, sw, 30.0f);
        // Indexed by the enum's value and refreshed at each paint.
        groupBounds[static_cast<int> (group)] = area.toNearestInt();
        const bool selected = group == filterGroup;
        if (selected)
        {
            g.setColour (Theme::accentSapphire.withAlpha (0.32f));
            g.fillRoundedRectangle (area, 7.0f);
            g.setColour (Theme::accentGlacier.withAlpha (0.6f));
            g.drawRoundedRectangle (sx + 0.5f, sy + 0.5f, std::max (0.0f, sw - 1.0f), 29.0f, 7.0f, 0.9f);
        }

        float labelX = sx + 11.0f;
        // Favorites is tested first, so it never gets the dot that marks the current preset's
        // group.
        if (group == FilterGroup::Favorites)
        {
            Theme::drawHeartIcon (g, { sx + 9.0f, sy + 8.0f, 13.5f, 13.5f }, Theme::heartRed, true);
            labelX = sx + 30.0f;
        }
        else if (group == current)
        {
            g.setColour (Theme::accentGlacier);
            g.fillEllipse (sx + 6.0f, sy + 12.5f, 5.0f, 5.0f);
            labelX = sx + 16.0f;
        }

        g.setFont (Theme::makeFont (12.4f, selected));
        g.setColour (selected ? juce::Colours::white : Theme::textRow.brighter (0.08f));
        // The label ends 36 px from the entry's right edge wherever it starts, which leaves that
        // column to the count: starting at sx + 30 it is sw - 66 wide.
        g.drawText (getFilterGroupCaption (group), juce::Rectangle<float> (labelX, sy, sx + sw - labelX - 36.0f, 30.0f),
                    juce::Justification::centredLeft);

        g.setFont (Theme::makeFont (11.0f, true));
        g.setColour (selected ? Theme::accentGlacier : Theme::textMuted);
        g.drawText (juce::String (countPresetsInGroup (presets, group)),
                    juce::Rectangle<float> (sx + sw - 36.0f, sy, 28.0f, 30.0f), juce::Justification::centredRight);
        sy += 33.0f;
    };

    sectionHeader ("LIBRARY");
    for (auto group : { FilterGroup::All, FilterGroup::Favorites, FilterGroup::User })
        groupEntry (group);
    sy += 10.0f;
    sectionHeader ("CATEGORIES");
    for (int index = kFirstCategoryGroup; index < kNumFilterGroups; ++index)
        groupEntry (static_cast<FilterGroup> (index));

    // Anchored to the sidebar's bottom, not to sy. The last entry ends 428 px below the sidebar
    // top, so a sidebar shorter than 478 px would put this box over it.
    currentPresetBounds = juce::Rectangle<float> (sx, (float)sidebarBounds.getBottom() - 50.0f, sw, 38.0f).toNearestInt();
    const auto box = currentPresetBounds.toFloat();
    Theme::drawRecessedWell (g, box, 8.0f, true, Theme::accentGlacier);
    g.setFont (Theme::makeFont (8.5f, true).withExtraKerningFactor (0.08f));
    g.setColour (Theme::accentGlacier);
    g.drawText ("CURRENT PRESET", juce::Rectangle<float> (box.getX() + 10.0f, box.getY() + 5.0f, sw - 20.0f, 11.0f),
                juce::Justification::centredLeft);
    g.setFont (Theme::makeFont (11.5f, true));
    g.setColour (Theme::textPrimary);
    g.drawFittedText (processor.getCurrentPresetDisplayName(),
                      juce::Rectangle<float> (box.getX() + 10.0f, box.getY() + 17.0f, sw - 20.0f, 16.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1);
}

} // namespace Tindrel
