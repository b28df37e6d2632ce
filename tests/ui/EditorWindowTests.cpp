/*
 * Drives the real editor window against a real processor and checks that the two agree in both
 * directions. Some tests operate a control and read the session back; others change the session
 * and wait for the editor's timer to show it, pumping the message loop because nothing on the
 * timer happens without it. Session replacements get special attention, since selection, open
 * popovers and displayed values must all follow. Others pin the layout in pixels, the LFO
 * indicators and the recording and update displays. The last test leaves the fixture aside and
 * opens editors while another thread renders audio.
 */
#include "EditorTestSupport.h"
#include "ui/panels/FxSlotCard.h"

#include "ui/header/BpmReadout.h"
#include "ui/header/PresetPillButton.h"
#include "ui/header/RecordButton.h"

#include <atomic>
#include <thread>

using namespace EditorTesting;

namespace
{
using EditorWindow = EditorFixture;

TEST_F (EditorWindow, OpensAtItsFixedSizeOnKitAndGrooveWithTheSessionShown)
{
    EXPECT_EQ (editor->getWidth(), 1240);
    EXPECT_EQ (editor->getHeight(), 800);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits a host or user can resize between; the default 1240 x 800 lies inside them.
    EXPECT_EQ (constrainer->getMinimumWidth(), 1160);
    EXPECT_EQ (constrainer->getMinimumHeight(), 740);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1600);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1040);
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::KitGroove);

    const auto globals = processor.getGlobalParams();
    const auto voice = processor.getVoiceParams (0);
    EXPECT_EQ (widget<BpmReadout>().bpm, juce::roundToInt (globals.bpm));
    // Combo box ids are the stored index plus one, because JUCE reserves id 0 for "nothing
    // selected". Speed 2, for example, shows as id 3.
    EXPECT_EQ (comboBox ("1/2x").getSelectedId(), globals.speed + 1);
    EXPECT_EQ (comboBox ("MASS").getSelectedId(), voice.role + 1);
    EXPECT_NEAR (knob ("MATERIAL").slider.getValue(), voice.material, 1e-3);
    EXPECT_NEAR (knob ("OUTPUT").slider.getValue(), processor.getMasterFxParams().masterGain, 1e-3);
    EXPECT_EQ (widget<PresetPillButton>().displayName, processor.getCurrentPresetDisplayName());
}

TEST_F (EditorWindow, ShowsTooltipsInsideItsWindowAboveTheOverlays)
{
    auto* tips = findChild<juce::TooltipWindow> (*editor);
    ASSERT_NE (tips, nullptr);
    auto& mutate = textButton ("MUTATE");
    // Displays the tip directly, so the test needs neither a real mouse nor the hover delay.
    tips->displayTip (mutate.getScreenBounds().getCentre(), mutate.getTooltip());
    EXPECT_TRUE (tips->isVisible());
    // As a child of the editor the tip is confined to the window and is not a separate desktop
    // window.
    EXPECT_EQ (tips->getParentComponent(), editor);
    EXPECT_TRUE (editor->getLocalBounds().contains (tips->getBounds()));

    editor->getPresetBrowser().open();
    // Children with a higher index are painted later and so lie in front. The browser is opened
    // first because opening an overlay could change the order.
    EXPECT_GT (editor->getIndexOfChildComponent (tips), editor->getIndexOfChildComponent (&editor->getPresetBrowser()));
}

// Pins positions in pixels for the 1240 x 800 window. A deliberate layout change has to update
// these numbers.
TEST_F (EditorWindow, LaysOutTheDefaultWindowAsDesigned)
{
    EXPECT_EQ (knob ("MATERIAL").getBounds(), juce::Rectangle<int> (625, 148, 147, 80));
    // LEVEL stands in the fourth column of 147 pixels, at 625 + 441 = 1066, one row of 80 below
    // MATERIAL.
    EXPECT_EQ (knob ("LEVEL").getBounds(), juce::Rectangle<int> (625 + 3 * 147, 228, 147, 80));
    EXPECT_EQ (knob ("SIGNAL").getBounds(), juce::Rectangle<int> (623, 330, 95, 74));
    EXPECT_EQ (widget<PresetPillButton>().getBounds(), juce::Rectangle<int> (606, 20, 334, 28));
    EXPECT_EQ (textButton (">").getBounds(), juce::Rectangle<int> (942, 20, 24, 28));
    EXPECT_EQ (textButton ("MUTATE").getX(), 974);

    editor->setSize (1160, 740);
    // The window became 80 pixels narrower and the preset pill gives up all of them: 334 - 80 =
    // 254.
    EXPECT_EQ (widget<PresetPillButton>().getWidth(), 254);
}

