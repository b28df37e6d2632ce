/*
 * Turns the step pattern into one time-ordered MIDI track. For each active lane, midiBankForStep
 * picks the bank of every step, appendCellNotes turns the cell into hits, and separateOverlaps
 * trims them before they join the sequence. A lane plays a single note number, which is why
 * overlaps are settled lane by lane. Speed changes the ticks per step, while the tempo event
 * carries the session's BPM.
 */
#include "LoopMidiSequence.h"

#include "LoopExportSettings.h"
#include "dsp/audio/ChamberTelemetry.h"
#include "dsp/groove/GrooveEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tindrel
{

namespace
{
    constexpr int kStepsPerBar = 16;
    constexpr int kMinNoteTicks = 18;

    struct LaneNote
    {
        long long onTick = 0;
        long long offTick = 0;
        int velocity = 0;
    };

    int microsecondsPerQuarter (float bpm) noexcept
    {
        // Tempos below 20, including 0, get the value for 20 BPM (60000000 / 20), which avoids a
        // division by zero and stays within the 24 bits of a MIDI tempo event. 120 BPM gives
        // 500000.
        if (bpm < 20.0f)
            return 3000000;
        return static_cast<int> (std::llround (60000000.0 / std::min (static_cast<double> (bpm), 400.0)));
    }

    int velocityForLevel (std::uint8_t level) noexcept
    {
        if (level == static_cast<std::uint8_t> (StepLevel::Accent))
            return 122;
        if (level == static_cast<std::uint8_t> (StepLevel::Ghost))
            return 52;
        return 96; // Normal, and any unknown level
    }

    double finiteOrZero (double value) noexcept
    {
        return std::isfinite (value) ? value : 0.0;
    }

    // The cell's hits in ticks; repeats that start at or after the loop's end are left out.
    void appendCellNotes (const StepCell& cell, int step, int lane, double gravity, int ticksPerStep, long long loopEnd,
                          std::vector<LaneNote>& notes)
    {
        // Only odd steps swing, by an amount that depends on the lane: lane 2 at gravity 0.5 is
        // late by (0.28 + 0.12) * 0.5 = 0.2 step, or 24 ticks at 1x.
        const double swing = step % 2 == 1 ? (0.28 + 0.06 * (lane % 3)) * gravity : 0.0;
        const double start = (step + swing + finiteOrZero (cell.microOffset)) * ticksPerStep;
        const int repeats = std::clamp<int> (cell.ratchet, 1, 4);
        const double spacing = static_cast<double> (ticksPerStep) / repeats;
        // The minimum can exceed the spacing: 60 ticks split into 4 repeats are 15 apart but 18
        // long, and separateOverlaps later cuts them back to 15.
        const double length = std::max (0.65 * spacing, static_cast<double> (kMinNoteTicks));
        const int velocity = velocityForLevel (cell.level);

        for (int k = 0; k < repeats; ++k)
        {
            // A negative offset on the first step would start before the loop, so such hits move
            // to tick 0, where several repeats may meet.
            const double onTick = std::max (start + k * spacing, 0.0);
            // Tested before rounding, since a huge offset would not fit the integer that llround
            // returns.
            if (!(onTick < static_cast<double> (loopEnd)))
                continue;
            const long long on = std::llround (onTick);
            const long long off = std::llround (std::min (onTick + length, static_cast<double> (loopEnd)));
            // Rounding can still reach the end: in a loop of 1920 ticks, 1919.6 passes the first
            // test but becomes 1920. Repeats lose 14 velocity each down to 28, so a ghost step
            // runs 52, 38, 28, 28.
            if (on < loopEnd)
                notes.push_back ({ on, off, std::max (velocity - 14 * k, 28) });
        }
    }

    // Sorts one lane's notes and ends each one where the next begins; a note that
    // would then have no length is dropped (the later hit of the same tick wins).
    void separateOverlaps (std::vector<LaneNote>& notes)
    {
        // Offsets can put hits out of step order. The stable sort keeps hits of one tick in the
        // order they were added, so the earlier one is cut to zero length and dropped.
        std::stable_sort (notes.begin(), notes.end(), [] (const LaneNote& a, const LaneNote& b) { return a.onTick < b.onTick; });
        for (size_t i = 0; i + 1 < notes.size(); ++i)
            notes[i].offTick = std::min (notes[i].offTick, notes[i + 1].onTick);
        notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const LaneNote& n) { return n.offTick <= n.onTick; }),
                     notes.end());
    }
} // namespace

