#pragma once

#include "update/SoftwareUpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace Tindrel
{
// The modal update card: checks for a release, shows what is new, downloads and
// launches the verified installer or falls back to the browser. Message thread
// only; every update datum it shows is read from the manager.
class TindrelUpdateOverlay : public juce::Component, public juce::Timer
{
public:
    enum State : juce::int32
    {
        Checking = 0,
        UpToDate,
        UpdateAvailable,
        Downloading,
        InstallerLaunched,
        Error
    };

    TindrelUpdateOverlay (orvan::SoftwareUpdateManager&, bool runsAsStandalone);
    ~TindrelUpdateOverlay() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    void openAndCheck();
    void openInstallPrompt();

    void handleButtonClick (int slot);
    void beginDirectDownload();

    // Geometry from the current size; the card has no laid-out children.
    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getButtonBounds (int slot) const;
    // The three button captions of the current state; an empty one is neither drawn nor clickable.
    std::array<juce::String, 3> getButtonLabels() const;
    bool isButtonLive (int slot) const;
    juce::String getTitleText() const;
    juce::String getBodyText() const;

    // "42%  (1.5 MB / 3.0 MB)", "0%  (0.2 MB)" or "100%".
    static juce::String formatProgressLine (float progress, juce::int64 downloadedBytes, juce::int64 totalBytes);

    orvan::SoftwareUpdateManager& manager;
    bool isStandalone = false;
    juce::int32 state = Checking;
    juce::String message;
    juce::File installerFile;
    juce::int32 hoveredButton = -1;
    float animationPhase = 0.0f;

private:
    void showCard();
    void closeCard();
    void applyCheckResult (const orvan::SoftwareUpdateManager::UpdateCheckResult&);
    void applyDownloadResult (const orvan::SoftwareUpdateManager::InstallerDownloadResult&);
    // Shows a download already running and takes its report.
    void showRunningDownload();
    std::function<void (orvan::SoftwareUpdateManager::InstallerDownloadResult)> makeDownloadResultHandler();
    int findLiveButtonAt (juce::Point<float>) const;
    void paintBody (juce::Graphics&, juce::Rectangle<float> card) const;
    void drawProgressBar (juce::Graphics&, juce::Rectangle<float>, float progress) const;
    void drawButtonRow (juce::Graphics&, const juce::String& first, const juce::String& second, const juce::String& third) const;

    // Bumped by each check and download this card starts, so a superseded check's late report is dropped.
    int checkGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindrelUpdateOverlay)
};
} // namespace Tindrel
