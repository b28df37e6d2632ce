/*
 * Builds the browser's filtered row list and the sidebar's captions and counts, as plain functions
 * over a PresetCatalogue with no changing state of their own. buildBrowserRows applies the group
 * and then the search text to each preset list. Three orders must agree, the FilterGroup values,
 * kGroupCaptions and kFactoryCategories, because groups are turned into table indices by
 * arithmetic.
 */
#include "PresetBrowserRows.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{
namespace
{
    // Indexed by FilterGroup's value; a caption left out would still compile and leave a null
    // pointer at the end.
    constexpr const char* kGroupCaptions[kNumFilterGroups] = {
        "All Presets",  "Favorites",  "User Presets",   "Signal / Minimal", "Foley / Organic",     "Dub & Sub",
        "IDM & Glitch", "Polyrhythm", "Ambient & Film", "Techno & Club",    "Warp / Experimental",
    };

    bool isCategoryGroup (FilterGroup group) noexcept
    {
        const int index = static_cast<int> (group);
        return index >= kFirstCategoryGroup && index < kNumFilterGroups;
    }

    // lowerQuery must already be lower case. It has to occur whole within one field, so "12" finds
    // tempos 120 and 112, while words spread over name and tags do not match together.
    bool matchesQuery (const juce::String& lowerQuery, const juce::String& name, const juce::String& category,
                       const juce::String& tags, int bpm)
    {
        if (lowerQuery.isEmpty())
            return true;
        return name.toLowerCase().contains (lowerQuery) || category.toLowerCase().contains (lowerQuery) ||
               tags.toLowerCase().contains (lowerQuery) || juce::String (bpm).contains (lowerQuery);
    }

    // Halves round away from zero.
    juce::int32 roundedBpm (float bpm) noexcept
    {
        // lround has no defined result for NaN or infinity, so those become 0, which the list
        // shows as no tempo.
        return std::isfinite (bpm) ? static_cast<juce::int32> (std::lround (bpm)) : 0;
    }
} // namespace

const char* getFilterGroupCaption (FilterGroup group) noexcept
{
    const int index = static_cast<int> (group);
    return index >= 0 && index < kNumFilterGroups ? kGroupCaptions[index] : "";
}

const char* getFilterGroupCategoryKey (FilterGroup group) noexcept
{
    // Signal (3) maps to entry 0 and Warp (10) to entry 7; the range check keeps other values from
    // indexing the table.
    return isCategoryGroup (group) ? kFactoryCategories[(size_t)(static_cast<int> (group) - kFirstCategoryGroup)].key : nullptr;
}

FilterGroup getFilterGroupForCategory (const juce::String& category) noexcept
{
    for (int index = kFirstCategoryGroup; index < kNumFilterGroups; ++index)
        if (category == getFilterGroupCategoryKey (static_cast<FilterGroup> (index)))
            return static_cast<FilterGroup> (index);
    return FilterGroup::All;
}

std::vector<BrowserRow> buildBrowserRows (const PresetCatalogue& catalogue, FilterGroup group, const juce::String& query)
{
    const auto lowerQuery = query.trim().toLowerCase();
    const bool favouritesOnly = group == FilterGroup::Favorites;
    std::vector<BrowserRow> rows;

    if (group == FilterGroup::All || favouritesOnly || group == FilterGroup::User)
    {
        for (const auto& preset : catalogue.userPresets)
        {
            // The prefix keeps user and factory presets of the same name apart as favourites; the
            // set must hold keys in this form.
            const auto key = "user:" + preset.name;
            if (favouritesOnly && catalogue.favorites.count (key) == 0)
                continue;
            if (matchesQuery (lowerQuery, preset.name, "User", "User Preset", 0))
                rows.push_back ({ true, -1, preset.name, "User", "Saved User Preset", key, 0 });
        }
    }

    if (group == FilterGroup::User)
        return rows;

    const char* categoryKey = getFilterGroupCategoryKey (group);
    for (size_t i = 0; i < catalogue.factoryPresets.size(); ++i)
    {
        const auto& preset = catalogue.factoryPresets[i];
        const auto key = "factory:" + preset.name;
        if (favouritesOnly && catalogue.favorites.count (key) == 0)
            continue;
        // categoryKey is null for All and Favorites, so the group test has to come first.
        if (isCategoryGroup (group) && preset.category != categoryKey)
            continue;
        const auto bpm = roundedBpm (preset.globalParams.bpm);
        // The row keeps its position in the factory table, not in the list: entry 5 may be row 0
        // and still has factoryIndex 5.
        if (matchesQuery (lowerQuery, preset.name, preset.category, preset.tags, bpm))
            rows.push_back ({ false, static_cast<juce::int32> (i), preset.name, preset.category, preset.tags, key, bpm });
    }
    return rows;
}

int countPresetsInGroup (const PresetCatalogue& catalogue, FilterGroup group)
{
    const int users = static_cast<int> (catalogue.userPresets.size());
    if (group == FilterGroup::All)
        return users + static_cast<int> (catalogue.factoryPresets.size());
    if (group == FilterGroup::Favorites)
        return static_cast<int> (catalogue.favorites.size());
    if (group == FilterGroup::User)
        return users;
    // Keeps an unknown group's null key from reaching the juce::String below.
    if (!isCategoryGroup (group))
        return 0;
    const juce::String categoryKey (getFilterGroupCategoryKey (group));
    return static_cast<int> (std::count_if (catalogue.factoryPresets.begin(), catalogue.factoryPresets.end(),
                                            [&] (const FactoryPreset& p) { return p.category == categoryKey; }));
}

} // namespace Tindrel
