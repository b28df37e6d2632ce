#pragma once

#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// The five copyable session blocks: one undo or redo entry, and the body of a
// factory preset.
struct SessionSnapshot
{
    GlobalParams globalParams;
    VoiceArray voiceParams{};
    BankArray patternBanks{};
    MasterFxParams masterFxParams;
    KnobLfoState knobLfoState;

    friend bool operator== (const SessionSnapshot&, const SessionSnapshot&) = default;
};

} // namespace Tindrel
