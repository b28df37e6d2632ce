/*
 * Exercises the path from a MIDI controller to the sound and the controls: an action is a bit set
 * in one of the mapper's atomic words, and the message thread drains it. With a window open the
 * editor does that, from its timer or when a test calls drainMidiUiActions() directly; with none
 * open the processor does. Tests either set bits by hand or send controller messages through
 * processBlock, then compare the processor's state with what the buttons and knobs show. Map mode,
 * learning and the settings menu are covered as well, through the same shared mapper.
 */
#include "EditorTestSupport.h"
#include "support/OverlayTestSupport.h"

using namespace EditorTesting;

namespace
{
using EditorMidiActions = EditorFixture;

// Pairs a request with a way to observe it. Tests compare the reader's result before and after the
// request, so a row works whichever state its flag starts in.
struct ActionCase
{
    const char* name;
    // An action family is addressed by its first bit plus a zero-based offset: LfoPowerFirst with
    // 1 switches lfos[1].
    std::uint64_t bits;
    std::function<bool (TindrelAudioProcessor&)> read; // the flag the action flips
};

// Rows must flip different flags, because one test queues the whole table in a single pass. The
// voice lock row reads voice 0, so it holds only while voice 0 is the selected one. Readers take
// the processor as an argument, which lets one static table serve tests that each have their own
// fixture.
const std::vector<ActionCase>& actionCases()
{
    static const std::vector<ActionCase> cases{
        { "PlayStop", midiActionMask (MidiActionBit::PlayStop), [] (auto& p) { return p.isPlaying(); } },
        { "TempoLock", midiActionMask (MidiActionBit::TempoLock), [] (auto& p) { return p.getGlobalParams().bpmLocked; } },
        { "KeyLock", midiActionMask (MidiActionBit::KeyLock), [] (auto& p) { return p.getGlobalParams().keyLock; } },
        { "LockSelectedVoice", midiActionMask (MidiActionBit::LockSelectedVoice),
          [] (auto& p) { return p.getVoiceParams (0).locked; } },
        { "SequencerLock", midiActionMask (MidiActionBit::SequencerLock), [] (auto& p) { return p.getLockState().seq; } },
        { "Orbiter", midiActionMask (MidiActionBit::MorphOrbiter), [] (auto& p) { return p.getMasterFxParams().orbitOn; } },
        { "Sculpt", midiActionMask (MidiActionBit::SculptFilterPower), [] (auto& p) { return p.getMasterFxParams().sculptOn; } },
        { "Lfo2", midiActionMask (MidiActionBit::LfoPowerFirst, 1),
          [] (auto& p) { return p.getMasterFxParams().lfos[1].enabled; } },
        { "Slot3", midiActionMask (MidiActionBit::FxSlotPowerFirst, 3),
          [] (auto& p) { return p.getMasterFxParams().slots[3].enabled; } },
    };
    return cases;
}

TEST_F (EditorMidiActions, TimerDrainsEachToggleOnceAndResyncs)
{
    auto& mapper = processor.getMidiMapper();
    for (const auto& action : actionCases())
    {
        // Read before the request is set, since pumping the message loop is what lets the flag
        // change.
        const bool before = action.read (processor);
        mapper.pendingActions |= action.bits;
        mapper.pendingActions |= action.bits; // twice between two ticks is still one press
        EXPECT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; })) << action.name;
        // Also catches a double run: a flag that went false, true, false would equal its old value
        // and fail here.
        EXPECT_NE (action.read (processor), before) << action.name;
    }
    EXPECT_TRUE (namedButton ("BpmLock").getToggleState() == processor.getGlobalParams().bpmLocked);
    // The table flipped voice 0's lock once, so this expects the voice to start unlocked.
    EXPECT_TRUE (namedButton ("VoiceLock").getToggleState());
}

