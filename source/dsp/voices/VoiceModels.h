#pragma once

// Core sample of each role's recipes, one role family per source file.

#include "VoiceSample.h"

namespace Tindrel
{

float renderMassCore (VoiceSample& s) noexcept;
float renderSnapCore (VoiceSample& s) noexcept;
float renderMicroCore (VoiceSample& s) noexcept;
float renderResonatorCore (VoiceSample& s) noexcept;
float renderFrictionCore (VoiceSample& s) noexcept;
float renderAnomalyCore (VoiceSample& s) noexcept;

} // namespace Tindrel
