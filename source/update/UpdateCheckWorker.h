#pragma once

#include "SoftwareUpdateManager.h"

namespace orvan
{
// Asks the version service once per trigger and reports the outcome on the message thread.
class SoftwareUpdateManager::UpdateCheckWorker : public juce::Thread
{
public:
    explicit UpdateCheckWorker (SoftwareUpdateManager& ownerToUse);
    ~UpdateCheckWorker() override;

    // Message thread.
    void trigger (std::function<void (UpdateCheckResult)> newCallback);

private:
    void run() override;
    UpdateCheckResult askVersionService();

    SoftwareUpdateManager& owner;
    juce::CriticalSection callbackLock;
    std::function<void (UpdateCheckResult)> callback;
};
} // namespace orvan
