#pragma once

#include "SoftwareUpdateManager.h"

namespace orvan
{
// Downloads the chosen installer into the "Updates" folder, verifies its SHA-512
// digest on disk and hands back only a verified file; one report per trigger.
class SoftwareUpdateManager::InstallerDownloadWorker : public juce::Thread
{
public:
    explicit InstallerDownloadWorker (SoftwareUpdateManager& ownerToUse);
    ~InstallerDownloadWorker() override;

    // Message thread.
    void trigger (std::function<void (InstallerDownloadResult)> newCallback);

    // The body of a download once its stream is open; delivers exactly one result through report.
    void runStreamDownload (juce::WebInputStream& input, const juce::File& finalFile, const juce::File& partialFile,
                            const juce::String& expectedSha512,
                            const std::function<void (const InstallerDownloadResult&)>& report);

private:
    void run() override;
    void report (const InstallerDownloadResult& result);

    SoftwareUpdateManager& owner;
    juce::CriticalSection callbackLock;
    std::function<void (InstallerDownloadResult)> callback;
};
} // namespace orvan