int midiTicksPerStep (int speed) noexcept
{
    return static_cast<int> (std::lround (120.0 / speedFactorFor (speed)));
}

int midiBankForStep (const GlobalParams& sanitizedGlobals, int step, bool chain) noexcept
{
    const int editBank = std::clamp (sanitizedGlobals.editPattern, 0, kNumBanks - 1);
    auto mode = static_cast<PatternChainMode> (sanitizedGlobals.chainMode);
    if (mode == PatternChainMode::Lock)
        mode = PatternChainMode::Forward;
    // Random, Drunk and unknown modes stay on the edited bank.
    if (!chain || (mode != PatternChainMode::Forward && mode != PatternChainMode::Reverse && mode != PatternChainMode::PingPong))
        return editBank;

    // The sequencer's own chain rule, so the file plays the banks the live loop plays.
    GrooveEngine chainRule;
    // A fresh engine for each call means no chain position carries over from an earlier step. Step
    // 37 asks for bar 2.
    chainRule.advancePatternForBar (step / kStepsPerBar, editBank, mode);
    return chainRule.getCurrentBank();
}

juce::MidiMessageSequence buildLoopMidiSequence (const GlobalParams& globals, const BankArray& banks, int bars, bool chain)
{
    const GlobalParams g = sanitizeExportGlobals (globals);
    const int steps = kStepsPerBar * sanitizeExportBars (bars);
    const int ticksPerStep = midiTicksPerStep (g.speed);
    const long long loopEnd = static_cast<long long> (steps) * ticksPerStep;
    // A NaN here would spread to the start of every swung step.
    const double gravity = finiteOrZero (g.gravity);

    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarter (g.bpm)), 0.0);

    std::vector<LaneNote> notes;
    for (int lane = 0; lane < g.activeVoiceCount; ++lane)
    {
        notes.clear();
        for (int step = 0; step < steps; ++step)
        {
            const auto& voiceLane = banks[(size_t)midiBankForStep (g, step, chain)].lanes[(size_t)lane];
            // The lane wraps at its own length across the whole loop and does not restart at a
            // bar: with length 12, step 16 reads cell 4. The clamp also keeps the modulo from
            // dividing by zero.
            const auto& cell = voiceLane.steps[(size_t)(step % std::clamp (voiceLane.length, 1, kNumSteps))];
            if (cell.level != static_cast<std::uint8_t> (StepLevel::Off))
                appendCellNotes (cell, step, lane, gravity, ticksPerStep, loopEnd, notes);
        }
        separateOverlaps (notes);

        // Added in time order, each note-off before a note-on of the same tick.
        const int noteNumber = kVoiceMidiNotes[(size_t)lane];
        for (const auto& note : notes)
        {
            sequence.addEvent (juce::MidiMessage::noteOn (1, noteNumber, (juce::uint8)note.velocity), (double)note.onTick);
            sequence.addEvent (juce::MidiMessage::noteOff (1, noteNumber), (double)note.offTick);
        }
    }

    // Placed at the loop's end rather than after the last note, so trailing silence counts towards
    // the length.
    sequence.addEvent (juce::MidiMessage::endOfTrack(), (double)loopEnd);
    sequence.sort();
    // Pairing looks forward from each note-on for its note-off, so the sequence must be sorted
    // first.
    sequence.updateMatchedPairs();
    return sequence;
}

} // namespace Tindrel
