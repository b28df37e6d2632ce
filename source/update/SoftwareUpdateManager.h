#pragma once

#include "ExternalLauncher.h"
#include "UpdateSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvan
{
// Knows the installed and the newest announced release, keeps that in
// "update_state_v1.json" and runs the version check and installer download
// jobs. Its own thread performs the automatic check at start.
class SoftwareUpdateManager : public juce::Thread
{
public:
    struct UpdateCheckResult
    {
        bool ok = false;
        bool updateAvailable = false;
        juce::String latestVersion;
        juce::int32 latestBuild = 0;
        juce::String releaseNotes;
        juce::String errorMessage;
    };

    struct InstallerDownloadResult
    {
        bool ok = false;
        bool cancelled = false;
        juce::File installerFile;
        juce::String errorMessage;
    };

    class UpdateCheckWorker;
    class InstallerDownloadWorker;

    static constexpr const char* kProductId = "tindrel";
    static constexpr const char* kVersionQueryPath = "/v1/version?product=";
    static constexpr juce::int32 kInstalledBuild = 49;
    static juce::String getInstalledVersion();

    // A null launcher means the desktop's own (SystemLauncher).
    explicit SoftwareUpdateManager (UpdateSettings settings = UpdateSettings::fromBuildOptions(),
                                    std::unique_ptr<ExternalLauncher> launcher = nullptr);
    ~SoftwareUpdateManager() override;

    static juce::String getInstalledVersionLabel();
    static bool isRemoteVersionNewer (const juce::String& current, const juce::String& remote);
    static bool isRemoteUpdateNewer (const juce::String& currentVersion, int currentBuild, const juce::String& remoteVersion,
                                     int remoteBuild);
    static juce::File getOrvanAppDataDir();
    static juce::File getUpdateStateFile();
    static juce::File getUpdatesDownloadDir();

    // Any thread. Blocks for the request; the calling juce::Thread's exit request cancels it.
    juce::var getJsonFromApi (const juce::String& path, int& statusCode) const;

    const UpdateSettings& getSettings() const noexcept { return settings; }

    juce::String getLatestVersionString() const;
    int getLatestBuildNumber() const;
    juce::String getLatestReleaseNotes() const;
    juce::String getUpdateDownloadUrl() const;
    juce::String getDirectInstallerUrl() const;
    juce::String getLatestVersionDisplayLabel() const;

    void setAutoCheckUpdates (bool shouldCheck);
    void loadUpdateStateFromDisk();
    void saveUpdateStateToDisk() const;

    // Any thread.
    void updateVersionInfoFromResponse (const juce::var& reply);

    // Message thread. Each job reports once, on the message thread.
    void checkForUpdatesNowAsync (std::function<void (UpdateCheckResult)> callback);
    void startInstallerDownloadAsync (std::function<void (InstallerDownloadResult)> callback);
    // Message thread. The running download reports to callback instead of the
    // handler it was started with (whose card may have closed with its window).
    void redirectInstallerDownload (std::function<void (InstallerDownloadResult)> callback);
    void cancelInstallerDownload();

    // Message thread. Refuse addresses that are neither HTTPS nor loopback, and files
    // outside the download folder; nothing reaches a shell.
    bool openInBrowser (const juce::String& url) const;
    bool openInstaller (const juce::File& installer) const;
    bool revealInstaller (const juce::File& installer) const;

    // Read without a lock by the editor and the overlay.
    std::atomic<bool> updateAvailable{ false };
    std::atomic<bool> autoCheckUpdates{ true };
    std::atomic<bool> checkInProgress{ false };
    std::atomic<bool> downloadInProgress{ false };
    std::atomic<float> downloadProgress{ 0.0f };
    std::atomic<juce::int64> downloadedBytes{ 0 };
    std::atomic<juce::int64> downloadTotalBytes{ 0 };
    // Raised after the values it announces have been stored.
    std::atomic<juce::int64> changeCounter{ 1 };

private:
    friend class UpdateCheckWorker;
    friend class InstallerDownloadWorker;

    struct VersionInfo
    {
        juce::String latestVersion;
        juce::int32 latestBuild = 0;
        juce::String releaseNotes;
        juce::String updateDownloadUrl;
        juce::String directInstallerUrl;
        juce::String directInstallerSha512;
    };

    void run() override;
    void announceChange() noexcept;
    VersionInfo copyVersionInfo() const;
    bool isInsideDownloadFolder (const juce::File& file) const;

    const UpdateSettings settings;
    const std::unique_ptr<ExternalLauncher> launcher;

    // Guards versionInfo; held only for copies, never across network or disk waits.
    juce::CriticalSection updateInfoLock;
    VersionInfo versionInfo;

    // Serialises whole state-file reads and writes with the replies they belong to, so the
    // last applied reply is the one in memory and on disk.
    juce::CriticalSection stateFileLock;

    std::unique_ptr<UpdateCheckWorker> checkWorker;
    std::unique_ptr<InstallerDownloadWorker> downloadWorker;

    // Whom the latest download reports to, until it has; message thread only.
    struct DownloadRecipient
    {
        std::function<void (InstallerDownloadResult)> handler;
    };
    std::shared_ptr<DownloadRecipient> downloadRecipient;

    JUCE_DECLARE_NON_COPYABLE (SoftwareUpdateManager)
};
} // namespace orvan
