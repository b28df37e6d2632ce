/*
 * Fetches an installer on a background thread and delivers the outcome through a callback.
 * trigger() stops an earlier run, stores the callback and starts the thread; run() picks the
 * address and opens it, with a disk image as second choice for packages. runStreamDownload() then
 * writes a ".part" file, checks its size and digest, and renames it. Progress lives in the owner's
 * fields, which this thread updates as data arrives.
 */
#include "InstallerDownloadWorker.h"

#include "CancellableHttpGet.h"
#include "Sha512.h"
#include "UpdateResultPosting.h"
#include "UpdateUrlPolicy.h"

namespace orvan
{
using InstallerDownloadResult = SoftwareUpdateManager::InstallerDownloadResult;

namespace
{
    constexpr int kChunkBytes = 65536;
    constexpr int kFileBufferBytes = 16384;
    // A body below 64 KiB is treated as an incomplete download, even when the server announced
    // that very length.
    constexpr juce::int64 kMinimumInstallerBytes = 65536;

    // The end of the whole address is compared, so "setup.pkg?id=1" does not count as an installer
    // and run() falls back to the default package.
    bool hasInstallerExtension (const juce::String& url)
    {
        return url.endsWithIgnoreCase (".pkg") || url.endsWithIgnoreCase (".dmg") || url.endsWithIgnoreCase (".exe");
    }

    juce::String installerExtensionFor (const juce::String& url)
    {
        if (url.endsWithIgnoreCase (".exe"))
            return ".exe";
        if (url.endsWithIgnoreCase (".dmg"))
            return ".dmg";
        return ".pkg";
    }

    // Version "v2.1.0-beta" with build 7 gives a name ending in "-Update-v2.1.0-b7"; a build below
    // 1 adds no suffix. Keeping only digits and dots also keeps path separators from the version
    // text out of the file name.
    juce::String installerBaseName (const juce::String& version, int build)
    {
        auto versionDigits = version.retainCharacters ("0123456789.");
        if (versionDigits.isEmpty())
            versionDigits = "latest";
        const auto buildSuffix = build >= 1 ? "-b" + juce::String (build) : juce::String();
        return "Orvan-" + juce::String (SoftwareUpdateManager::kProductId) + "-Update-v" + versionDigits + buildSuffix;
    }

    bool isHexDigest (const juce::String& digest)
    {
        return digest.length() == 128 && digest.containsOnly ("0123456789abcdefABCDEF");
    }

    InstallerDownloadResult failure (const juce::String& message)
    {
        InstallerDownloadResult result;
        result.errorMessage = message;
        return result;
    }

