// Sessions from outside (host blocks, hand-edited preset files) may carry any
// number in any attribute. Whatever they hold, the instance must keep playing
// finite audio, export, edit and save without touching memory it does not own.

#include "plugin/PluginProcessor.h"
#include "plugin/SessionStateTestSupport.h"
#include "support/TestPlayHead.h"
#include "ui/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tindrel;
using SessionStateTesting::restoreXml;

namespace
{
// One extreme value written into every attribute of a document.
juce::String damagedDocument (const juce::String& v)
{
    // The value goes between single quotes unescaped, so it must not contain a quote or markup.
    juce::String root = "<TindrelStateV2";
    for (const char* name :
         { "presetIdx",   "bpm",         "bpmLocked",   "speed",        "globalSignal", "globalAlien", "tightness",
           "density",     "gravity",     "globalDrift", "keyRoot",      "scale",        "keyLock",     "activeVoiceCount",
           "editPattern", "chainMode",   "scatter",     "punch",        "dryLevel",     "masterGain",  "orbitOn",
           "orbitRate",   "orbitRadius", "sculptOn",    "sculptCutoff", "sculptReso",   "sculptMorph", "sculptDrive" })
        root << " " << name << "='" << v << "'";
    root << ">";

    // The index and enabled attributes stay valid here and in the slots below, so the extreme
    // values are aimed at real, switched-on entries rather than at ones that could be skipped.
    for (int i = 0; i < 2; ++i)
        root << "<MasterLfo index='" << i << "' enabled='1' shape='" << v << "' rate='" << v << "' target='" << v << "' depth='"
             << v << "'/>";
    for (int i = 0; i < 4; ++i)
        root << "<FxSlot index='" << i << "' type='" << v << "' enabled='1' p1='" << v << "' p2='" << v << "' p3='" << v
             << "' mix='" << v << "'/>";
    for (int i = 0; i < 10; ++i)
    {
        root << "<Voice index='" << i << "'";
        for (const char* name :
             { "role", "model", "material", "tension", "pitch", "decay", "tone", "drift", "pan", "level", "fxSend" })
            root << " " << name << "='" << v << "'";
        root << "/>";
    }
    // Sixteen steps of three fields each; for -7 the list is "-7,-7,-7;" repeated sixteen times.
    // The same text serves as both steps and micro offsets.
    juce::String steps;
    for (int s = 0; s < 16; ++s)
        steps << v << "," << v << "," << v << ";";
    // Every lane of every bank is damaged, 4 x 10 = 40 in all, so switching banks cannot reach a
    // healthy pattern.
    for (int b = 0; b < 4; ++b)
    {
        root << "<Pattern bank='" << b << "'>";
        for (int i = 0; i < 10; ++i)
            root << "<Lane voice='" << i << "' length='" << v << "' steps='" << steps << "' microOffsets='" << steps << "'/>";
        root << "</Pattern>";
    }
    root << "<KnobLfos>";
    for (int k = 0; k < 105; ++k)
        root << "<Slot id='" << k << "' shape='" << v << "' rate='" << v << "' depth='" << v << "' bi='" << v << "'/>";
    root << "</KnobLfos><TindrelMidiMap>";
    // The target kind counts from 0 to 49 instead of taking the value, so the extreme sub-index is
    // paired with many different kinds.
    for (int k = 0; k < 50; ++k)
        root << "<Map srcKind='" << v << "' ch='" << v << "' num='" << v << "' inv='1' tKind='" << k << "' tSub='" << v << "'/>";
    root << "</TindrelMidiMap></TindrelStateV2>";
    return root;
}

// Runs the processor on busy MIDI input and stops at the first sample that is infinite or not a
// number.
bool playsFinite (TindrelAudioProcessor& p, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        // Nineteen notes from 0 to 126, spread over the block; the last lands at sample 378,
        // inside the 512.
        for (int n = 0; n < 128; n += 7)
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8)100), n * 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, b % 128), 10);
        // The remainder keeps the wheel within its 14-bit range while it jumps about: block 17
        // gives 16949 - 16384 = 565.
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (b * 997) % 16384), 20);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}
} // namespace