TEST_F (EditorWindow, TimerPicksUpSessionChangesMadeElsewhere)
{
    auto globals = processor.getGlobalParams();
    globals.bpm = 141.0f;
    globals.speed = 3;
    processor.setGlobalParams (globals); // marks the session modified, which the timer watches

    EXPECT_TRUE (pumpUntil ([&] { return widget<BpmReadout>().bpm == 141; }));
    // Speed 3 is shown as id 4. The wait above watched the tempo alone, so these checks also show
    // that the other controls were refreshed with it.
    EXPECT_EQ (comboBox ("1/2x").getSelectedId(), 4);
    EXPECT_TRUE (widget<PresetPillButton>().isModified);
}

TEST_F (EditorWindow, HostRestoresAndProgramChangesReSyncTheWholeWindow)
{
    // Neither host path marks the session modified, so only the replacement itself can tell the window.
    TindrelAudioProcessor source;
    // A second processor serves to produce a saved state with three voices, 97 BPM and a
    // recognisable MATERIAL on its last voice, index 2.
    auto globals = source.getGlobalParams();
    globals.activeVoiceCount = 3;
    globals.bpm = 97.0f;
    source.setGlobalParams (globals);
    auto voice = source.getVoiceParams (2);
    voice.material = 0.91f;
    source.setVoiceParams (2, voice);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    // Selects a voice that the restored session will not have, so the window must move its
    // selection.
    editor->getSoundField().onVoiceSelected (5);
    ASSERT_EQ (editor->getSelectedVoiceIndex(), 5);
    processor.setStateInformation (state.getData(), (int)state.getSize());
    // Guards the premise of the test: were the session marked modified, the timer could notice the
    // restore that way and the test would prove nothing.
    ASSERT_FALSE (processor.isSessionModified());

    // With three voices the highest index is 2, so a selection of 5 must fall back to it. MATERIAL
    // then has to read 0.91, the value of that voice.
    EXPECT_TRUE (pumpUntil ([&] { return editor->getSelectedVoiceIndex() == 2; }));
    EXPECT_EQ (widget<BpmReadout>().bpm, 97);
    EXPECT_NEAR (knob ("MATERIAL").slider.getValue(), 0.91, 1e-3);
    // The MIDI mapper keeps its own selected voice, which must move together with the window's.
    EXPECT_EQ (processor.getMidiMapper().selectedVoice.load(), 2);

    // The second path: a program change by the host, recognised by the preset name in the header
    // and followed by its tempo.
    processor.setCurrentProgram (5);
    EXPECT_TRUE (pumpUntil ([&] { return widget<PresetPillButton>().displayName == processor.getProgramName (5); }));
    EXPECT_EQ (widget<BpmReadout>().bpm, juce::roundToInt (processor.getGlobalParams().bpm));
}

