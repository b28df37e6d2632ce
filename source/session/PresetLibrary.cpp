#include "PresetLibrary.h"

#include "session/files/ExportFiles.h"
#include "session/state/XmlParseGuard.h"

namespace Tindrel
{

namespace
{
    const char* const kExtension = ".tlpreset";
    // Far above any session document or favourites list we write (tens of
    // kilobytes); anything larger is not ours and is never read into memory.
    constexpr juce::int64 kMaxPresetFileBytes = 4 * 1024 * 1024;
    constexpr juce::int64 kMaxFavoritesFileBytes = 1024 * 1024;

    juce::String loadSmallFile (const juce::File& file, juce::int64 maxBytes)
    {
        return file.existsAsFile() && file.getSize() <= maxBytes ? file.loadFileAsString() : juce::String();
    }

    // replaceWithText ignores a failed write and moves the cut-off text over the
    // file it replaces; this keeps that file unless every byte reached the disk.
    bool replaceWithCrLfText (const juce::File& target, const juce::String& text)
    {
        return writeFileReplacing (target, [&text] (std::unique_ptr<juce::FileOutputStream> stream)
                                   { return stream->writeText (text, false, false, "\r\n") && flushStreamChecked (*stream); });
    }

    // getChildFile takes a name starting with '~' for a path from a home folder,
    // so a preset named "~Dub" could be neither saved nor found in the folder.
    juce::File fileInFolder (const juce::File& folder, const juce::String& fileName)
    {
        return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + fileName);
    }

    // The favourites file holds one trimmed key a line: a key with a line break
    // or surrounding white space (a file renamed by hand) would read back as
    // other keys, so it is not kept.
    bool fitsFavoritesLine (const juce::String& key)
    {
        return key.isNotEmpty() && !key.containsAnyOf ("\r\n") && key == key.trim();
    }

    juce::File favoritesFile()
    {
        return PresetLibrary::getLibraryRootDir().getChildFile ("favorites.txt");
    }
} // namespace

std::unique_ptr<juce::XmlElement> PresetLibrary::parseSessionDocument (const juce::String& text)
{
    // The parser forgives some truncations (a cut inside the root's attributes
    // raises no error), so a complete document must also end its last tag.
    if (!text.trimEnd().endsWithChar ('>'))
        return nullptr;
    if (!isSafeToParseAsXml (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return nullptr;
    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || !xml->hasTagName ("TindrelStateV2"))
        return nullptr;
    return xml;
}

juce::File PresetLibrary::getLibraryRootDir()
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvan").getChildFile ("Tindrel");
    root.createDirectory();
    return root;
}

juce::File PresetLibrary::getUserPresetsDir()
{
    const auto folder = getLibraryRootDir().getChildFile ("UserPresets");
    folder.createDirectory();
    return folder;
}

juce::String PresetLibrary::toLegalPresetName (const juce::String& name)
{
    // A name is also a favourites key, one per line: no line breaks or other
    // control characters may survive.
    juce::String oneLine;
    for (const auto c : name)
        oneLine += (c < 0x20 || c == 0x7f) ? juce::juce_wchar (' ') : c;
    // createLegalFileName removes path separators, so ".." alone is all that
    // could still point outside the folder.
    auto legal = juce::File::createLegalFileName (oneLine.trim()).trim();
    while (legal.startsWithChar ('.'))
        legal = legal.substring (1).trimStart();
    return legal;
}

juce::File PresetLibrary::fileFor (const juce::String& legalName)
{
    return fileInFolder (getUserPresetsDir(), legalName + kExtension);
}

std::vector<UserPresetEntry> PresetLibrary::listUserPresets() const
{
    auto files = getUserPresetsDir().findChildFiles (juce::File::findFiles, false, juce::String ("*") + kExtension);
    files.sort();
    std::vector<UserPresetEntry> entries;
    for (const auto& file : files)
        entries.push_back ({ file.getFileNameWithoutExtension(), file });
    return entries;
}

bool PresetLibrary::saveUserPreset (const juce::String& name, const juce::String& xmlText)
{
    const auto legal = toLegalPresetName (name);
    if (legal.isEmpty() || xmlText.isEmpty())
        return false;
    return replaceWithCrLfText (fileFor (legal), xmlText);
}

juce::File PresetLibrary::findUserPresetFile (const juce::String& name)
{
    // A file renamed by hand may keep characters a typed name loses (a comma,
    // say); its listed name must still reach it. Only a plain file name inside
    // the folder is taken as it stands.
    const auto folder = getUserPresetsDir();
    if (name.isNotEmpty() && !name.containsAnyOf ("/\\"))
        if (const auto listed = fileInFolder (folder, name + kExtension); listed.existsAsFile())
            return listed;

    const auto legal = toLegalPresetName (name);
    return legal.isEmpty() ? juce::File() : fileFor (legal);
}

juce::String PresetLibrary::loadUserPresetXml (const juce::String& name) const
{
    return loadSmallFile (findUserPresetFile (name), kMaxPresetFileBytes);
}

bool PresetLibrary::deleteUserPreset (const juce::String& name)
{
    const auto file = findUserPresetFile (name);
    if (file == juce::File())
        return false;
    const bool existed = file.existsAsFile();
    const bool deleted = existed && file.deleteFile();
    favorites.erase ("user:" + file.getFileNameWithoutExtension());
    saveFavorites();
    return deleted;
}

void PresetLibrary::loadFavorites()
{
    favorites.clear();
    juce::StringArray lines;
    lines.addLines (loadSmallFile (favoritesFile(), kMaxFavoritesFileBytes));
    for (const auto& line : lines)
        if (const auto key = line.trim(); key.isNotEmpty())
            favorites.insert (key);
}

void PresetLibrary::saveFavorites() const
{
    juce::String text;
    for (const auto& key : favorites)
        text << key << "\n";
    replaceWithCrLfText (favoritesFile(), text);
}

bool PresetLibrary::toggleFavorite (const juce::String& key)
{
    if (!fitsFavoritesLine (key))
        return false;
    const bool nowFavorite = favorites.erase (key) == 0;
    if (nowFavorite)
        favorites.insert (key);
    saveFavorites();
    return nowFavorite;
}

void PresetLibrary::addFavorite (const juce::String& key)
{
    if (fitsFavoritesLine (key))
    {
        favorites.insert (key);
        saveFavorites();
    }
}

} // namespace Tindrel
