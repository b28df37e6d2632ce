/*
 * Gives the slot effects one shared pair of function signatures, so a caller can run whichever
 * effect a slot holds through two pointers. Data flows from the parameters and context through
 * tune into a SlotTuning, and from there into process with each frame. Because process takes
 * neither FxSlotParams nor SlotContext, whatever it needs of them has to be in the tuning or the
 * state beforehand. That is why tune has to run before the first frame.
 */
#pragma once

#include "engine/effects/SlotDSPState.h"

namespace Tindrel
{

// The thirteen slot algorithms, each in two halves. tune works out the effect's
// constants in the tuning whenever the controls change (or the lines are sized); process gets the frame
// (finite) and the tuning (parameters and mix clamped to 0..1) and processes
// the frame in place.
using SlotTune = void (*) (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
using SlotProcess = void (*) (SlotDSPState&, float& left, float& right, const SlotTuning&);

// Both pointers have to belong to the same effect, since process relies on constants its own tune
// worked out. A mixed pair would still compile, because the signatures are alike.
struct SlotAlgorithm
{
    // Null until assigned; a default-constructed entry must not be called through.
    SlotTune tune = nullptr;
    SlotProcess process = nullptr;
};

// The state is const here, so a tune function can read it but has no way to alter the running
// sound through it.
void tuneMicroChop (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
// left and right carry the input in and the result out, so an effect that blends dry with wet must
// copy the input before overwriting them.
void processMicroChop (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneStutterGlitch (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processStutterGlitch (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneClickCrush (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processClickCrush (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tunePulseGate (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processPulseGate (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneBounceDelay (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processBounceDelay (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneCombResonator (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processCombResonator (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneStepFilter (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processStepFilter (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneWornTape (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processWornTape (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneCrystals (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processCrystals (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tunePrismPhaser (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processPrismPhaser (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneDopplerOrbit (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processDopplerOrbit (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneNoirSpace (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processNoirSpace (SlotDSPState&, float& left, float& right, const SlotTuning&);
void tuneTransientSnap (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
void processTransientSnap (SlotDSPState&, float& left, float& right, const SlotTuning&);

} // namespace Tindrel
