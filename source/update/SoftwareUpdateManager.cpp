/*
 * Tracks the newest announced release against the installed one and decides whether an update
 * exists. A version reply travels from getJsonFromApi to updateVersionInfoFromResponse, on this
 * object's own thread or on the UpdateCheckWorker's, and then into versionInfo and the state file;
 * loadUpdateStateFromDisk fills the same fields at start. Strings and build number are shared
 * under updateInfoLock, while the flags are atomics that readers may poll together with
 * changeCounter. Where both locks are needed, stateFileLock is taken before updateInfoLock; the
 * opposite order could deadlock.
 */
#include "SoftwareUpdateManager.h"

#include "CancellableHttpGet.h"
#include "InstallerDownloadWorker.h"
#include "JsonParseGuard.h"
#include "UpdateCheckWorker.h"
#include "UpdateUrlPolicy.h"

#include <utility>

#ifndef TINDREL_VERSION_STRING
#define TINDREL_VERSION_STRING "1.0.0"
#endif

namespace orvan
{
namespace
{
    // The state file holds at most one version reply's values, which escaping can grow to
    // six bytes per byte, and our own settings' addresses. A larger file is not ours; it is
    // ignored rather than read into memory.
    constexpr juce::int64 kStateFileEscapeGrowth = 6;
    // With the default reply limit of 256 KiB the file may reach 6 * 262144 + 65536 = 1638400
    // bytes.
    constexpr juce::int64 kStateFileOwnBytes = 64 * 1024;

    // A missing key yields an empty string, so callers test for emptiness instead of asking
    // whether the key exists.
    juce::String readTrimmedString (const juce::var& object, const char* key)
    {
        return object.getProperty (key, {}).toString().trim();
    }

    // Numbers from outside are clamped before they become an int: a plain cast of
    // 1e300 is undefined behaviour.
    juce::int32 readInt32 (const juce::var& object, const char* key)
    {
        // A missing key or an unsupported type leaves number at 0. The string "50" reads as 50,
        // true as 1, and 49.9 is cut to 49 by the final cast.
        const auto value = object.getProperty (key, {});
        double number = 0.0;
        if (value.isInt() || value.isInt64() || value.isBool())
            number = static_cast<double> (static_cast<juce::int64> (value));
        else if (value.isDouble())
            number = static_cast<double> (value);
        else if (value.isString())
            number = static_cast<double> (value.toString().trim().getLargeIntValue());

        // NaN has to be caught before the clamp, because its comparisons are all false and it
        // would pass through std::clamp into the cast.
        if (!std::isfinite (number))
            return 0;
        return static_cast<juce::int32> (std::clamp (number, -2147483648.0, 2147483647.0));
    }

    // An address that may not be fetched or opened counts as absent.
    juce::String readPermittedUrl (const juce::var& object, const char* key)
    {
        const auto url = readTrimmedString (object, key);
        return UpdateUrlPolicy::isPermitted (url) ? url : juce::String();
    }