TEST_F (EditorMidiActions, ActionsQueuedWhileNoWindowIsOpenRunThroughTheProcessor)
{
    // Closes the editor, so no window timer is left to drain the requests and the processor has to
    // do it.
    window.reset();
    auto& mapper = processor.getMidiMapper();
    std::vector<bool> before;
    // All flags are recorded before anything is queued, because the requests below share one word
    // and may run in the same drain.
    for (const auto& action : actionCases())
        before.push_back (action.read (processor));
    // A copy of voice 2, which neither the table's readers nor the mute request below concern,
    // kept to show later that MutateAll changed it.
    const auto voices = processor.getVoiceParams (2);
    const int program = processor.getCurrentProgram();
    for (const auto& action : actionCases())
        mapper.pendingActions |= action.bits;
    // Lane actions have one word per action set, with bit n standing for voice n, so 1u << 1 mutes
    // voice 1.
    mapper.pendingLaneActions[(size_t)MidiLaneActionSet::Mute] |= 1u << 1;

    // Waits on the main word alone; the lane word is expected to be empty by then too, as checked
    // below.
    ASSERT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    for (size_t i = 0; i < actionCases().size(); ++i)
        EXPECT_NE (actionCases()[i].read (processor), before[i]) << actionCases()[i].name;
    EXPECT_TRUE (processor.getVoiceParams (1).muted);
    EXPECT_EQ (mapper.pendingLaneActions[(size_t)MidiLaneActionSet::Mute].load(), 0u);

    // Queued separately, after the flags were compared, so that mutated parameters can't blur
    // those results.
    mapper.pendingActions |= midiActionMask (MidiActionBit::MutateAll);
    ASSERT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    EXPECT_NE (processor.getVoiceParams (2), voices);

    // Preset stepping and bank choice, which a window does through its own controls.
    mapper.pendingActions |= midiActionMask (MidiActionBit::NextPreset) | midiActionMask (MidiActionBit::BankSelectFirst, 3);
    // Both requests sit in one word, so this also shows that stepping to the next preset doesn't
    // undo the choice of bank 3.
    ASSERT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    EXPECT_EQ (processor.getCurrentProgram(), program + 1);
    EXPECT_EQ (processor.getGlobalParams().editPattern, 3);
    // Two presses before a drain merge into one bit, so the program goes from program + 1 back to
    // program, one step.
    mapper.pendingActions |= midiActionMask (MidiActionBit::PreviousPreset);
    mapper.pendingActions |= midiActionMask (MidiActionBit::PreviousPreset);
    ASSERT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    EXPECT_EQ (processor.getCurrentProgram(), program);

    // An open window takes them over, with its own refresh.
    openEditor();
    // Read afresh, because the table's TempoLock row has already flipped this flag once.
    const bool tempoLocked = processor.getGlobalParams().bpmLocked;
    mapper.pendingActions |= midiActionMask (MidiActionBit::TempoLock);
    ASSERT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    EXPECT_NE (processor.getGlobalParams().bpmLocked, tempoLocked);
    EXPECT_EQ (namedButton ("BpmLock").getToggleState(), processor.getGlobalParams().bpmLocked);
}

TEST_F (EditorMidiActions, SwitchingAnEmptySlotOnGivesItTheFirstEffect)
{
    auto slot = processor.getMasterFxParams().slots[0];
    // Type 0 is the empty slot. Both fields are set explicitly so the test doesn't depend on what
    // the session loads into slot 0.
    slot.type = 0;
    slot.enabled = false;
    processor.setFxSlotParams (0, slot);

    const auto bit = midiActionMask (MidiActionBit::FxSlotPowerFirst, 0);
    processor.getMidiMapper().pendingActions |= bit;
    // Calling the drain directly handles the request before the next line, with no wait for a
    // timer tick.
    editor->drainMidiUiActions();
    EXPECT_TRUE (processor.getMasterFxParams().slots[0].enabled);
    EXPECT_EQ (processor.getMasterFxParams().slots[0].type, 1);

    // The second press switches the slot off but keeps type 1, so powering down doesn't empty it
    // again.
    processor.getMidiMapper().pendingActions |= bit;
    editor->drainMidiUiActions();
    EXPECT_FALSE (processor.getMasterFxParams().slots[0].enabled);
    EXPECT_EQ (processor.getMasterFxParams().slots[0].type, 1);
}

