#pragma once

#include "HostParameterText.h"
#include "dsp/model/SessionModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Tindrel
{

// The fourteen automatable parameters the host sees, in the host's order.
struct HostParameterSpec
{
    const char* id;
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;
    HostParameterUnit unit;
};

constexpr int kNumHostParameters = 14;
extern const std::array<HostParameterSpec, kNumHostParameters> kHostParameterSpecs;

// The fourteen session values in the order the processor syncs them
// (globals first, then tempo, then the master section).
extern const std::array<int, kNumHostParameters> kHostParameterSyncOrder;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Session field behind host parameter i (index into kHostParameterSpecs).
float readHostField (int index, const GlobalParams& globals, const MasterFxParams& master) noexcept;
void writeHostField (int index, float value, GlobalParams& globals, MasterFxParams& master) noexcept;

// Brings the fourteen host-backed fields into their parameters' ranges, as the
// host parameters themselves would hold them.
void clampHostFields (GlobalParams& globals, MasterFxParams& master) noexcept;

} // namespace Tindrel
