/*
 * Defines the parameters shown to the host and ties each one to a field of the session records. A
 * parameter's index is the shared key: its row in the table, its case in fieldFor and its entry in
 * the sync order must all mean the same field. createParameterLayout turns the rows into JUCE
 * parameters, while reading, writing and clamping reach the records through fieldFor.
 */
#include "HostParameters.h"

namespace Tindrel
{

// Row position is the index, so bpm in row 8 has to match case 8 in fieldFor; moving a row alone
// would apply its range to another field. Hosts recognise a parameter by its id, so changing one
// detaches existing automation.
const std::array<HostParameterSpec, kNumHostParameters> kHostParameterSpecs{ {
    { "globalSignal", "Signal Morph", 0.0f, 1.0f, 0.2f, HostParameterUnit::Percent },
    { "globalAlien", "Warp Morph", 0.0f, 1.0f, 0.22f, HostParameterUnit::Percent },
    { "tightness", "Tightness", 0.0f, 1.0f, 0.5f, HostParameterUnit::Percent },
    { "density", "Density", 0.0f, 1.0f, 0.88f, HostParameterUnit::Percent },
    { "gravity", "Gravity Swing", 0.0f, 1.0f, 0.28f, HostParameterUnit::Percent },
    { "globalDrift", "Organic Drift", 0.0f, 1.0f, 0.35f, HostParameterUnit::Percent },
    { "punch", "Master Punch", 0.0f, 1.0f, 0.35f, HostParameterUnit::Percent },
    { "masterGain", "Master Gain", 0.0f, 1.2f, 0.85f, HostParameterUnit::Gain },
    { "bpm", "Tempo BPM", 20.0f, 400.0f, 118.0f, HostParameterUnit::Tempo },
    { "scatter", "Stereo Scatter", 0.0f, 1.0f, 0.36f, HostParameterUnit::Percent },
    { "sculptCutoff", "Sculpt Cutoff", 0.0f, 1.0f, 0.72f, HostParameterUnit::Percent },
    { "sculptReso", "Sculpt Reso", 0.0f, 1.0f, 0.24f, HostParameterUnit::Percent },
    { "sculptMorph", "Sculpt Morph", 0.0f, 1.0f, 0.0f, HostParameterUnit::Percent },
    { "fxDryLevel", "FX Rack Dry", 0.0f, 1.0f, 1.0f, HostParameterUnit::Percent },
} };

// Holds each index from 0 to 13 once. It differs from table order only in placing 8, the tempo,
// before 6 and 7, so all fields of GlobalParams come ahead of those of MasterFxParams.
const std::array<int, kNumHostParameters> kHostParameterSyncOrder{ 0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12, 13 };

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : kHostParameterSpecs)
    {
        const auto unit = spec.unit;
        const auto range = juce::NormalisableRange<float> (spec.minValue, spec.maxValue);
        // The parameter keeps these functions after the loop ends, so unit and range are captured
        // by value. Typed text is limited to the range: "150 %" reads as 1.5 and becomes 1.0.
        const auto attributes =
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction ([unit] (float value, int) { return hostParameterText (unit, value); })
                .withValueFromStringFunction ([unit, range] (const juce::String& text)
                                              { return range.snapToLegalValue (hostParameterValueFromText (unit, text)); });
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ spec.id, 0 }, spec.name, range,
                                                                 spec.defaultValue, attributes));
    }
    return layout;
}

namespace
{
    // Works for const and mutable records alike.
    template <typename Globals, typename Master>
    auto fieldFor (int index, Globals& g, Master& m) noexcept -> decltype (&g.bpm)
    {
        // The result points into the caller's record and lives only as long as it does. Both
        // records must be const or both mutable, since one return type, taken from bpm, serves
        // every case.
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
    // An unknown index reads as 0, which a caller cannot tell from a field that holds 0.
    const float* field = fieldFor (index, globals, master);
    return field != nullptr ? *field : 0.0f;
}

void writeHostField (int index, float value, GlobalParams& globals, MasterFxParams& master) noexcept
{
    // An unknown index yields a null pointer and the write is ignored.
    if (float* field = fieldFor (index, globals, master))
        *field = value;
}

void clampHostFields (GlobalParams& globals, MasterFxParams& master) noexcept
{
    for (int i = 0; i < kNumHostParameters; ++i)
    {
        const auto& spec = kHostParameterSpecs[(size_t)i];
        // One index selects both the range and the field, so each value meets its own limits: a
        // tempo of 10 becomes 20 and a master gain of 2 becomes 1.2.
        writeHostField (i, juce::jlimit (spec.minValue, spec.maxValue, readHostField (i, globals, master)), globals, master);
    }
}

} // namespace Tindrel
