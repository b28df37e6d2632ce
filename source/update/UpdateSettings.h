#pragma once

#include <juce_core/juce_core.h>

namespace orvan
{
// Where the updater talks to and how patient it is. Nothing here names a host:
// the addresses come from build options and are empty unless the build sets them.
struct UpdateSettings
{
    juce::String apiBaseUrl;
    juce::String siteUrl;
    juce::String helpPageUrl;
    juce::String defaultDiskImageUrl;
    juce::String defaultInstallerPackageUrl;

    // Off for tests and builds that must never reach the network on their own.
    bool checkAtStart = true;

    // Connection set-up, and the longest a transfer may stall before it is abandoned.
    int versionRequestTimeoutMs = 6000;
    int downloadTimeoutMs = 12000;

    juce::int64 maxVersionReplyBytes = 256 * 1024;
    juce::int64 maxInstallerBytes = juce::int64{ 1 } << 30;

    static UpdateSettings fromBuildOptions();
};
} // namespace orvan
