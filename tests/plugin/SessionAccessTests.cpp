/*
 * Checks how the processor's session getters and setters behave when voices, lanes, knob LFOs and
 * whole parameter records are edited. Setters take complete records, so a test reads one, changes
 * a field and writes it back. Adding and removing voices must keep the active slots contiguous,
 * with each voice's lanes and LFOs moving along with it. The last two tests also run processBlock,
 * once to see an edit reach playback and once to have two threads use the session while a third
 * overwrites it.
 */
#include "dsp/lfo/KnobIndex.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Tindrel;

namespace
{
// Compares through the type's own operator==, not through raw memory.
bool sameBytes (const auto& a, const auto& b)
{
    return a == b;
}

void setVoiceCount (TindrelAudioProcessor& p, int count)
{
    auto g = p.getGlobalParams();
    g.activeVoiceCount = count;
    p.setGlobalParams (g);
}
} // namespace

TEST (SessionAccess, AddVoiceFillsTheNextSlotUntilAllTenAreUsed)
{
    TindrelAudioProcessor p;
    setVoiceCount (p, 6);
    // The new voice takes the slot equal to the old count, here 6. The requested model 9 is
    // clamped to 7, the last one a Resonator has, and the starting fxSend depends on the role.
    EXPECT_EQ (p.addVoice (VoiceRole::Resonator, 9), 6);
    EXPECT_EQ (p.getActiveVoiceCount(), 7);
    const auto added = p.getVoiceParams (6);
    EXPECT_EQ (added.role, 3);
    EXPECT_EQ (added.model, 7);
    EXPECT_FLOAT_EQ (added.fxSend, 0.9f);
    EXPECT_FALSE (added.locked);

    EXPECT_EQ (p.addVoice (VoiceRole::Snap, -3), 7);
    EXPECT_EQ (p.getVoiceParams (7).model, 0);
    EXPECT_EQ (p.addVoice (VoiceRole::Mass, 2), 8);
    EXPECT_FLOAT_EQ (p.getVoiceParams (8).fxSend, 0.15f);
    EXPECT_EQ (p.addVoice (VoiceRole::Micro, 1), 9);

    // With all ten slots used, the call must return -1 and leave the last voice as it was.
    const auto before = p.getVoiceParams (9);
    EXPECT_EQ (p.addVoice (VoiceRole::Micro, 1), -1);
    EXPECT_EQ (p.getActiveVoiceCount(), 10);
    EXPECT_TRUE (sameBytes (p.getVoiceParams (9), before));
}

TEST (SessionAccess, RemoveVoiceShiftsVoicesLanesAndKnobLfos)
{
    TindrelAudioProcessor p;
    setVoiceCount (p, 6);
    std::array<VoiceParams, 6> voices;
    std::array<std::array<VoiceLane, kNumBanks>, 6> lanes;
    // Each voice gets its own pitch, lane lengths and LFO depth, so a wrong shift shows up. Voice
    // 3 has pitch 3, length 5 in bank 1 and depth 0.3.
    for (int v = 0; v < 6; ++v)
    {
        auto voice = p.getVoiceParams (v);
        voice.pitch = (float)v;
        p.setVoiceParams (v, voice);
        voices[(size_t)v] = voice;
        for (int b = 0; b < kNumBanks; ++b)
        {
            p.setLaneLength (b, v, 1 + v + b);
            lanes[(size_t)v][(size_t)b] = p.getVoiceLane (b, v);
        }
        p.setKnobLfoConfig (voiceKnobIndex (v, 3), { true, 1, v % 8, 0.1f * (float)v, false });
    }

    // With six active voices, 6 is the first index out of range.
    EXPECT_FALSE (p.removeVoice (6));
    EXPECT_FALSE (p.removeVoice (-1));
    ASSERT_TRUE (p.removeVoice (2));
    EXPECT_EQ (p.getActiveVoiceCount(), 5);
    // Slots above the removed one move down by one: slot 2 now holds what voice 3 had, and slot 4
    // what voice 5 had.
    for (int j = 2; j < 5; ++j)
    {
        EXPECT_TRUE (sameBytes (p.getVoiceParams (j), voices[(size_t)j + 1])) << j;
        for (int b = 0; b < kNumBanks; ++b)
            EXPECT_TRUE (sameBytes (p.getVoiceLane (b, j), lanes[(size_t)j + 1][(size_t)b])) << j << " " << b;
        EXPECT_FLOAT_EQ (p.getKnobLfoConfig (voiceKnobIndex (j, 3)).depth, 0.1f * (float)(j + 1));
    }
    // Slot 5 was vacated, so its knob LFOs must be back at their defaults and not keep voice 5's
    // settings.
    for (int k = 0; k < kKnobsPerVoice; ++k)
        EXPECT_TRUE (sameBytes (p.getKnobLfoConfig (voiceKnobIndex (5, k)), KnobLfoConfig{}));

    // The last remaining voice cannot be removed.
    setVoiceCount (p, 1);
    EXPECT_FALSE (p.removeVoice (0));
}