    // An index past the end gives an empty string from juce::StringArray and therefore 0, so "1.2"
    // has the same third part as "1.2.0". Nine digits give at most 999999999, which fits an int.
    int readVersionPart (const juce::StringArray& parts, int index)
    {
        // Leading digits only; anything else counts 0. Capped so huge numbers cannot overflow.
        const auto digits = parts[index].initialSectionContainingOnly ("0123456789").substring (0, 9);
        return digits.getIntValue();
    }
} // namespace

juce::String SoftwareUpdateManager::getInstalledVersion()
{
    return TINDREL_VERSION_STRING;
}

// The thread is started last, because run() uses the settings, the version data and the locks as
// soon as it begins. The saved state is loaded before that, so a stored "no automatic check" is
// respected at this start.
SoftwareUpdateManager::SoftwareUpdateManager (UpdateSettings settingsToUse, std::unique_ptr<ExternalLauncher> launcherToUse)
    : juce::Thread ("OrvanUpdateAutoCheck"), settings (std::move (settingsToUse)),
      launcher (launcherToUse != nullptr ? std::move (launcherToUse) : std::make_unique<SystemLauncher>())
{
    // Until a file or a reply says otherwise, the newest release is the installed one, which
    // agrees with updateAvailable starting as false.
    versionInfo.latestVersion = getInstalledVersion();
    versionInfo.latestBuild = kInstalledBuild;
    versionInfo.updateDownloadUrl = UpdateUrlPolicy::isPermitted (settings.siteUrl) ? settings.siteUrl : juce::String();

    checkWorker = std::make_unique<UpdateCheckWorker> (*this);
    downloadWorker = std::make_unique<InstallerDownloadWorker> (*this);

    loadUpdateStateFromDisk();

    if (settings.checkAtStart && autoCheckUpdates.load())
        startThread();
}

SoftwareUpdateManager::~SoftwareUpdateManager()
{
    // Every thread is told first, so their transfers are cancelled together; then each is
    // waited for with its own bound.
    downloadWorker->signalThreadShouldExit();
    checkWorker->signalThreadShouldExit();
    signalThreadShouldExit();

    // The check worker's thread works on this object through its owner reference, so the workers
    // go while the members they use still exist.
    downloadWorker.reset();
    checkWorker.reset();
    // run() uses members of this class, so its thread has to end here; by the time the
    // juce::Thread base is destroyed, those members are gone.
    stopThread (3000);
}

// Call this after storing the new values. A reader that sees the counter move then finds them in
// place; raised earlier, it could make the reader refresh with old data and miss the change.
void SoftwareUpdateManager::announceChange() noexcept
{
    changeCounter.fetch_add (1);
}

juce::String SoftwareUpdateManager::getInstalledVersionLabel()
{
    return "v" + getInstalledVersion() + " (Build " + juce::String (kInstalledBuild) + ")";
}

// Compares three numeric parts from left to right, and the first difference decides. Remote
// "1.10.0" beats "1.9.9" because 10 > 9, where a text comparison would say the reverse. A fourth
// part is ignored, and equal versions return false.
bool SoftwareUpdateManager::isRemoteVersionNewer (const juce::String& current, const juce::String& remote)
{
    juce::StringArray currentParts, remoteParts;
    currentParts.addTokens (current.trim(), ".", "");
    remoteParts.addTokens (remote.trim(), ".", "");

    for (int index = 0; index < 3; ++index)
    {
        const auto currentValue = readVersionPart (currentParts, index);
        const auto remoteValue = readVersionPart (remoteParts, index);
        if (remoteValue != currentValue)
            return remoteValue > currentValue;
    }
    return false;
}

bool SoftwareUpdateManager::isRemoteUpdateNewer (const juce::String& currentVersion, int currentBuild,
                                                 const juce::String& remoteVersion, int remoteBuild)
{
    if (isRemoteVersionNewer (currentVersion, remoteVersion))
        return true;
    // The same comparison with swapped arguments rules out an older remote version, so the line
    // below is reached only when the versions are equal.
    if (isRemoteVersionNewer (remoteVersion, currentVersion))
        return false;
    // A build of 0 or less counts as unknown and never makes an update, which covers replies
    // without "latest_build".
    return currentBuild > 0 && remoteBuild > 0 && currentBuild < remoteBuild;
}

juce::File SoftwareUpdateManager::getOrvanAppDataDir()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#if JUCE_MAC
    // On macOS JUCE returns the user's Library folder here, and application data belongs one level
    // below it.
    folder = folder.getChildFile ("Application Support");
#endif
    folder = folder.getChildFile ("Orvan");
    folder.createDirectory();
    folder = folder.getChildFile ("Tindrel");
    folder.createDirectory();
    return folder;
}

juce::File SoftwareUpdateManager::getUpdateStateFile()
{
    return getOrvanAppDataDir().getChildFile ("update_state_v1.json");
}

juce::File SoftwareUpdateManager::getUpdatesDownloadDir()
{
    auto folder = getOrvanAppDataDir().getChildFile ("Updates");
    folder.createDirectory();
    return folder;
}