TEST_F (EditorMidiActions, BankSelectFillAndWorkspaceActions)
{
    auto& mapper = processor.getMidiMapper();
    mapper.pendingActions |= midiActionMask (MidiActionBit::BankSelectFirst, 2);
    editor->drainMidiUiActions();
    ASSERT_EQ (processor.getGlobalParams().editPattern, 2);

    // Copies of all banks, taken after bank 2 was selected and before the fill, so differences can
    // be put down to the fill alone.
    std::array<PatternBank, kNumBanks> before;
    for (int b = 0; b < kNumBanks; ++b)
        before[(size_t)b] = processor.getPatternBank (b);
    mapper.pendingActions |= midiActionMask (MidiActionBit::FillVariations);
    editor->drainMidiUiActions();
    EXPECT_EQ (processor.getPatternBank (2), before[2]); // the edited bank is the source
    EXPECT_NE (processor.getPatternBank (0), before[0]);
    EXPECT_NE (processor.getPatternBank (3), before[3]);

    mapper.pendingActions |= midiActionMask (MidiActionBit::ToggleWorkspace);
    editor->drainMidiUiActions();
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::MasterFx);
}

TEST_F (EditorMidiActions, BankSelectWhilePlayingStaysOnTheChosenBank)
{
    // A locked chain plays the chosen bank; a walking one keeps playing its own,
    // so choosing another turns FOLLOW off, as the bank key does.
    for (const auto chain : { PatternChainMode::Forward, PatternChainMode::Lock })
    {
        SCOPED_TRACE (static_cast<int> (chain));
        auto& matrix = editor->getStepMatrix();
        // The Forward pass ends with follow turned off, so the Lock pass has to switch it back on.
        // Otherwise its final check, that follow is still on, would fail for the wrong reason.
        if (!matrix.followPlayingBank)
            matrix.flipFollowPlayingBank();
        auto globals = processor.getGlobalParams();
        globals.chainMode = static_cast<int> (chain);
        // Both passes start on bank 0, which makes 0 the expected playing bank for a chain that
        // ignores the choice.
        globals.editPattern = 0;
        processor.setGlobalParams (globals);
        processor.setPlaying (true);
        // One block starts playback on bank 0 and the message loop lets the editor catch up, so
        // the bank request arrives while the pattern is already running.
        runBlocks (1);
        runMessageLoop();

        auto& mapper = processor.getMidiMapper();
        mapper.pendingActions |= midiActionMask (MidiActionBit::BankSelectFirst, 2);
        EXPECT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
        // The playing bank is reported from the audio side, so another block must run before
        // telemetry can show the effect of the request.
        runBlocks (1);
        runMessageLoop();
        EXPECT_EQ (processor.getGlobalParams().editPattern, 2);
        // After choosing bank 2, Lock reports 2, while Forward still reports 0 because it keeps
        // its own place in the chain.
        EXPECT_EQ (processor.getVisualTelemetry().playingBank, chain == PatternChainMode::Lock ? 2 : 0);
        EXPECT_EQ (matrix.followPlayingBank, chain == PatternChainMode::Lock);
        processor.setPlaying (false);
        runBlocks (1);
    }
}

TEST_F (EditorMidiActions, AutoFollowActionFlipsFollowAndItsKeyWithoutChoosingABank)
{
    auto& matrix = editor->getStepMatrix();
    ASSERT_TRUE (matrix.followPlayingBank);
    auto& mapper = processor.getMidiMapper();
    const auto follow = midiActionMask (MidiActionBit::AutoFollowBanks);
    const int edited = processor.getGlobalParams().editPattern;
    // Picks a bank other than the edited one: edited bank 0 gives 2. The modulo keeps the index in
    // range when the edited bank is near the end.
    const int playing = (edited + 2) % kNumBanks;

    mapper.pendingActions |= follow;
    EXPECT_TRUE (pumpUntil ([&] { return mapper.pendingActions.load() == 0; }));
    EXPECT_FALSE (matrix.followPlayingBank);
    EXPECT_FALSE (matrix.followButton.getToggleState());
    EXPECT_EQ (processor.getGlobalParams().editPattern, edited);

    // Following is off: another playing bank no longer moves the edited bank.
    processor.setPlaying (true);
    // An altered copy is handed to the matrix, so the test can claim that another bank is playing
    // without running audio until the chain gets there.
    auto telemetry = processor.getVisualTelemetry();
    telemetry.playingBank = playing;
    matrix.updateTelemetry (telemetry);
    EXPECT_EQ (processor.getGlobalParams().editPattern, edited);

    mapper.pendingActions |= follow;
    editor->drainMidiUiActions();
    EXPECT_TRUE (matrix.followPlayingBank);
    EXPECT_TRUE (matrix.followButton.getToggleState());
    // The same telemetry that was ignored above now moves the edited bank, so follow is the only
    // thing that made the difference.
    matrix.updateTelemetry (telemetry);
    EXPECT_EQ (processor.getGlobalParams().editPattern, playing);
    processor.setPlaying (false);
}