TEST (SessionAccess, PatternSettersIgnoreBadIndicesAndClampLengths)
{
    TindrelAudioProcessor p;
    const auto before = p.getPatternBank (0);
    // Each call has one index just out of range: step 16, bank 4, voice 10, then voice -1.
    p.setStepCell (0, 0, 16, { 3, 1, 1.0f, 0.0f });
    p.setStepCell (4, 0, 0, { 3, 1, 1.0f, 0.0f });
    p.setStepCell (0, 10, 0, { 3, 1, 1.0f, 0.0f });
    p.setLaneLength (0, -1, 5);
    EXPECT_TRUE (sameBytes (p.getPatternBank (0), before));

    p.setLaneLength (0, 0, 40);
    EXPECT_EQ (p.getVoiceLane (0, 0).length, 16);
    p.setLaneLength (0, 0, 0);
    EXPECT_EQ (p.getVoiceLane (0, 0).length, 1);
    // These are the highest valid indices. The ratchet of 9 comes back as written, since clamping
    // a cell to its range happens when a saved document is read, not in this setter.
    p.setStepCell (3, 9, 15, { 7, 9, 3.0f, 0.0f }); // stored unclamped
    EXPECT_EQ (p.getVoiceLane (3, 9).steps[15].ratchet, 9);
    EXPECT_TRUE (p.isSessionModified());
}

TEST (SessionAccess, LockModeBankChangeReachesThePlayingBankWhileStopped)
{
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    auto g = p.getGlobalParams();
    // In chain mode 0 the playing bank follows the edited one. The transport is never started, so
    // a single block has to pick up the change.
    g.chainMode = 0;
    g.editPattern = 2;
    p.setGlobalParams (g);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getVisualTelemetry().playingBank, 2);
}

TEST (SessionAccess, ConcurrentEditsNeverTearARecord)
{
    // Every record written holds one value in all its fields; a torn copy
    // would mix two of them.
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    const auto writeRecords = [&p] (float x)
    {
        VoiceParams v;
        v.material = v.tension = v.decay = x;
        p.setVoiceParams (3, v);
        MasterFxParams m;
        m.slots[0].p1 = m.slots[3].mix = x;
        p.setMasterFxParams (m);
    };
    // The default session's records hold different values in these fields.
    writeRecords (0.0f);
    std::atomic<bool> stop{ false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            while (!stop)
                p.processBlock (buffer, midi);
        });
    std::thread reader (
        [&]
        {
            while (!stop)
            {
                const auto v = p.getVoiceParams (3);
                ASSERT_EQ (v.material, v.tension);
                ASSERT_EQ (v.material, v.decay);
                const auto m = p.getMasterFxParams();
                ASSERT_EQ (m.slots[0].p1, m.slots[3].mix);
            }
        });
    // The value steps from 0.000 to 0.999 and wraps, so consecutive writes differ and a mixed copy
    // cannot pass as a whole one.
    for (int i = 0; i < 20000; ++i)
        writeRecords ((float)(i % 1000) / 1000.0f);
    stop = true;
    audio.join();
    reader.join();
}