// Returns a void var on any failure, so callers need only test isObject(). statusCode stays 0
// until a response has been opened; afterwards it is handed out without being judged here.
juce::var SoftwareUpdateManager::getJsonFromApi (const juce::String& path, int& statusCode) const
{
    statusCode = 0;
    if (settings.apiBaseUrl.isEmpty())
        return {};

    // The request is tied to the thread that calls, not to this object, so the automatic check and
    // the check worker can each be cancelled by their own exit flag.
    CancellableHttpGet request (juce::Thread::getCurrentThread());
    const CancellableHttpGet::Options options{ "Accept: application/json\r\n", settings.versionRequestTimeoutMs, 5 };
    // Trailing slashes are removed because the path brings its own, as in kVersionQueryPath; a
    // base ending in "/" would otherwise produce "//v1".
    if (request.open (settings.apiBaseUrl.trimCharactersAtEnd ("/") + path, options) != CancellableHttpGet::Outcome::opened)
        return {};

    statusCode = request.getStatusCode();
    const auto body = request.readBody (settings.maxVersionReplyBytes);
    if (!body)
        return {};

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (body->getData()), static_cast<int> (body->getSize()));
    juce::var parsed;
    // The guard stands first in the condition, so text it refuses never reaches the parser.
    if (!isSafeToParseAsJson (text) || juce::JSON::parse (text, parsed).failed())
        return {};
    return parsed;
}

// Takes all fields under one lock. Separate getter calls may fall on either side of a new reply
// and pair one release's version with another's build.
SoftwareUpdateManager::VersionInfo SoftwareUpdateManager::copyVersionInfo() const
{
    const juce::ScopedLock lock (updateInfoLock);
    return versionInfo;
}

juce::String SoftwareUpdateManager::getLatestVersionString() const
{
    const juce::ScopedLock lock (updateInfoLock);
    return versionInfo.latestVersion;
}

int SoftwareUpdateManager::getLatestBuildNumber() const
{
    const juce::ScopedLock lock (updateInfoLock);
    return versionInfo.latestBuild;
}

juce::String SoftwareUpdateManager::getLatestReleaseNotes() const
{
    const juce::ScopedLock lock (updateInfoLock);
    return versionInfo.releaseNotes;
}

juce::String SoftwareUpdateManager::getUpdateDownloadUrl() const
{
    const juce::ScopedLock lock (updateInfoLock);
    return versionInfo.updateDownloadUrl;
}

juce::String SoftwareUpdateManager::getDirectInstallerUrl() const
{
    const juce::ScopedLock lock (updateInfoLock);
    // Without a separate installer address, the general download address serves instead; the
    // result can still be empty when neither is known.
    return versionInfo.directInstallerUrl.isNotEmpty() ? versionInfo.directInstallerUrl : versionInfo.updateDownloadUrl;
}

juce::String SoftwareUpdateManager::getLatestVersionDisplayLabel() const
{
    const auto info = copyVersionInfo();
    auto label = "v" + info.latestVersion;
    // An unknown build is left out: version 1.1.0 with build 50 gives "v1.1.0 (Build 50)", with
    // build 0 just "v1.1.0".
    if (info.latestBuild > 0)
        label << " (Build " << info.latestBuild << ")";
    return label;
}

void SoftwareUpdateManager::setAutoCheckUpdates (bool shouldCheck)
{
    // Stored before saving, since saveUpdateStateToDisk reads the flag back from the atomic.
    autoCheckUpdates = shouldCheck;
    saveUpdateStateToDisk();
    announceChange();
    // Switching on starts a check at once, whatever checkAtStart says, unless this thread is still
    // running. Switching off does not interrupt a check under way, because run() tests the flag
    // only at its beginning.
    if (shouldCheck && !isThreadRunning())
        startThread();
}

