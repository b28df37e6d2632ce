#pragma once

#include "engine/effects/SlotDSPState.h"

namespace Tindrel
{

// The thirteen slot algorithms. Each gets parameters and mix already clamped to
// 0..1 and a finite frame, and processes the frame in place.
using SlotEffect = void (*) (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);

void processMicroChop (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processStutterGlitch (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processClickCrush (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processPulseGate (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processBounceDelay (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processCombResonator (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processStepFilter (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processWornTape (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processCrystals (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processPrismPhaser (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processDopplerOrbit (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processNoirSpace (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);
void processTransientSnap (SlotDSPState&, float& left, float& right, const FxSlotParams&, const SlotContext&);

} // namespace Tindrel