TEST (DamagedSession, ExtremeValuesEverywherePlayExportEditAndSaveSafely)
{
    const auto folder = juce::File::createTempFile ("damaged");
    ASSERT_TRUE (folder.createDirectory());

    // The values fail in different ways: the limits of int, numbers that fit a float, 1e300 which
    // does not, small ones that could pass for an index, and text that is no ordinary number.
    for (const juce::String value : { "2147483647", "-2147483648", "1e38", "-1e38", "1e300", "-7", "255", "nan", "x" })
    {
        SCOPED_TRACE (value.toStdString());
        TindrelAudioProcessor p;
        // Prepared and playing before the restore, so the damaged state lands in a running
        // instance.
        p.prepareToPlay (48000.0, 512);
        p.setPlaying (true);
        restoreXml (p, damagedDocument (value));

        EXPECT_TRUE (playsFinite (p, 40));

        EXPECT_TRUE (p.exportWavLoopToFile (folder.getChildFile ("loop.wav"), 1));
        EXPECT_TRUE (p.exportMidiLoopToFile (folder.getChildFile ("loop.mid"), 8));
        EXPECT_FALSE (p.getSuggestedExportStemName().isEmpty());
        // A program number taken from the document must still be a valid index, since hosts use it
        // to look up names.
        EXPECT_GE (p.getCurrentProgram(), 0);
        EXPECT_LT (p.getCurrentProgram(), p.getNumPrograms());

        // These edits start from the restored values rather than from defaults, and adding and
        // removing a voice also changes the set being played.
        p.mutateAll();
        p.randomizeMorph();
        p.randomizeSculptFilter();
        p.createVariationInBank (0, 1, 0.5f);
        p.mutateSingleLane (0, 3, true);
        p.addVoice (VoiceRole::Anomaly, 3);
        p.removeVoice (0);
        EXPECT_TRUE (playsFinite (p, 10));
        // The edits above must have left at least one step to undo.
        EXPECT_TRUE (p.undo());

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        // A second instance at another sample rate checks that what was saved from the damaged
        // session can be loaded and played in turn.
        TindrelAudioProcessor reloaded;
        reloaded.prepareToPlay (96000.0, 512);
        reloaded.setPlaying (true);
        reloaded.setStateInformation (saved.getData(), (int)saved.getSize());
        EXPECT_TRUE (playsFinite (reloaded, 10));
    }
    folder.deleteRecursively();
}

TEST (DamagedSession, ExtremeHostTransportsPlayFinite)
{
    // One processor takes all 42 tempo and position pairs, so a bad number kept from one transport
    // would also show up in the next.
    TindrelAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    TindrelTest::TestPlayHead head;
    p.setPlayHead (&head);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bpm : { 1e300, inf, nan, 20.0001, 1e9, -5.0 })
        for (const double ppq : { 1e18, -1e18, 1e9, -3.0, nan, inf, 0.0 })
        {
            // The position is never advanced, so the three blocks of a pair all see the same
            // transport.
            head.bpm = bpm;
            head.ppq = ppq;
            EXPECT_TRUE (playsFinite (p, 3)) << bpm << " " << ppq;
        }
    // The play head is destroyed before the processor, which holds only a pointer to it.
    p.setPlayHead (nullptr);
}

TEST (DamagedSession, TheEditorShowsEveryViewOfIt)
{
    for (const juce::String value : { "2147483647", "-2147483648", "-7", "255" })
    {
        SCOPED_TRACE (value.toStdString());
        TindrelAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        p.setPlaying (true);
        restoreXml (p, damagedDocument (value));
        // Declared after the processor so that it is destroyed first; an editor must not outlive
        // the processor it belongs to.
        std::unique_ptr<juce::AudioProcessorEditor> window (p.createEditor());
        auto* editor = dynamic_cast<TindrelAudioProcessorEditor*> (window.get());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        // Audio runs first, so the editor opens on a session that has already played.
        EXPECT_TRUE (playsFinite (p, 5));
        for (const auto view : { TindrelAudioProcessorEditor::MasterFx, TindrelAudioProcessorEditor::KitGroove })
        {
            editor->setWorkspaceView (view);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (60); // a few refresh ticks
            // Taking the snapshot paints the whole editor off screen, which is the real trial; the
            // width only confirms that a full-size picture came back.
            EXPECT_EQ (editor->createComponentSnapshot (editor->getLocalBounds()).getWidth(), editor->getWidth());
        }
    }
}
