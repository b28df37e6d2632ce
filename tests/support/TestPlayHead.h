#pragma once

// A host transport for tests: a tempo and a quarter-note position that moves
// with every block the test runs.

#include <juce_audio_processors/juce_audio_processors.h>

namespace TindrelTest
{

class TestPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool givesPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        if (givesPosition)
            info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    void advance (int numSamples, double sampleRate) { ppq += (double)numSamples / sampleRate * bpm / 60.0; }
};

} // namespace TindrelTest