TEST_F (EditorWindow, AnOpenKnobLfoPopoverShowsTheLfoOfASessionThatReplacedItsOwn)
{
    // Slot 0, knob 0: the same knob that is fetched from the rack's first card below.
    constexpr int kKnob = fxSlotKnobIndex (0, 0);
    KnobLfoConfig restored;
    // Each field is given a definite value because the popover shows all of them; a negative depth
    // also checks the sign.
    restored.enabled = true;
    restored.shape = 3;
    restored.rate = 1;
    restored.depth = -0.6f;
    restored.bipolar = false;
    TindrelAudioProcessor source;
    source.setKnobLfoConfig (kKnob, restored);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    // Two ways to replace the session. The MIDI action is only queued as a bit, which the editor
    // acts on when the message loop runs; the host restore is called directly.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements{
        { "MIDI next preset", [&] { processor.getMidiMapper().pendingActions |= midiActionMask (MidiActionBit::NextPreset); } },
        { "host restore", [&] { processor.setStateInformation (state.getData(), (int)state.getSize()); } },
    };

    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    auto& popover = editor->getKnobLfoPopover();
    auto& fxKnob = *editor->getFxRackPanel().slotCards[0]->knobs[0];
    for (const auto& [name, replaceSession] : replacements)
    {
        SCOPED_TRACE (name);
        fxKnob.onLfoRequested (fxKnob);
        ASSERT_TRUE (popover.isVisible());
        // Edits the LFO through the popover first, so that its controls hold values of the old
        // session which would be visible if the popover were not refreshed.
        popover.depthKnob->slider.setValue (0.9, juce::sendNotificationSync);
        // Remembers the edited config; the wait below ends once the processor holds a different
        // one.
        const auto edited = processor.getKnobLfoConfig (kKnob);

        replaceSession();
        ASSERT_TRUE (pumpUntil ([&] { return processor.getKnobLfoConfig (kKnob) != edited; }));
        // The processor may have changed before the popover was refreshed, so the timer gets a few
        // more ticks.
        runMessageLoop();

        const auto shown = processor.getKnobLfoConfig (kKnob);
        EXPECT_TRUE (popover.isVisible());
        EXPECT_EQ (popover.powerButton.getToggleState(), shown.enabled);
        EXPECT_NEAR (popover.depthKnob->slider.getValue(), shown.depth, 1e-3);
        EXPECT_EQ (popover.rateBox.getSelectedId(), shown.rate + 1);
        EXPECT_EQ (popover.bipolarButton.getToggleState(), shown.bipolar);
        // The pill of the current shape is lit only while the LFO is enabled, hence the comparison
        // with enabled and not with true.
        EXPECT_EQ (popover.shapePills[(size_t)shown.shape]->selected, shown.enabled);
        popover.close();
    }
    processor.clearAllKnobLfos();
}

TEST_F (EditorWindow, AnOpenVoiceKnobLfoPopoverClosesWhenTheInspectorLeavesItsVoice)
{
    TindrelAudioProcessor source;
    auto globals = source.getGlobalParams();
    // Three voices, indices 0 to 2, so voice 5, whose popover is opened below, does not survive
    // the restore.
    globals.activeVoiceCount = 3;
    source.setGlobalParams (globals);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    editor->getSoundField().onVoiceSelected (5);
    auto& decay = knob ("DECAY");
    decay.onLfoRequested (decay);
    auto& popover = editor->getKnobLfoPopover();
    ASSERT_TRUE (popover.isVisible());
    // Makes sure the popover really edits voice 5's DECAY before the session is replaced.
    ASSERT_EQ (popover.knobIndex, voiceKnobIndex (5, kVoiceKnobDecay));

    processor.setStateInformation (state.getData(), (int)state.getSize());
    // The popover may not stay open here, unlike one on an FX knob: the inspector moves to voice
    // 2, and DECAY there is a different LFO.
    EXPECT_TRUE (pumpUntil ([&] { return !popover.isVisible(); }));
    EXPECT_EQ (editor->getSelectedVoiceIndex(), 2);
    processor.clearAllKnobLfos();
}

TEST_F (EditorWindow, ControlsWriteTheSession)
{
    // Notifications are sent synchronously, so the session can be read on the very next line
    // without pumping the loop.
    knob ("MATERIAL").slider.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getVoiceParams (0).material, 0.7f);

    // Pitch is stored in whole steps: 12.4 set on the slider arrives as 12.0.
    knob ("PITCH").slider.setValue (12.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getVoiceParams (0).pitch, 12.0f);

    // OUTPUT belongs to the master parameters. The copy taken here shows that turning it leaves
    // the global ones untouched.
    const auto globalsBefore = processor.getGlobalParams();
    knob ("OUTPUT").slider.setValue (1.1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().masterGain, 1.1f);
    EXPECT_EQ (processor.getGlobalParams(), globalsBefore);

    knob ("GRAVITY").slider.setValue (0.61, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getGlobalParams().gravity, 0.61f);

    comboBox ("1/2x").setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getGlobalParams().speed, 2);
    comboBox ("Chromatic").setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (processor.getGlobalParams().scale, 7);

    // The tempo is limited on its way into the session: 999 becomes 400.
    widget<BpmReadout>().onBpmChanged (999.0f);
    EXPECT_FLOAT_EQ (processor.getGlobalParams().bpm, 400.0f);
}