TEST_F (EditorMidiActions, LaneActionsReachInactiveVoiceSlotsToo)
{
    auto globals = processor.getGlobalParams();
    // Six active voices occupy slots 0 to 5, which leaves slot 8, muted below, outside the active
    // range.
    globals.activeVoiceCount = 6;
    processor.setGlobalParams (globals);

    auto& mapper = processor.getMidiMapper();
    mapper.pendingLaneActions[(size_t)MidiLaneActionSet::Mute] |= 1u << 8;
    mapper.pendingLaneActions[(size_t)MidiLaneActionSet::Solo] |= 1u << 2;
    editor->drainMidiUiActions();
    EXPECT_TRUE (processor.getVoiceParams (8).muted);
    EXPECT_TRUE (processor.getVoiceParams (2).soloed);
    // Bit 2 was set in the Solo word alone, so a mute here would mean the two sets had been mixed
    // up.
    EXPECT_FALSE (processor.getVoiceParams (2).muted);
}

TEST_F (EditorMidiActions, MappedValueChangeRefreshesTheControls)
{
    auto voice = processor.getVoiceParams (0);
    // Written straight to the processor, past the slider. The MappedValueChanged request is what
    // tells the editor to read it again.
    voice.tone = 0.12f;
    processor.setVoiceParams (0, voice);
    processor.getMidiMapper().pendingActions |= midiActionMask (MidiActionBit::MappedValueChanged);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (knob ("TONE").slider.getValue() - 0.12) < 1e-3; }));
}

TEST_F (EditorMidiActions, KnobLearnArmsItsTargetAndMapModeOffClearsIt)
{
    auto& mapper = processor.getMidiMapper();
    // Asking to learn also enters map mode, so the user needn't press MIDI MAP first.
    knob ("TONE").onMidiLearnRequested();
    EXPECT_TRUE (mapper.mapMode.load());
    EXPECT_TRUE (mapper.isLearnArmed());
    EXPECT_EQ (mapper.getLearnTarget(), makeMidiTarget (MidiTargetKind::VoiceKnob, kVoiceKnobTone));
    EXPECT_TRUE (textButton ("MIDI MAP").getToggleState());
    EXPECT_TRUE (editor->getMidiMapOverlay().isVisible());

    // A new request replaces the armed target; there is one learn target at a time.
    knob ("OUTPUT").onMidiLearnRequested();
    EXPECT_EQ (mapper.getLearnTarget(), makeMidiTarget (MidiTargetKind::GlobalKnob, 5));

    textButton ("MIDI MAP").triggerClick(); // the button flips itself off
    // triggerClick() posts its click as a message, so the loop has to run before the button's
    // effect can be seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (mapper.mapMode.load());
    EXPECT_FALSE (mapper.isLearnArmed());
    // Leaving map mode drops the selection as well as the armed learn; a default-constructed
    // MidiTarget means none.
    EXPECT_EQ (mapper.getSelectedTarget(), MidiTarget{});
    EXPECT_FALSE (editor->getMidiMapOverlay().isVisible());
}

TEST_F (EditorMidiActions, AWindowReopenedInMapModeShowsMapMode)
{
    auto& mapper = processor.getMidiMapper();
    knob ("TONE").onMidiLearnRequested();
    // Map mode lives in the mapper, which belongs to the processor, so it outlasts the window. The
    // new editor has to take its button and overlay state from there.
    window.reset();
    openEditor();

    ASSERT_TRUE (mapper.mapMode.load());
    EXPECT_TRUE (textButton ("MIDI MAP").getToggleState());
    EXPECT_TRUE (editor->getMidiMapOverlay().isVisible());
    EXPECT_TRUE (editor->getMidiMapOverlay().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (mapper.mapMode.load());
    EXPECT_FALSE (mapper.isLearnArmed());
    EXPECT_FALSE (textButton ("MIDI MAP").getToggleState());
}

// The learned mapping from a controller message, as the audio block would learn it.
void learnController (EditorFixture& fixture, const MidiTarget& target)
{
    // Arming must come before the block, because the controller message is bound while
    // processBlock handles it.
    fixture.processor.getMidiMapper().armLearn (target);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 64), 0);
    fixture.processor.processBlock (fixture.buffer, midi);
}