    // Removes whatever is at the path; a partial download must start from an empty file.
    bool removeStaleFile (const juce::File& file)
    {
        file.deleteFile();
        // exists() follows links, so a link whose target is gone would look like a free path
        // without the second test.
        return !file.exists() && !file.isSymbolicLink();
    }
} // namespace

SoftwareUpdateManager::InstallerDownloadWorker::InstallerDownloadWorker (SoftwareUpdateManager& ownerToUse)
    : juce::Thread ("OrvanUpdateDownloader"), owner (ownerToUse)
{
}

SoftwareUpdateManager::InstallerDownloadWorker::~InstallerDownloadWorker()
{
    // The thread uses this object and its owner, so it has to end before either goes away. The
    // exit signal also reaches an open request, which cancels its blocking read.
    signalThreadShouldExit();
    stopThread (3000);
}

void SoftwareUpdateManager::InstallerDownloadWorker::trigger (std::function<void (InstallerDownloadResult)> newCallback)
{
    // A running download ends as cancelled and reports to its own callback first.
    signalThreadShouldExit();
    stopThread (2000);
    {
        const juce::ScopedLock lock (callbackLock);
        callback = std::move (newCallback);
    }
    // These are set only after the old thread has stopped, since its final report clears
    // downloadInProgress and would otherwise undo the new state.
    owner.downloadedBytes = 0;
    owner.downloadTotalBytes = 0;
    owner.downloadProgress = 0.0f;
    owner.downloadInProgress = true;
    owner.announceChange();
    startThread();
}

void SoftwareUpdateManager::InstallerDownloadWorker::report (const InstallerDownloadResult& result)
{
    // The flag is cleared before the result is posted, so a callback that looks at it no longer
    // finds this download in progress.
    owner.downloadInProgress = false;
    owner.announceChange();
    postResultToMessageThread (callbackLock, callback, result);
}

void SoftwareUpdateManager::InstallerDownloadWorker::run()
{
    const auto info = owner.copyVersionInfo();
    auto url = info.directInstallerUrl.isNotEmpty() ? info.directInstallerUrl : info.updateDownloadUrl;
    auto expected = info.directInstallerSha512.trim().toLowerCase();
    const auto& settings = owner.settings;

    if (url.isEmpty() || !hasInstallerExtension (url))
    {
        url = settings.defaultInstallerPackageUrl;
        // The digest described the address just replaced. With none left, the checksum test in
        // runStreamDownload() rejects the file.
        expected = {};
    }

    const auto folder = getUpdatesDownloadDir();
    const auto baseName = installerBaseName (info.latestVersion, info.latestBuild);
    const auto extension = installerExtensionFor (url);
    const auto reportResult = [this] (const InstallerDownloadResult& result) { report (result); };

    const CancellableHttpGet::Options options{ {}, settings.downloadTimeoutMs, 5 };
    // Returns true once a result has been reported, whether good or bad, and false when nothing
    // was reported and another address may be tried. Keeping to this gives each run a single
    // report.
    const auto tryDownload = [&] (const juce::String& address, const juce::String& fileExtension, const juce::String& digest)
    {
        const auto finalFile = folder.getChildFile (baseName + fileExtension);
        const auto partialFile = folder.getChildFile (baseName + fileExtension + ".part");
        removeStaleFile (partialFile);

        // Passing this thread lets an exit request interrupt the connect or read.
        CancellableHttpGet request (this);
        const auto outcome = request.open (address, options);
        if (outcome == CancellableHttpGet::Outcome::cancelled)
        {
            InstallerDownloadResult cancelled = failure ("Download cancelled.");
            cancelled.cancelled = true;
            reportResult (cancelled);
            return true;
        }
        if (outcome != CancellableHttpGet::Outcome::opened || request.getStatusCode() >= 400)
            return false;

        runStreamDownload (request.getStream(), finalFile, partialFile, digest, reportResult);
        return true;
    };

    if (tryDownload (url, extension, expected))
        return;

    // The disk image has no digest of its own here, so this path ends in the verification error.
    if (url.endsWithIgnoreCase (".pkg") && tryDownload (settings.defaultDiskImageUrl, ".dmg", {}))
        return;

    auto host = UpdateUrlPolicy::getHostName (settings.defaultInstallerPackageUrl);
    if (host.isEmpty())
        host = "the download server";
    report (failure ("Could not download installer from " + host + " (check connection or firewall)."));
}

void SoftwareUpdateManager::InstallerDownloadWorker::runStreamDownload (
    juce::WebInputStream& input, const juce::File& finalFile, const juce::File& partialFile, const juce::String& expectedSha512,
    const std::function<void (const InstallerDownloadResult&)>& reportResult)
{
    const auto maxBytes = owner.settings.maxInstallerBytes;
    const auto total = input.getTotalLength();
    if (total > maxBytes)
        return reportResult (failure ("Installer is larger than the allowed download size."));
    // Without an announced length the total stays 0 and the progress does not move until the end;
    // only downloadedBytes grows.
    if (total >= 1)
        owner.downloadTotalBytes = total;

    const auto discardWith = [&] (const juce::String& message)
    {
        partialFile.deleteFile();
        reportResult (failure (message));
    };
    const auto cancelled = [&]
    {
        partialFile.deleteFile();
        auto result = failure ("Download cancelled.");
        result.cancelled = true;
        reportResult (result);
    };

    if (!partialFile.getParentDirectory().createDirectory() || !removeStaleFile (partialFile))
        return reportResult (failure ("Unable to write temporary update file to disk."));

    // The inner scope closes the output file before its size is checked, its content hashed and
    // its name changed.
    juce::int64 received = 0;
    {
        juce::FileOutputStream output (partialFile, kFileBufferBytes);
        // FileOutputStream appends; the file was just removed, and truncating makes sure no old bytes stay.
        if (!output.openedOk() || !output.setPosition (0) || output.truncate().failed())
            return discardWith ("Unable to write temporary update file to disk.");

        juce::HeapBlock<char> chunk (kChunkBytes);
        for (;;)
        {
            // The exit flag is tested before the end of the stream, and once more after the loop,
            // because a cancelled read can look like an ordinary end of data.
            if (threadShouldExit())
                return cancelled();
            if (input.isExhausted())
                break;

            const auto bytesRead = input.read (chunk.get(), kChunkBytes);
            if (bytesRead <= 0)
                break;
            // Tested before writing, so the file stays within the limit even when the server gave
            // no length or a wrong one.
            if (received + bytesRead > maxBytes)
                return discardWith ("Installer is larger than the allowed download size.");
            if (!output.write (chunk.get(), static_cast<size_t> (bytesRead)))
                return discardWith ("Disk write error while saving update.");

            received += bytesRead;
            owner.downloadedBytes = received;
            // With 50 of 200 MB received this gives 0.25. It is capped at 0.99, even with all
            // bytes in, because 1.0 is set only after verification and the rename.
            if (total >= 1)
                owner.downloadProgress =
                    static_cast<float> (std::min (0.99, static_cast<double> (received) / static_cast<double> (total)));
        }

        if (threadShouldExit())
            return cancelled();

        // Up to kFileBufferBytes may still sit in memory, so a full disk might show only at this
        // flush, through the status.
        output.flush();
        if (output.getStatus().failed())
            return discardWith ("Disk write error while saving update.");
    }

    // An announced 1,000,000 bytes with 900,000 received is incomplete. With no announced length,
    // only the stream's error state and the minimum size can decide.
    const auto complete = !input.isError() && received >= kMinimumInstallerBytes && (total < 1 || received >= total);
    if (!complete || partialFile.getSize() != received)
        return discardWith ("Download interrupted before completion. Please try again.");

    // The digest is taken of the file as it lies on disk, the very file that is handed back.
    if (!isHexDigest (expectedSha512) || !crypto::computeSha512HexOfFile (partialFile).equalsIgnoreCase (expectedSha512))
        return discardWith ("Installer checksum verification failed. Please retry in a moment.");

    // An earlier download of the same version and build has the same name and is replaced, but
    // only now that the new file has been verified.
    finalFile.deleteFile();
    if (!partialFile.moveFileTo (finalFile))
        return discardWith ("Could not finalize downloaded installer file.");

    owner.downloadProgress = 1.0f;
    InstallerDownloadResult result;
    result.ok = true;
    result.installerFile = finalFile;
    reportResult (result);
}
} // namespace orvan
