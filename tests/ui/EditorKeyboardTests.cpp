/*
 * Sends key presses straight to the editor and checks who gets them: the voice keys, the
 * transport, the undo history, a text field or an open overlay. A true result means the key was
 * consumed, false that it is passed on, and both are checked because a key can be consumed without
 * any effect. Sound is judged by running one audio block and reading the velocity last stored for
 * each voice. Those velocities persist between blocks, so a test can show at its end that a voice
 * was never hit.
 */
#include "EditorTestSupport.h"

#include "ui/VoiceKeyMap.h"
#include "ui/header/BpmReadout.h"
#include "ui/header/PresetPillButton.h"

using namespace EditorTesting;

namespace
{
using EditorKeys = EditorFixture;

// Uses the same upper-case character as key code and as text, also when no Shift is given.
juce::KeyPress letter (char upperCase, int modifiers = 0)
{
    return juce::KeyPress (upperCase, juce::ModifierKeys (modifiers), (juce::juce_wchar)upperCase);
}

// Plays the pending auditions and reads the velocity each voice was hit with.
std::array<float, kNumVoices> auditionedVelocities (EditorFixture& fixture)
{
    // A key press only queues the hit; one processed block is needed before the velocity shows up
    // in the telemetry.
    fixture.runBlocks (1);
    return fixture.processor.getVisualTelemetry().lastVelocity;
}

TEST (VoiceKeyMap, MapsTheHomeRowInBothCasesAndNothingElse)
{
    // Either the key code or the typed character is enough, so some rows leave one of them at 0.
    // Keys that belong to no voice give -1.
    const std::vector<std::tuple<int, juce::juce_wchar, int>> cases{
        { 'A', 'a', 0 },  { 'a', 0, 0 },    { 0, 'S', 1 },
        { 'L', 'l', 8 },  { ';', ';', 9 },  { 0, ':', 9 },
        { 'Q', 'q', -1 }, { '1', '1', -1 }, { juce::KeyPress::spaceKey, ' ', -1 },
    };
    for (const auto& [code, text, voice] : cases)
        EXPECT_EQ (mapQwertyKeyToVoice (code, text), voice) << code << " " << (int)text;
}

TEST_F (EditorKeys, SpaceTogglesTheInternalTransport)
{
    ASSERT_FALSE (processor.isPlaying());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (processor.isPlaying());
    // The button is looked up by its text, so finding STOP here and PLAY below also proves that
    // the label follows the transport.
    EXPECT_EQ (textButton ("STOP").getToggleState(), true);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (processor.isPlaying());
    EXPECT_FALSE (textButton ("PLAY").getToggleState());
}

TEST_F (EditorKeys, AuditionKeysPlayTheirVoiceOnceWithTheModifiersVelocity)
{
    EXPECT_TRUE (editor->keyPressed (letter ('S')));
    EXPECT_FLOAT_EQ (auditionedVelocities (*this)[1], 0.88f);

    // Still held (the key was never let go): a repeat is swallowed without a sound.
    EXPECT_TRUE (editor->keyPressed (letter ('S', juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (editor->keyStateChanged (false)); // no key is really down: released
    EXPECT_TRUE (editor->keyPressed (letter ('D', juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (editor->keyPressed (letter ('F', juce::ModifierKeys::altModifier)));
    const auto velocities = auditionedVelocities (*this);
    // Voice 1 still shows 0.88 from the first press. Had the repeat with Shift played, it would
    // read 1.0 like voice 2.
    EXPECT_FLOAT_EQ (velocities[1], 0.88f);
    EXPECT_FLOAT_EQ (velocities[2], 1.0f);
    EXPECT_FLOAT_EQ (velocities[3], 0.45f);
}

TEST_F (EditorKeys, KeysOfInactiveVoicesAreSwallowedSilently)
{
    auto globals = processor.getGlobalParams();
    // Leaves voices 0 to 5 active, so the semicolon key, which stands for voice 9, points past the
    // end.
    globals.activeVoiceCount = 6;
    processor.setGlobalParams (globals);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (';', {}, ';')));
    EXPECT_FLOAT_EQ (auditionedVelocities (*this)[9], 0.0f);
    // Q belongs to no voice at all, so it is passed on, unlike the key of an inactive voice.
    EXPECT_FALSE (editor->keyPressed (letter ('Q')));
}

TEST_F (EditorKeys, UndoAndRedoKeysStepTheHistoryAndResync)
{
    const auto before = processor.getVoiceParams (0);
    processor.mutateAll();
    ASSERT_TRUE (processor.canUndo());

    EXPECT_TRUE (editor->keyPressed (letter ('Z', juce::ModifierKeys::commandModifier)));
    EXPECT_EQ (processor.getVoiceParams (0), before);
    // The knob already shows the old value though no message loop has run, so the undo key itself
    // updates the controls. The tolerance allows for rounding in the slider.
    EXPECT_NEAR (knob ("MATERIAL").slider.getValue(), before.material, 1e-3);

    EXPECT_TRUE (editor->keyPressed (letter ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier)));
    EXPECT_NE (processor.getVoiceParams (0), before);
    // A second undo sets up the other redo shortcut, so both are tried from the same state.
    EXPECT_TRUE (editor->keyPressed (letter ('Z', juce::ModifierKeys::commandModifier)));
    EXPECT_TRUE (editor->keyPressed (letter ('Y', juce::ModifierKeys::commandModifier)));
    EXPECT_NE (processor.getVoiceParams (0), before);
    EXPECT_TRUE (editor->keyPressed (letter ('Y', juce::ModifierKeys::commandModifier))); // empty redo stack: nothing
}

TEST_F (EditorKeys, SaveKeyOpensTheQuickSaveEditorAndTypingThereNeverPlays)
{
    auto& pill = widget<PresetPillButton>();
    EXPECT_TRUE (editor->keyPressed (letter ('S', juce::ModifierKeys::commandModifier)));
    ASSERT_TRUE (pill.isQuickSaveOpen());
    EXPECT_EQ (pill.nameEditor.getText(), processor.suggestNextMutationName());

    // While a name is being typed the editor declines letters and space, which leaves them to the
    // text field.
    EXPECT_FALSE (editor->keyPressed (letter ('A')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (processor.isPlaying());
    EXPECT_FLOAT_EQ (auditionedVelocities (*this)[0], 0.0f);

    // The text is set silently and the Return handler called directly, so no real keyboard focus
    // is needed.
    pill.nameEditor.setText ("My Kit", juce::dontSendNotification);
    pill.nameEditor.onReturnKey();
    EXPECT_FALSE (pill.isQuickSaveOpen());
    EXPECT_TRUE (processor.isUserPresetActive());
    // The saved name may differ from the typed one, so the pill is compared with what the
    // processor reports.
    EXPECT_EQ (pill.displayName, processor.getCurrentPresetDisplayName());
    EXPECT_TRUE (pill.savedFlashActive);

    // Over a user preset Cmd+S saves in place; Cmd+Shift+S still asks for a new name.
    EXPECT_TRUE (editor->keyPressed (letter ('S', juce::ModifierKeys::commandModifier)));
    EXPECT_FALSE (pill.isQuickSaveOpen());
    EXPECT_TRUE (editor->keyPressed (letter ('S', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (pill.isQuickSaveOpen());
    pill.nameEditor.onEscapeKey();
    EXPECT_FALSE (pill.isQuickSaveOpen());
}

TEST_F (EditorKeys, TempoDigitsTakeTheKeyboardWhileTyped)
{
    auto& readout = widget<BpmReadout>();
    // Ending the edit without typing is enough to give the space key back to the transport.
    readout.beginEdit();
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    readout.commitEdit();
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (EditorKeys, AnOpenOverlayTakesTheKeysFirstAndEscapeClosesIt)
{
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // The update card has to close on Escape even with Shift and Cmd held, so its row uses this
    // variant.
    const juce::KeyPress escapeWithModifiers (juce::KeyPress::escapeKey,
                                              juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier, 0);
    struct Case
    {
        const char* name;
        juce::Component& overlay;
        std::function<void()> open;
        bool usesSpaceAndLetters; // the update card swallows them, the browser plays and searches with them
        bool spacePlays;
        juce::KeyPress closingKey;
    };
    // The browser has to stay last. Space starts playback there and nothing stops it afterwards,
    // while the rows before it expect a stopped transport.
    const std::vector<Case> cases{
        { "update card", editor->getUpdateOverlay(), [&] { editor->getUpdateOverlay().openInstallPrompt(); }, true, false,
          escapeWithModifiers },
        { "knob-LFO popover", editor->getKnobLfoPopover(), [&] { knob ("DECAY").onLfoRequested (knob ("DECAY")); }, false, false,
          escape },
        { "export popover", editor->getExportPopover(), [&] { textButton ("EXPORT").triggerClick(); }, false, false, escape },
        { "about card", editor->getAboutOverlay(), [&] { editor->handleSettingsMenuResult (41); }, false, false, escape },
        { "MIDI map overlay", editor->getMidiMapOverlay(), [&] { editor->toggleMidiMapMode (true); }, false, false, escape },
        { "preset browser", editor->getPresetBrowser(), [&] { editor->getPresetBrowser().open(); }, true, true, escape },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        // The export row opens through a posted click, so the loop has to run before visibility is
        // checked; the others do not mind.
        runMessageLoop();
        ASSERT_TRUE (c.overlay.isVisible());

        // The editor's own voice keys and transport key never run under an overlay.
        EXPECT_EQ (editor->keyPressed (letter ('A')), c.usesSpaceAndLetters);
        // Velocities persist, so a hit on voice 0 leaking through one overlay would also fail in
        // the rows after it.
        EXPECT_FLOAT_EQ (auditionedVelocities (*this)[0], 0.0f);
        EXPECT_EQ (editor->keyPressed (space), c.usesSpaceAndLetters);
        EXPECT_EQ (processor.isPlaying(), c.spacePlays);

        EXPECT_TRUE (editor->keyPressed (c.closingKey));
        EXPECT_FALSE (c.overlay.isVisible());
    }
}

TEST_F (EditorKeys, ThePopoverGetsTheKeyBeforeTheBrowserUnderIt)
{
    auto& browser = editor->getPresetBrowser();
    auto& popover = editor->getKnobLfoPopover();
    // The browser is opened first and the popover over it, so the first Escape must close the
    // popover alone and the second the browser.
    browser.open();
    knob ("SIGNAL").onLfoRequested (knob ("SIGNAL"));
    ASSERT_TRUE (browser.isVisible() && popover.isVisible());

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser.isVisible());
}
} // namespace
