#include "HostParameters.h"

namespace Tindrel
{

const std::array<HostParameterSpec, kNumHostParameters> kHostParameterSpecs{ {
    { "globalSignal", "Signal Morph", 0.0f, 1.0f, 0.2f },
    { "globalAlien", "Warp Morph", 0.0f, 1.0f, 0.22f },
    { "tightness", "Tightness", 0.0f, 1.0f, 0.5f },
    { "density", "Density", 0.0f, 1.0f, 0.88f },
    { "gravity", "Gravity Swing", 0.0f, 1.0f, 0.28f },
    { "globalDrift", "Organic Drift", 0.0f, 1.0f, 0.35f },
    { "punch", "Master Punch", 0.0f, 1.0f, 0.35f },
    { "masterGain", "Master Gain", 0.0f, 1.2f, 0.85f },
    { "bpm", "Tempo BPM", 20.0f, 400.0f, 118.0f },
    { "scatter", "Stereo Scatter", 0.0f, 1.0f, 0.36f },
    { "sculptCutoff", "Sculpt Cutoff", 0.0f, 1.0f, 0.72f },
    { "sculptReso", "Sculpt Reso", 0.0f, 1.0f, 0.24f },
    { "sculptMorph", "Sculpt Morph", 0.0f, 1.0f, 0.0f },
    { "fxDryLevel", "FX Rack Dry", 0.0f, 1.0f, 1.0f },
} };

const std::array<int, kNumHostParameters> kHostParameterSyncOrder{ 0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12, 13 };

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : kHostParameterSpecs)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ spec.id, 0 }, spec.name,
                                                                 juce::NormalisableRange<float> (spec.minValue, spec.maxValue),
                                                                 spec.defaultValue));
    return layout;
}

namespace
{
    // Works for const and mutable records alike.
    template <typename Globals, typename Master>
    auto fieldFor (int index, Globals& g, Master& m) noexcept -> decltype (&g.bpm)
    {
        switch (index)
        {
            case 0:
                return &g.globalSignal;
            case 1:
                return &g.globalAlien;
            case 2:
                return &g.tightness;
            case 3:
                return &g.density;
            case 4:
                return &g.gravity;
            case 5:
                return &g.globalDrift;
            case 6:
                return &m.punch;
            case 7:
                return &m.masterGain;
            case 8:
                return &g.bpm;
            case 9:
                return &m.scatter;
            case 10:
                return &m.sculptCutoff;
            case 11:
                return &m.sculptReso;
            case 12:
                return &m.sculptMorph;
            case 13:
                return &m.dryLevel;
            default:
                return nullptr;
        }
    }
} // namespace

float readHostField (int index, const GlobalParams& globals, const MasterFxParams& master) noexcept
{
    const float* field = fieldFor (index, globals, master);
    return field != nullptr ? *field : 0.0f;
}

void writeHostField (int index, float value, GlobalParams& globals, MasterFxParams& master) noexcept
{
    if (float* field = fieldFor (index, globals, master))
        *field = value;
}

void clampHostFields (GlobalParams& globals, MasterFxParams& master) noexcept
{
    for (int i = 0; i < kNumHostParameters; ++i)
    {
        const auto& spec = kHostParameterSpecs[(size_t)i];
        writeHostField (i, juce::jlimit (spec.minValue, spec.maxValue, readHostField (i, globals, master)), globals, master);
    }
}

} // namespace Tindrel
