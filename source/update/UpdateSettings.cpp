/*
 * Turns the build's address macros into the settings the updater starts with.
 */
#include "UpdateSettings.h"

#ifndef TINDREL_API_BASE_URL
#define TINDREL_API_BASE_URL ""
#endif
#ifndef TINDREL_SITE_URL
#define TINDREL_SITE_URL ""
#endif
#ifndef TINDREL_HELP_PAGE_URL
#define TINDREL_HELP_PAGE_URL ""
#endif
#ifndef TINDREL_DEFAULT_DISK_IMAGE_URL
#define TINDREL_DEFAULT_DISK_IMAGE_URL ""
#endif
#ifndef TINDREL_DEFAULT_INSTALLER_PACKAGE_URL
#define TINDREL_DEFAULT_INSTALLER_PACKAGE_URL ""
#endif

namespace orvan
{
// Fills in only the addresses; timeouts, size limits and checkAtStart keep the struct's initial
// values.
UpdateSettings UpdateSettings::fromBuildOptions()
{
    UpdateSettings settings;
    // Trimmed because UpdateUrlPolicy refuses an address containing white space, so a stray blank
    // in a build option would disable it.
    settings.apiBaseUrl = juce::String::fromUTF8 (TINDREL_API_BASE_URL).trim();
    settings.siteUrl = juce::String::fromUTF8 (TINDREL_SITE_URL).trim();
    settings.helpPageUrl = juce::String::fromUTF8 (TINDREL_HELP_PAGE_URL).trim();
    settings.defaultDiskImageUrl = juce::String::fromUTF8 (TINDREL_DEFAULT_DISK_IMAGE_URL).trim();
    settings.defaultInstallerPackageUrl = juce::String::fromUTF8 (TINDREL_DEFAULT_INSTALLER_PACKAGE_URL).trim();
    return settings;
}
} // namespace orvan