TEST_F (EditorWindow, ChoosingANewRoleResetsTheModelAndRefillsTheModelList)
{
    auto& roles = comboBox ("MASS");
    auto voice = processor.getVoiceParams (0);
    voice.role = 0;
    // A model other than 0 is needed to tell a reset from no change.
    voice.model = 3;
    processor.setVoiceParams (0, voice);
    // The session was changed directly, so the controls are synchronised at once and the role box
    // stands on id 1 before it is used.
    editor->syncAllFromProcessor();

    roles.setSelectedId (1, juce::sendNotificationSync); // the same role again: nothing changes
    EXPECT_EQ (processor.getVoiceParams (0).model, 3);

    roles.setSelectedId ((int)VoiceRole::Resonator + 1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getVoiceParams (0).role, (int)VoiceRole::Resonator);
    EXPECT_EQ (processor.getVoiceParams (0).model, 0);
    // Finds the model box by its first entry, the Resonator's model 0, so finding it already shows
    // that the list was refilled.
    auto& models = comboBox (getModelName ((int)VoiceRole::Resonator, 0));
    EXPECT_EQ (models.getNumItems(), 8);

    models.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.getVoiceParams (0).model, 5);
}

TEST_F (EditorWindow, LockKeysAndKnobLocksReachTheSession)
{
    auto& voiceLock = namedButton ("VoiceLock");
    voiceLock.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor.getVoiceParams (0).locked);
    // A locked voice must not be randomised, so its dice button is disabled along with the lock.
    EXPECT_FALSE (namedButton ("VoiceDice").isEnabled());

    knob ("DECAY").onLockToggled (true);
    EXPECT_TRUE (processor.getLockState().vK[0][3]);
    knob ("OUTPUT").onLockToggled (true);
    EXPECT_TRUE (processor.getLockState().gK[5]);
}

TEST_F (EditorWindow, MasterAndFxViewHidesTheKitControls)
{
    textButton ("MASTER & FX").triggerClick();
    // triggerClick only posts a message, so the view changes once the loop runs. The direct
    // setWorkspaceView call further down needs no pumping.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::MasterFx);
    EXPECT_FALSE (knob ("MATERIAL").isVisible());
    EXPECT_FALSE (comboBox ("MASS").isVisible());
    EXPECT_TRUE (textButton ("MASTER & FX").getToggleState());
    EXPECT_FALSE (textButton ("KIT & GROOVE").getToggleState());

    editor->setWorkspaceView (TindrelAudioProcessorEditor::KitGroove);
    EXPECT_TRUE (knob ("MATERIAL").isVisible());
}

TEST_F (EditorWindow, KnobLfoIndicatorsFollowTheSelectedVoicesKnobs)
{
    KnobLfoConfig config;
    config.enabled = true;
    config.shape = 2;
    processor.setKnobLfoConfig (voiceKnobIndex (0, kVoiceKnobDecay), config);
    processor.setKnobLfoConfig (kWarpKnobIndex, config);
    processor.setKnobLfoConfig (voiceKnobIndex (1, kVoiceKnobTone), config); // another voice: not shown
    // Called directly in place of waiting for the timer. Voice 0 is selected, so voice 1's TONE
    // must stay dark although its LFO is on.
    editor->updateActiveKnobLfoVisuals();

    EXPECT_TRUE (knob ("DECAY").lfoActive);
    EXPECT_EQ (knob ("DECAY").lfoShape, 2);
    EXPECT_TRUE (knob ("WARP").lfoActive);
    EXPECT_FALSE (knob ("TONE").lfoActive);
    EXPECT_FALSE (knob ("OUTPUT").lfoActive);
}