void SoftwareUpdateManager::loadUpdateStateFromDisk()
{
    // Held from reading to applying: a reply applied meanwhile must not be overwritten by
    // the older file, nor saved back as that older file.
    const juce::ScopedLock fileLock (stateFileLock);
    const auto file = getUpdateStateFile();
    const auto maxStateFileBytes = kStateFileEscapeGrowth * settings.maxVersionReplyBytes + kStateFileOwnBytes;
    if (!file.existsAsFile() || file.getSize() > maxStateFileBytes)
        return;

    const auto text = file.loadFileAsString();
    juce::var state;
    if (!isSafeToParseAsJson (text) || juce::JSON::parse (text, state).failed() || !state.isObject())
        return;

    // Applied before the version is examined, so the user's choice survives even when the file
    // holds no usable release. A missing key counts as on.
    autoCheckUpdates = static_cast<bool> (state.getProperty ("auto_check_updates", true));

    const auto latestVersion = readTrimmedString (state, "latest_version");
    if (latestVersion.isEmpty())
        return;

    const auto latestBuild = readInt32 (state, "latest_build");
    const auto downloadUrl = readPermittedUrl (state, "download_url");
    const auto installerUrl = readPermittedUrl (state, "direct_installer_url");
    {
        const juce::ScopedLock lock (updateInfoLock);
        versionInfo.latestVersion = latestVersion;
        versionInfo.latestBuild = latestBuild;
        versionInfo.releaseNotes = readTrimmedString (state, "release_notes");
        // A missing or refused address leaves the one already held, such as the site address set
        // by the constructor.
        if (downloadUrl.isNotEmpty())
            versionInfo.updateDownloadUrl = downloadUrl;
        if (installerUrl.isNotEmpty())
            versionInfo.directInstallerUrl = installerUrl;
        versionInfo.directInstallerSha512 = readTrimmedString (state, "direct_installer_sha512");
    }
    // Recomputed rather than stored, because the installed program may have changed since the file
    // was written: a file announcing 1.1.0 no longer means an update once 1.1.0 is installed.
    updateAvailable = isRemoteUpdateNewer (getInstalledVersion(), kInstalledBuild, latestVersion, latestBuild);
}

void SoftwareUpdateManager::saveUpdateStateToDisk() const
{
    // juce::CriticalSection is re-entrant, so updateVersionInfoFromResponse can call this while it
    // already holds the lock.
    const juce::ScopedLock fileLock (stateFileLock);
    const auto info = copyVersionInfo();

    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the new object and frees it at the end; the raw pointer is
    // valid only while this var lives.
    const juce::var state (object);
    object->setProperty ("auto_check_updates", autoCheckUpdates.load());
    object->setProperty ("latest_version", info.latestVersion);
    object->setProperty ("latest_build", info.latestBuild);
    object->setProperty ("release_notes", info.releaseNotes);
    object->setProperty ("download_url", info.updateDownloadUrl);
    object->setProperty ("direct_installer_url", info.directInstallerUrl);
    object->setProperty ("direct_installer_sha512", info.directInstallerSha512);

    // Written beside the target and moved over it, so a reader never sees half a file.
    const auto target = getUpdateStateFile();
    juce::TemporaryFile temporary (target);
    if (temporary.getFile().replaceWithText (juce::JSON::toString (state, true), false, false, nullptr))
        temporary.overwriteTargetFileWithTemporary();
}

// Reads everything into locals first and applies it in one step, so a reply without a version
// changes nothing and a reader never sees half of one.
void SoftwareUpdateManager::updateVersionInfoFromResponse (const juce::var& reply)
{
    if (!reply.isObject())
        return;

    const auto latestVersion = readTrimmedString (reply, "latest_version");
    const auto latestBuild = readInt32 (reply, "latest_build");
    const auto releaseNotes = readTrimmedString (reply, "release_notes");
    // The build's default applies only when the key is absent. A key that is present but holds a
    // refused address gives an empty string, and the address held so far stays.
    const auto diskImageUrl =
        reply.hasProperty ("download_url_mac") ? readPermittedUrl (reply, "download_url_mac") : settings.defaultDiskImageUrl;
    const auto packageUrl = readPermittedUrl (reply, "installer_pkg_url_mac");
    const auto packageSha512 = readTrimmedString (reply, "sha512_pkg_mac");
    const auto diskImageSha512 = readTrimmedString (reply, "sha512_dmg_mac");

    // A package with a checksum wins. One without is taken only if the disk image has no checksum
    // either; when just the image has one, the image is chosen, so that the download can be
    // verified.
    const auto choosePackage = packageUrl.isNotEmpty() && (packageSha512.isNotEmpty() || diskImageSha512.isEmpty());
    const auto& chosenUrl = choosePackage ? packageUrl : diskImageUrl;
    const auto& chosenSha512 = choosePackage ? packageSha512 : diskImageSha512;

    if (latestVersion.isEmpty())
        return;

    const auto newer = isRemoteUpdateNewer (getInstalledVersion(), kInstalledBuild, latestVersion, latestBuild);
    const juce::ScopedLock fileLock (stateFileLock);
    {
        const juce::ScopedLock lock (updateInfoLock);
        versionInfo.latestVersion = latestVersion;
        versionInfo.latestBuild = latestBuild;
        versionInfo.releaseNotes = releaseNotes;
        if (diskImageUrl.isNotEmpty())
            versionInfo.updateDownloadUrl = diskImageUrl;
        if (chosenUrl.isNotEmpty())
            versionInfo.directInstallerUrl = chosenUrl;
        versionInfo.directInstallerSha512 = chosenSha512;
    }
    // The order matters: values and flag are in place and the file has been written before the
    // counter tells readers to look.
    updateAvailable = newer;
    saveUpdateStateToDisk();
    announceChange();
}

