#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <set>
#include <vector>

namespace Tindrel
{

struct UserPresetEntry
{
    juce::String name; // file name without extension
    juce::File file;
};

// User presets as ".tlpreset" files and the favourites set with its file, under
// the user's application-data folder / "Orvan" / "Tindrel". Message thread only.
class PresetLibrary
{
public:
    static juce::File getLibraryRootDir();
    static juce::File getUserPresetsDir();

    // The file name a preset name is stored under: one line, no control
    // characters, legal as a file name, trimmed. Empty when nothing is left.
    static juce::String toLegalPresetName (const juce::String& name);

    // A session document parsed without error, or null.
    static std::unique_ptr<juce::XmlElement> parseSessionDocument (const juce::String& text);

    // Every preset file, also one that does not load: hiding it would let a
    // generated name pick its name and overwrite it.
    std::vector<UserPresetEntry> listUserPresets() const;
    // The file a name stands for: the listed file of exactly that name, else
    // the legal name's file (which may not exist); no file for an empty name.
    static juce::File findUserPresetFile (const juce::String& name);
    bool saveUserPreset (const juce::String& name, const juce::String& xmlText);
    juce::String loadUserPresetXml (const juce::String& name) const;
    // True only when a file was really there and is gone now.
    bool deleteUserPreset (const juce::String& name);

    void loadFavorites();
    void saveFavorites() const;
    bool toggleFavorite (const juce::String& key);
    void addFavorite (const juce::String& key);
    bool isFavorite (const juce::String& key) const { return favorites.count (key) > 0; }

    std::set<juce::String> favorites;

private:
    static juce::File fileFor (const juce::String& legalName);
};

} // namespace Tindrel