TEST_F (EditorWindow, KnobLfoArcsShowTheSwingTheFieldGetsWithinTheKnobsRange)
{
    struct Case
    {
        const char* knobName;
        int knob;
        // Converts the processor's live LFO value into the units of the knob's own field. For
        // PITCH a live value of 0.5 means 0.5 x 24 = 12 units.
        double fieldUnitsPerLiveUnit;
    };
    const Case cases[] = { { "MATERIAL", kVoiceKnobMaterial, 1.0 },
                           { "PITCH", kVoiceKnobPitch, 24.0 },
                           { "PAN", kVoiceKnobPan, 2.0 } };

    KnobLfoConfig config;
    config.enabled = true;
    config.depth = 1.0f;
    for (const auto& c : cases)
        processor.setKnobLfoConfig (voiceKnobIndex (0, c.knob), config);
    juce::MidiBuffer midi;
    // Twenty blocks of 256 samples, about 107 ms at 48 kHz, let the LFOs move away from their
    // starting value.
    for (int block = 0; block < 20; ++block)
        processor.processBlock (buffer, midi);
    editor->updateActiveKnobLfoVisuals();

    for (const auto& c : cases)
    {
        const float live = processor.getKnobLfoLiveValue (voiceKnobIndex (0, c.knob));
        // A value near zero would make the comparison below pass for whatever factor is used.
        ASSERT_GT (std::abs (live), 0.01f) << c.knobName;
        auto& k = knob (c.knobName);
        const auto span = k.slider.getMaximum() - k.slider.getMinimum();
        // lfoOffset is a fraction of the slider's full range, so multiplying by the span gives
        // field units, which must equal the live value times its factor.
        EXPECT_NEAR (k.lfoOffset * span, live * c.fieldUnitsPerLiveUnit, 1e-4) << c.knobName;
    }
}

TEST_F (EditorWindow, MasterAndFxKnobLfoIndicatorsFollowOnTheTimer)
{
    // The default session already modulates some knobs; clearing them gives the checks a dark
    // starting point.
    processor.clearAllKnobLfos();
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    auto& rack = editor->getFxRackPanel();
    auto& sculpt = editor->getSculptPanel();
    ASSERT_FALSE (rack.slotCards[2]->knobs[1]->lfoActive);

    KnobLfoConfig config;
    config.enabled = true;
    config.shape = 3;
    processor.setKnobLfoConfig (fxSlotKnobIndex (2, 1), config);
    processor.setKnobLfoConfig (kSculptDriveKnobIndex, config);
    // Unlike the kit view test, nothing is refreshed by hand here: about 50 ms of message loop
    // must be enough for the timer to do it.
    runMessageLoop();
    EXPECT_TRUE (rack.slotCards[2]->knobs[1]->lfoActive);
    EXPECT_EQ (rack.slotCards[2]->knobs[1]->lfoShape, 3);
    // The neighbouring knob on the same card must stay dark, which shows that the indicator
    // follows the knob and not the slot.
    EXPECT_FALSE (rack.slotCards[2]->knobs[0]->lfoActive);
    EXPECT_TRUE (sculpt.filterKnobs[3]->lfoActive);
    processor.clearAllKnobLfos();
}

TEST_F (EditorWindow, RecordingStartsAndStopsThroughTheHeaderAndReLaysItOut)
{
    auto& record = widget<RecordButton>();
    // The callback is a std::function, and calling an empty one would throw.
    ASSERT_TRUE (record.onToggleRecording);
    record.onToggleRecording();
    ASSERT_TRUE (processor.isRecording());
    EXPECT_EQ (record.getWidth(), 66);
    EXPECT_EQ (knob ("MATERIAL").isVisible(), true);
    EXPECT_EQ (textButton (">").getX(), 942); // ">" keeps its place while the pill narrows
    // The record button grows from 28 to 66 pixels, and the preset pill gives up exactly those 38.
    EXPECT_EQ (widget<PresetPillButton>().getWidth(), 334 - 38);

    record.onToggleRecording(); // nothing was played: the take holds no audio and no dialog opens
    EXPECT_FALSE (processor.isRecording());
    EXPECT_EQ (record.getWidth(), 28);
}

