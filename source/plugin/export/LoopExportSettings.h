#pragma once

// Loop length, tempo and sample rate of an export, made safe whatever a restored
// session or a caller hands in.

#include "dsp/model/SessionModel.h"

#include <array>

namespace Tindrel
{

// Loop lengths the export offers, in bars.
constexpr std::array<int, 4> kExportBarChoices{ 1, 2, 4, 8 };
constexpr int kDefaultExportBars = 4;

// bars when it is one of the choices, else the longest choice below it (1 for
// anything under 1), so an export is never longer than was asked.
int sanitizeExportBars (int bars) noexcept;

// The globals as the renderers use them: a NaN or infinite tempo becomes the
// default tempo and any tempo is limited to 0..1600 BPM (beyond that every speed
// runs the clock at its cap), the speed index to 0..3 (1x otherwise), the voice
// count to 1..10 and the edited bank to 0..3.
GlobalParams sanitizeExportGlobals (const GlobalParams& globals) noexcept;

// The audio export's rate: the processor's rate, at least 44.1 kHz; a NaN rate
// counts as 44.1 kHz and a huge one is limited to 768 kHz.
double exportSampleRateFor (double processorSampleRate) noexcept;

// Frames of a loop of `bars` bars at the globals' tempo and speed, at least 4096;
// bars and rate are made safe as above.
int loopFrameCount (const GlobalParams& sanitizedGlobals, int bars, double sampleRate) noexcept;

} // namespace Tindrel
