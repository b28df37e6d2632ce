#pragma once

// Shared set-up of the processor benchmarks: a private HOME and JUCE started
// once, CPU time of the calling thread, and the stress session.

#include "plugin/PluginProcessor.h"

namespace TindrelBench
{

// Creates the private HOME and starts JUCE on first use; call before building a processor.
void ensureBenchEnvironment();

// CPU seconds used so far by the calling thread: the figure is one core's work
// even when other programs share the machine.
double threadCpuSeconds() noexcept;

// Ten voices of the heaviest models, an accent with ratchet 4 on every step,
// the four heaviest effects, sculpt, punch, orbiter, both master LFOs and every
// knob LFO on.
void loadStressSession (Tindrel::TindrelAudioProcessor& processor);

} // namespace TindrelBench
