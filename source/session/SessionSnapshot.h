#pragma once

#include "engine/model/SessionModel.h"

namespace Tindrel
{

// The five copyable session blocks: one undo or redo entry, and the body of a
// factory preset.
struct SessionSnapshot
{
    GlobalParams globalParams;
    VoiceArray voiceParams {};
    BankArray patternBanks {};
    MasterFxParams masterFxParams;
    KnobLfoState knobLfoState;
};

} // namespace Tindrel
