#include "PluginEditor.h"

// The two cards laid over the whole editor: the about and shortcuts card, opened
// from the settings menu, and the update card, opened from the menu and from the
// header's update badge.
namespace Tindrel
{
void TindrelAudioProcessorEditor::configureAboutCard()
{
    aboutOverlay.onClose = [this] { grabKeyboardFocus(); };
    addChildComponent (aboutOverlay);
}

void TindrelAudioProcessorEditor::configureUpdateCard()
{
    // The badge shows only while an update is known or downloading; a stale click does nothing.
    statusBadgeButton.onClick = [this]
    {
        const auto& updates = processorRef.getUpdateManager();
        if (updates.updateAvailable.load() || updates.downloadInProgress.load())
            updateOverlay.openInstallPrompt();
    };
    // Above everything: the card swallows the keyboard while it shows.
    addChildComponent (updateOverlay);
}
} // namespace Tindrel
