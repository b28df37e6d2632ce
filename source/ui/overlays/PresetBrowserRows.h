#pragma once

#include "session/FactoryPreset.h"
#include "session/PresetLibrary.h"

#include <juce_core/juce_core.h>

#include <array>
#include <set>
#include <vector>

namespace Tindrel
{

// The browser's sidebar groups, in sidebar order.
enum class FilterGroup : juce::int32
{
    All = 0,
    Favorites,
    User,
    Signal,
    Foley,
    DubSub,
    IdmGlitch,
    Polyrhythm,
    AmbientFilm,
    TechnoClub,
    Warp
};

constexpr int kNumFilterGroups = 11;
constexpr int kFirstCategoryGroup = static_cast<int> (FilterGroup::Signal);

// One listed preset of the browser.
struct BrowserRow
{
    bool isUser = false;
    juce::int32 factoryIndex = -1;
    juce::String name;
    juce::String category;
    juce::String tags;
    juce::String favoriteKey;
    juce::int32 bpm = 0;
};

// What the rows are built from: the factory table, the user presets in list
// order and the favourites set.
struct PresetCatalogue
{
    const std::vector<FactoryPreset>& factoryPresets;
    const std::vector<UserPresetEntry>& userPresets;
    const std::set<juce::String>& favorites;
};

const char* getFilterGroupCaption (FilterGroup) noexcept;

// The factory category a group lists; null for All, Favorites and User (or an unknown group).
const char* getFilterGroupCategoryKey (FilterGroup) noexcept;

// The category group whose key equals `category` exactly, or All.
FilterGroup getFilterGroupForCategory (const juce::String& category) noexcept;

// The group's rows in display order: user rows first, then factory rows in table
// order. `query` is matched whole, as typed (it is trimmed and lower-cased here).
std::vector<BrowserRow> buildBrowserRows (const PresetCatalogue&, FilterGroup, const juce::String& query);

// The sidebar count of a group; it ignores the search text.
int countPresetsInGroup (const PresetCatalogue&, FilterGroup);

} // namespace Tindrel