void SoftwareUpdateManager::checkForUpdatesNowAsync (std::function<void (UpdateCheckResult)> callback)
{
    if (checkWorker != nullptr)
        checkWorker->trigger (std::move (callback));
}

void SoftwareUpdateManager::startInstallerDownloadAsync (std::function<void (InstallerDownloadResult)> callback)
{
    if (downloadWorker == nullptr)
        return;
    // Each download has its own recipient, so a superseded one still reports to its own handler.
    auto recipient = std::make_shared<DownloadRecipient> (DownloadRecipient{ std::move (callback) });
    downloadRecipient = recipient;
    downloadWorker->trigger (
        [recipient] (InstallerDownloadResult result)
        {
            // The handler is emptied before it is called, so it runs once, and a redirect made
            // from inside it finds nothing left to replace.
            if (const auto handler = std::exchange (recipient->handler, nullptr))
                handler (std::move (result));
        });
}

void SoftwareUpdateManager::redirectInstallerDownload (std::function<void (InstallerDownloadResult)> callback)
{
    // An empty handler means the download has already reported or was started without one, and the
    // new callback is then dropped instead of waiting for a result that will not come.
    if (downloadRecipient != nullptr && downloadRecipient->handler)
        downloadRecipient->handler = std::move (callback);
}

void SoftwareUpdateManager::cancelInstallerDownload()
{
    // Only raises the exit flag and returns, so the message thread does not wait for the transfer.
    if (downloadWorker != nullptr)
        downloadWorker->signalThreadShouldExit();
}

bool SoftwareUpdateManager::openInBrowser (const juce::String& url) const
{
    const auto address = url.trim();
    return UpdateUrlPolicy::isPermitted (address) && launcher->openUrl (address);
}

bool SoftwareUpdateManager::isInsideDownloadFolder (const juce::File& file) const
{
    // Only direct children count: a file in a subfolder of the download folder is refused, and so
    // is a symbolic link, whose target could lie anywhere.
    return file.existsAsFile() && !file.isSymbolicLink() && file.getParentDirectory() == getUpdatesDownloadDir();
}

bool SoftwareUpdateManager::openInstaller (const juce::File& installer) const
{
    return isInsideDownloadFolder (installer) && launcher->openFile (installer);
}

bool SoftwareUpdateManager::revealInstaller (const juce::File& installer) const
{
    return isInsideDownloadFolder (installer) && launcher->revealFile (installer);
}

void SoftwareUpdateManager::run()
{
    // Tested again here because the setting may have been switched off between startThread() and
    // this point.
    if (!autoCheckUpdates.load())
        return;

    int statusCode = 0;
    const auto reply = getJsonFromApi (juce::String (kVersionQueryPath) + kProductId, statusCode);
    // No callback is told about this check. Success shows through updateAvailable and
    // changeCounter, and a failed request leaves the known release untouched.
    if (reply.isObject())
        updateVersionInfoFromResponse (reply);
}
} // namespace orvan
