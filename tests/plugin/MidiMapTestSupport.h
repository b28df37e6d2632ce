#pragma once

#include "plugin/midi/TindrelMidiMapper.h"

#include <memory>

namespace Tindrel::MidiMapTest
{

// A real session, its spin lock and the mapper, wired as the processor wires them.
struct MappedSession
{
    juce::SpinLock stateLock;
    GlobalParams globals;
    VoiceArray voices{};
    BankArray banks{};
    MasterFxParams masterFx;
    HostParameterPushes hostPushes;
    MappedSessionAccess access{ stateLock, globals, voices, banks, masterFx, hostPushes };

    TindrelMidiMapper mapper;
    std::array<bool, 128> consumedNotes{};
    std::unique_ptr<BoundedTriggerList> events = std::make_unique<BoundedTriggerList>();

    static constexpr int blockSize = 256;

    // One audio block's pass; the per-block outputs start empty as in processBlock.
    void runBlock (const juce::MidiBuffer& midi, juce::uint32 nowMs)
    {
        consumedNotes.fill (false);
        events->clear();
        hostPushes.clear();
        mapper.tryRunPass (midi, blockSize, nowMs, consumedNotes, *events, access);
    }

    void send (const juce::MidiMessage& message, juce::uint32 nowMs, int samplePosition = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, samplePosition);
        runBlock (midi, nowMs);
    }

    // Arms a learn on the target and teaches it the message.
    void learn (const MidiTarget& target, const juce::MidiMessage& message, juce::uint32 nowMs = 1000)
    {
        mapper.armLearn (target);
        send (message, nowMs);
    }
};

inline juce::MidiMessage cc (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

inline juce::MidiMessage note (int number, int velocity, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, number, (juce::uint8)velocity);
}

inline juce::MidiMessage bend (int value, int channel = 1)
{
    return juce::MidiMessage::pitchWheel (channel, value);
}

} // namespace Tindrel::MidiMapTest