TEST_F (EditorWindow, MidiRecordActionTogglesTheRecorderOnTheNextTick)
{
    // Sets the action's bit as the MIDI side would, using |= so that other pending actions are
    // kept.
    processor.getMidiMapper().pendingActions |= midiActionMask (MidiActionBit::RecordMaster);
    EXPECT_TRUE (pumpUntil ([&] { return processor.isRecording(); }));
    EXPECT_TRUE (pumpUntil ([&] { return widget<RecordButton>().getWidth() == 66; }));
    // Stopped on the processor, past the button, so the width can return to 28 only if the editor
    // watches the recorder itself.
    processor.stopWavRecording();
    EXPECT_TRUE (pumpUntil ([&] { return widget<RecordButton>().getWidth() == 28; }));
}

TEST_F (EditorWindow, UpdateBadgeShowsTheManagersState)
{
    auto& updates = processor.getUpdateManager();
    // The badge is found by its empty caption, which holds only until the first update. The
    // pointer is kept for the rest of the test.
    auto* badge = findChild<juce::TextButton> (*editor, [] (juce::TextButton& b) { return b.getButtonText().isEmpty(); });
    ASSERT_NE (badge, nullptr);
    EXPECT_FALSE (badge->isVisible());

    updates.downloadProgress = 0.425f;
    updates.downloadInProgress = true;
    // The fields are set first and the counter last, because the counter tells the editor that
    // there is something new to read.
    updates.changeCounter += 1;
    EXPECT_TRUE (pumpUntil ([&] { return badge->isVisible(); }));
    EXPECT_EQ (badge->getButtonText(), "UPDATING 43%");
    // The left edge follows the two view buttons: 12 + 124 + 6 + 124 + 10 = 276.
    EXPECT_EQ (badge->getBounds(), juce::Rectangle<int> (12 + 124 + 6 + 124 + 10, 67, 132, 24));

    updates.downloadInProgress = false;
    updates.changeCounter += 1;
    EXPECT_TRUE (pumpUntil ([&] { return !badge->isVisible(); }));
}

TEST_F (EditorWindow, SnapshotPaintsTheHeaderCardOverTheBackground)
{
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_EQ (image.getWidth(), 1240);
    EXPECT_NE (image.getPixelAt (600, 30), image.getPixelAt (600, 4)); // inside the header card vs. the bare background
    // With this environment variable set to a path, the snapshot is also written there as a PNG
    // for viewing.
    if (const auto* path = std::getenv ("TINDREL_EDITOR_SNAPSHOT"))
    {
        juce::File target (path);
        // A JUCE FileOutputStream appends to an existing file, so an older image has to go first.
        target.deleteFile();
        juce::FileOutputStream out (target);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

TEST (EditorLifecycle, OpensAndClosesRepeatedlyWhileBlocksRunOnAnotherThread)
{
    TindrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setPlaying (true);

    std::atomic<bool> running{ true };
    // Plays the audio device's part: blocks run back to back without pause while editors come and
    // go on the message thread.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            while (running)
            {
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);
            }
        });

    for (int opening = 0; opening < 8; ++opening)
    {
        // The window lives for one round and is destroyed at its end, while the audio thread is
        // still rendering.
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
        auto* editor = dynamic_cast<TindrelAudioProcessorEditor*> (window.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::KitGroove);
        editor->setWorkspaceView (TindrelAudioProcessorEditor::MasterFx);
        // Queues a mutation of the whole session for the open editor, so sound parameters change
        // during rendering too. The 30 ms below cover at least one period of the 45 Hz timer,
        // about 22 ms.
        processor.getMidiMapper().pendingActions |= midiActionMask (MidiActionBit::MutateAll);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The order matters: the thread has to leave its loop and be joined before resources are
    // released, or a block could run on a processor being torn down.
    running = false;
    audio.join();
    processor.releaseResources();
}
} // namespace
