/*
 * Provides per-user temp folders that no other account can open, and picks unused file names
 * inside a folder. The root is checked before its subfolder is made, and a failure at either level
 * returns an empty File that callers must test for.
 */
#include "PrivateTempFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Tindrel
{

namespace
{
    // A real directory (not a link), ours, and closed to everybody else.
    bool isPrivateDirectory (const juce::File& folder)
    {
        struct stat info
        {
        };
        // lstat does not follow links, so a link to a directory fails the S_ISDIR test below.
        if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    }

    bool makePrivateDirectory (const juce::File& folder)
    {
        // An existing entry is fine here because the check below still decides whether it is
        // accepted.
        if (mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;
        return isPrivateDirectory (folder);
    }
} // namespace

juce::File getPrivateTempFolder (const juce::String& name)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto root = temp.getChildFile ("Orvan_Tindrel_" + juce::String ((juce::int64)geteuid()));
    if (!makePrivateDirectory (root))
        return {};

    const auto folder = root.getChildFile (name);
    if (!makePrivateDirectory (folder))
        return {};
    return folder;
}

juce::File uniqueFileIn (const juce::File& folder, const juce::String& base, const juce::String& extension)
{
    auto file = folder.getChildFile (base + extension);
    // exists() follows links, so a dangling one needs its own test.
    for (int suffix = 2; file.exists() || file.isSymbolicLink(); ++suffix)
        file = folder.getChildFile (base + "_" + juce::String (suffix) + extension);
    return file;
}

} // namespace Tindrel