// Delivers one message on channel 1 at the start of a block. The block has run by the time this
// returns, so a learned mapping or a changed value can be checked at once, while the controls
// follow on the message thread.
void sendController (EditorFixture& fixture, int controller, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
    fixture.processor.processBlock (fixture.buffer, midi);
}

TEST_F (EditorMidiActions, ClickingAnOutlineLearnsTheNextControllerAndTheOverlayEditsTheMapping)
{
    auto& mapper = processor.getMidiMapper();
    auto& overlay = editor->getMidiMapOverlay();
    textButton ("MIDI MAP").triggerClick();
    runMessageLoop();

    const auto tone = makeMidiTarget (MidiTargetKind::VoiceKnob, kVoiceKnobTone);
    // Kept in a named variable because the iterator found below points into it.
    const auto items = overlay.targetProvider();
    const auto item = std::find_if (items.begin(), items.end(), [&] (const auto& i) { return i.target == tone; });
    ASSERT_NE (item, items.end());
    overlay.mouseDown (TindrelTest::mouseEventAt (overlay, item->bounds.getCentre()));
    EXPECT_TRUE (mapper.isLearnArmed());
    EXPECT_EQ (mapper.getLearnTarget(), tone);

    sendController (*this, 74, 10);
    const auto entry = mapper.findEntryFor (tone);
    ASSERT_TRUE (entry.has_value());
    EXPECT_EQ (entry->num, 74);
    // Learning ends after one message, so the next one moves the knob instead of binding again.
    EXPECT_FALSE (mapper.isLearnArmed());

    // The learned controller now drives the knob, and the timer shows it.
    sendController (*this, 74, 127);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (knob ("TONE").slider.getValue() - 1.0) < 1e-3; }));

    overlay.handleMenuResult (MidiMapOverlay::invertItem, tone);
    EXPECT_TRUE (mapper.findEntryFor (tone)->inv);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey))); // the clicked control stays selected
    EXPECT_FALSE (mapper.findEntryFor (tone).has_value());

    // Escape leaves map mode and the MIDI MAP button follows.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (mapper.mapMode.load());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (textButton ("MIDI MAP").getToggleState());
}

TEST_F (EditorMidiActions, MappedVoiceKnobsDriveTheVoiceTheInspectorShows)
{
    learnController (*this, makeMidiTarget (MidiTargetKind::VoiceKnob, kVoiceKnobLevel));
    auto& mapper = processor.getMidiMapper();
    // Three ways in which the selection can leave voice 7. The lambdas capture by reference, so
    // they act on the mapper and the fixture's current editor when called.
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        { "next preset", [&] { mapper.pendingActions |= midiActionMask (MidiActionBit::NextPreset); } },
        { "fewer voices",
          [&]
          {
              auto globals = processor.getGlobalParams();
              // Leaves voices 0 to 2, so voice 7 can't stay selected.
              globals.activeVoiceCount = 3;
              processor.setGlobalParams (globals);
              mapper.pendingActions |= midiActionMask (MidiActionBit::MappedValueChanged);
          } },
        { "reopened editor", [&] { openEditor(); } },
    };
    for (const auto& [name, moveSelection] : moves)
    {
        auto globals = processor.getGlobalParams();
        // Undoes the reduced count of the "fewer voices" move, so that voice 7 can be selected
        // again in the next pass.
        globals.activeVoiceCount = kNumVoices;
        processor.setGlobalParams (globals);
        editor->getSoundField().onVoiceSelected (7);
        moveSelection();
        editor->drainMidiUiActions();
        ASSERT_NE (editor->getSelectedVoiceIndex(), 7) << name;

        const int shown = editor->getSelectedVoiceIndex();
        auto voice = processor.getVoiceParams (shown);
        // Starts away from the maximum, so the jump from 0.3 to 1.0 shows that the controller
        // reached the voice now shown, not voice 7.
        voice.level = 0.3f;
        processor.setVoiceParams (shown, voice);
        sendController (*this, 21, 127);
        EXPECT_FLOAT_EQ (processor.getVoiceParams (shown).level, 1.0f) << name;
    }
}

