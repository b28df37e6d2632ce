#pragma once

// Loop export: the current loop (1, 2, 4 or 8 bars) rendered offline to a 24-bit
// stereo WAV file or written as a type-1 Standard MIDI File of the step pattern.
// Message thread; the renderers use only the session copies passed in, never the
// live engines.

#include "dsp/model/SessionModel.h"

#include <juce_core/juce_core.h>

namespace Tindrel
{

// The session records one export needs, copied together under the session lock.
struct LoopExportSession
{
    GlobalParams globals;
    VoiceArray voices{};
    BankArray banks{};
    MasterFxParams masterFx;
};

class LoopExporter
{
public:
    // An empty target writes a new file in the private export folder, named after
    // stem. The file is written beside its target and moved into place only when
    // every write succeeded, so an existing target survives a failed export.
    // Returns the written file, or an invalid File on failure.
    static juce::File renderWavLoop (const GlobalParams& globals, const std::array<VoiceParams, kNumVoices>& voices,
                                     const std::array<PatternBank, kNumBanks>& banks, const MasterFxParams& masterFx, int bars,
                                     double sampleRate, bool chain, const juce::String& stem, const juce::File& target);

    static juce::File renderMidiLoop (const GlobalParams& globals, const std::array<PatternBank, kNumBanks>& banks, int bars,
                                      bool chain, const juce::String& stem, const juce::File& target);
};

} // namespace Tindrel
