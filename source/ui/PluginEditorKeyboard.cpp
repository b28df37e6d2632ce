#include "PluginEditor.h"

#include "VoiceKeyMap.h"

// The window's keyboard: the update card, text editors and open overlays first,
// then the command shortcuts, the transport key and the voice audition keys.
namespace Tindrel
{
namespace
{
    bool isLetterKey (const juce::KeyPress& key, char upperCaseLetter)
    {
        return (key.getKeyCode() & ~0x20) == upperCaseLetter ||
               juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) ==
                   juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)upperCaseLetter);
    }

    float auditionVelocityFor (const juce::ModifierKeys& mods)
    {
        if (mods.isShiftDown())
            return 1.0f;
        return mods.isAltDown() ? 0.45f : 0.88f;
    }
} // namespace

void TindrelAudioProcessorEditor::flipTransport()
{
    const bool playing = !processorRef.isPlaying();
    processorRef.setPlaying (playing);
    playButton.setToggleState (playing, juce::dontSendNotification);
    playButton.setButtonText (playing ? "STOP" : "PLAY");
}

void TindrelAudioProcessorEditor::applyUndoStep (bool redoStep)
{
    if (redoStep ? processorRef.redo() : processorRef.undo())
        syncAllFromProcessor();
}

bool TindrelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The update card swallows every key; Escape closes it.
    if (updateOverlay.isVisible())
        return updateOverlay.keyPressed (key);

    // Typing a preset name or a tempo never plays voices or moves the transport.
    if (presetPill.isQuickSaveOpen() || bpmReadout.isEditing())
        return false;

    // An open overlay, the popovers first, decides about the key even when it leaves it unused.
    for (auto* overlay : std::initializer_list<juce::Component*>{ &knobLfoPopover, &exportPopover, &aboutOverlay, &presetBrowser,
                                                                  &midiMapOverlay })
        if (overlay->isVisible())
            return overlay->keyPressed (key);

    const auto mods = key.getModifiers();
    if (mods.isCommandDown())
    {
        if (isLetterKey (key, 'Z'))
        {
            applyUndoStep (mods.isShiftDown());
            return true;
        }
        if (isLetterKey (key, 'Y'))
        {
            applyUndoStep (true);
            return true;
        }
        if (isLetterKey (key, 'S'))
        {
            if (!mods.isShiftDown() && processorRef.isUserPresetActive())
                saveOverCurrentUserPreset();
            else
                openQuickSaveWithSuggestedName();
            return true;
        }
    }

    if ((key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey) &&
        !mods.isAnyModifierKeyDown())
    {
        stepPreset (key.getKeyCode() == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::spaceKey && !mods.isAnyModifierKeyDown())
    {
        flipTransport();
        return true;
    }

    if (mods.isCtrlDown() || mods.isCommandDown())
        return false;
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    const int voice = mapQwertyKeyToVoice (key.getKeyCode(), key.getTextCharacter());
    if (voice < 0)
        return false;
    // Keys of voices that are not active, and key repeats, are swallowed without a sound.
    if (voice >= processorRef.getActiveVoiceCount() || heldAuditionKeys[(size_t)voice])
        return true;

    heldAuditionKeys[(size_t)voice] = true;
    processorRef.triggerAudition (voice, auditionVelocityFor (mods));
    return true;
}

bool TindrelAudioProcessorEditor::releaseStaleAuditionKeys()
{
    bool anyReleased = false;
    for (int voice = 0; voice < kNumVoices; ++voice)
    {
        auto& held = heldAuditionKeys[(size_t)voice];
        if (held && !isVoiceKeyDown (voice))
        {
            held = false;
            anyReleased = true;
        }
    }
    return anyReleased;
}

bool TindrelAudioProcessorEditor::keyStateChanged (bool)
{
    return releaseStaleAuditionKeys();
}
} // namespace Tindrel
