// Restored MIDI mappings acting on the built VST3. JUCE's VST3 hosting turns a
// controller into a change of the plug-in's hidden MIDI CC parameter, which the
// plug-in's wrapper turns back into a controller in the plug-in's MIDI buffer.

#include <gtest/gtest.h>

#include "HostedTindrel.h"

#include <functional>

using namespace TindrelHostTest;

namespace
{
std::unique_ptr<juce::XmlElement> documentMapping (int srcKind, int number, int targetKind, int targetSub)
{
    auto document = std::make_unique<juce::XmlElement> ("TindrelStateV2");
    auto* map = document->createNewChildElement ("TindrelMidiMap")->createNewChildElement ("Map");
    map->setAttribute ("srcKind", srcKind);
    map->setAttribute ("ch", 0);
    map->setAttribute ("num", number);
    map->setAttribute ("inv", 0);
    map->setAttribute ("tKind", targetKind);
    map->setAttribute ("tSub", targetSub);
    return document;
}
} // namespace

TEST (Vst3MidiMap, RestoredControllerMappingMovesTheTempoTheHostSees)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.playHead.playing = false;
    restoreDocument (host.instance(), *documentMapping (0, 20, 3, 0));

    const auto saved = sessionDocumentOf (host.instance());
    ASSERT_NE (saved, nullptr);
    const auto* entry = saved->getChildByName ("TindrelMidiMap")->getChildByName ("Map");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getIntAttribute ("num"), 20);
    EXPECT_EQ (entry->getIntAttribute ("tKind"), 3);

    const std::pair<int, float> moves[] = { { 127, 400.0f }, { 0, 20.0f }, { 64, 211.0f } };
    for (const auto& [value, bpm] : moves)
    {
        SCOPED_TRACE (value);
        const auto at = host.position() + 100;
        const auto rendering = host.render (3, { { at, juce::MidiMessage::controllerEvent (3, 20, value) },
                                                 { at + 100, juce::MidiMessage::controllerEvent (3, 21, 127 - value) } });
        EXPECT_NEAR (plainValue (*parameterNamed (host.instance(), "Tempo BPM"), 20, 400), bpm, 1e-3f);
        EXPECT_NEAR (sessionDocumentOf (host.instance())->getDoubleAttribute ("bpm"), bpm, 1e-4);
        EXPECT_TRUE (rendering.midi.empty()) << "controllers are not passed through";
    }
}

TEST (Vst3MidiMap, RestoredNoteMappingPlaysOnlyItsPad)
{
    // Note 60 is no voice's note; note 38 is voice 1's own and must not play it too.
    for (const int note : { 60, 38 })
    {
        SCOPED_TRACE (note);
        HostedTindrel host;
        ASSERT_TRUE (host.isLoaded());
        host.playHead.playing = false;
        restoreDocument (host.instance(), *documentMapping (1, note, 13, 2));

        const auto ons = host.render (2, { { 650, juce::MidiMessage::noteOn (5, note, (juce::uint8)100) } }).noteOns();
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].sample, 650);
        EXPECT_EQ (ons[0].message.getNoteNumber(), 42);
        EXPECT_EQ (ons[0].message.getVelocity(), 100);
    }
}

TEST (Vst3MidiMap, HostAutomationSentAgainOverAMappedMoveWins)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.playHead.playing = false;
    restoreDocument (host.instance(), *documentMapping (0, 20, 19, 3)); // CC 20 on the global density knob
    auto* density = parameterNamed (host.instance(), "Density");
    ASSERT_NE (density, nullptr);
    const auto sessionDensity = [&] { return sessionDocumentOf (host.instance())->getDoubleAttribute ("density"); };

    density->setValue (0.3f); // the host's automation lane
    host.render (2);
    ASSERT_NEAR (sessionDensity(), 0.3, 1e-4);

    host.render (1, { { host.position() + 10, juce::MidiMessage::controllerEvent (1, 20, 127) } });
    ASSERT_NEAR (sessionDensity(), 1.0, 1e-4);
    ASSERT_NEAR (density->getValue(), 1.0f, 1e-4f);

    density->setValue (0.3f); // the lane sends its unchanged value again
    host.render (2);
    EXPECT_NEAR (density->getValue(), 0.3f, 1e-4f);
    EXPECT_NEAR (sessionDensity(), 0.3, 1e-4) << "the session follows what the host shows";
}

// The plug-in's window stays closed: mapped buttons still act, and the host's program list follows.
TEST (Vst3MidiMap, MappedButtonsActWithTheWindowClosed)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.playHead.givesPosition = false;            // the plug-in's own transport
    auto document = documentMapping (0, 20, 10, 0); // CC 20: Next Preset
    auto* playStop = document->getChildByName ("TindrelMidiMap")->createNewChildElement ("Map");
    playStop->setAttribute ("srcKind", 0);
    playStop->setAttribute ("num", 21);
    playStop->setAttribute ("tKind", 1);
    restoreDocument (host.instance(), *document);
    ASSERT_EQ (host.instance().getCurrentProgram(), 0);
    // The plug-in runs the actions on its message-thread timer.
    const auto pumpMessagesUntil = [] (const std::function<bool()>& done)
    {
        for (int waited = 0; waited < 3000 && !done(); waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    host.render (1, { { host.position() + 5, juce::MidiMessage::controllerEvent (1, 20, 127) } });
    pumpMessagesUntil ([&] { return host.instance().getCurrentProgram() != 0; });
    EXPECT_EQ (host.instance().getCurrentProgram(), 1) << "the host is told of the program change";
    EXPECT_EQ (sessionDocumentOf (host.instance())->getIntAttribute ("presetIdx"), 1);

    ASSERT_TRUE (host.render (20).noteOns().empty()) << "stopped";
    host.render (1, { { host.position() + 5, juce::MidiMessage::controllerEvent (1, 21, 127) } });
    bool played = false;
    for (int tries = 0; tries < 150 && !played; ++tries)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        played = !host.render (4).noteOns().empty();
    }
    EXPECT_TRUE (played) << "the mapped Play / Stop started the transport";
}
