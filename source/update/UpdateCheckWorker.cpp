/*
 * Runs one version check per trigger on its own thread. trigger stores the callback and starts the
 * thread; run asks the service, lets the owner apply the reply, clears the progress flag and posts
 * the result to the message thread. The callback slot is shared between both threads and guarded
 * by callbackLock.
 */
#include "UpdateCheckWorker.h"

#include "UpdateResultPosting.h"
#include "UpdateUrlPolicy.h"

namespace orvan
{
SoftwareUpdateManager::UpdateCheckWorker::UpdateCheckWorker (SoftwareUpdateManager& ownerToUse)
    : juce::Thread ("OrvanUpdateCheck"), owner (ownerToUse)
{
}

SoftwareUpdateManager::UpdateCheckWorker::~UpdateCheckWorker()
{
    // run() uses the callback and its lock, so the thread must end before these members are
    // destroyed.
    stopThread (2500);
}

void SoftwareUpdateManager::UpdateCheckWorker::trigger (std::function<void (UpdateCheckResult)> newCallback)
{
    // A check still running is cancelled; it reports to its own callback before this one is stored.
    stopThread (1500);
    {
        const juce::ScopedLock lock (callbackLock);
        callback = std::move (newCallback);
    }
    // Set before the thread starts; set afterwards, it could overwrite the false from a check that
    // had already finished.
    owner.checkInProgress = true;
    owner.announceChange();
    startThread();
}

SoftwareUpdateManager::UpdateCheckResult SoftwareUpdateManager::UpdateCheckWorker::askVersionService()
{
    int statusCode = 0;
    const auto reply = owner.getJsonFromApi (juce::String (kVersionQueryPath) + kProductId, statusCode);

    UpdateCheckResult result;
    // A reply without "ok" counts as a failure, even if it is a valid object.
    if (reply.isObject() && static_cast<bool> (reply.getProperty ("ok", false)))
    {
        owner.updateVersionInfoFromResponse (reply);
        // The values come from the owner, after its trimming and clamping, not straight from the
        // reply.
        result.ok = true;
        result.updateAvailable = owner.updateAvailable.load();
        result.latestVersion = owner.getLatestVersionString();
        result.latestBuild = owner.getLatestBuildNumber();
        result.releaseNotes = owner.getLatestReleaseNotes();
        return result;
    }

    auto host = UpdateUrlPolicy::getHostName (owner.settings.apiBaseUrl);
    if (host.isEmpty())
        host = "the update server";
    result.errorMessage = "Could not reach " + host + ". Check your internet or host firewall settings.";
    return result;
}

void SoftwareUpdateManager::UpdateCheckWorker::run()
{
    const auto result = askVersionService();
    // Cleared before posting, so the handler does not find its own check still marked as running.
    owner.checkInProgress = false;
    owner.announceChange();
    postResultToMessageThread (callbackLock, callback, result);
}
} // namespace orvan