std::vector<juce::String> menuCaptions (const juce::PopupMenu& menu)
{
    std::vector<juce::String> captions;
    // The second argument makes the iterator descend into submenus, so captions at any depth are
    // collected.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        captions.push_back (it.getItem().text);
    return captions;
}

// Matching the start lets a test leave out the count: "Clear All Knob LFOs" also finds "Clear All
// Knob LFOs (1)". An empty list gives false.
bool hasCaptionStartingWith (const std::vector<juce::String>& captions, const juce::String& start)
{
    return std::any_of (captions.begin(), captions.end(), [&] (const juce::String& c) { return c.startsWith (start); });
}

TEST_F (EditorMidiActions, SettingsMenuOffersClearingOnlyWhatExists)
{
    processor.clearAllKnobLfos(); // the default session modulates some knobs
    auto captions = menuCaptions (editor->buildSettingsMenu());
    EXPECT_FALSE (hasCaptionStartingWith (captions, "Clear All MIDI Mappings"));
    EXPECT_FALSE (hasCaptionStartingWith (captions, "Clear All Knob LFOs"));
    EXPECT_FALSE (hasCaptionStartingWith (captions, "Audio & MIDI Settings"));
    EXPECT_FALSE (hasCaptionStartingWith (captions, "Relaunch Tindrel"));

    learnController (*this, makeMidiTarget (MidiTargetKind::GlobalKnob, 0));
    KnobLfoConfig lfo;
    lfo.enabled = true;
    processor.setKnobLfoConfig (3, lfo);
    // The menu is built anew because its captions, counts included, are fixed when it is built.
    captions = menuCaptions (editor->buildSettingsMenu());
    EXPECT_TRUE (hasCaptionStartingWith (captions, "Clear All MIDI Mappings (1)"));
    EXPECT_TRUE (hasCaptionStartingWith (captions, "Clear All Knob LFOs (1)"));

    editor->handleSettingsMenuResult (25);
    EXPECT_EQ (processor.getMidiMapper().countActiveEntries(), 0);
    editor->handleSettingsMenuResult (32);
    EXPECT_EQ (processor.getActiveKnobLfoCount(), 0);
}

TEST_F (EditorMidiActions, SettingsMenuCommandsReachTheProcessor)
{
    // The two export ids used here are 100 plus the number of bars: 104 gives 4 and 101 gives 1.
    editor->handleSettingsMenuResult (104);
    EXPECT_EQ (processor.getExportBars(), 4);
    editor->handleSettingsMenuResult (101);
    EXPECT_EQ (processor.getExportBars(), 1);

    const bool wasLocked = processor.getGlobalParams().bpmLocked;
    editor->handleSettingsMenuResult (20);
    EXPECT_NE (processor.getGlobalParams().bpmLocked, wasLocked);
    EXPECT_EQ (namedButton ("BpmLock").getToggleState(), !wasLocked);

    const bool autoCheck = processor.getUpdateManager().autoCheckUpdates.load();
    editor->handleSettingsMenuResult (52);
    EXPECT_NE (processor.getUpdateManager().autoCheckUpdates.load(), autoCheck);
    // A second toggle puts the update setting back as it was found.
    editor->handleSettingsMenuResult (52);

    knob ("LEVEL").onLockToggled (true);
    editor->handleSettingsMenuResult (26);
    EXPECT_FALSE (processor.getLockState().vK[0][7]);

    editor->handleSettingsMenuResult (18); // nothing to undo: no change, no crash
    // JUCE reports 0 when a menu is dismissed without a choice, so this id has to be accepted
    // quietly.
    editor->handleSettingsMenuResult (0);

    auto voice = processor.getVoiceParams (0);
    // A marker value the default session is expected not to use, so a changed decay proves the
    // reset. The knob is then compared with the processor to show that the controls were refreshed
    // too.
    voice.decay = 0.02f;
    processor.setVoiceParams (0, voice);
    editor->handleSettingsMenuResult (23); // back to the default session
    EXPECT_NE (processor.getVoiceParams (0).decay, 0.02f);
    EXPECT_NEAR (knob ("DECAY").slider.getValue(), processor.getVoiceParams (0).decay, 1e-3);
}
} // namespace
