#pragma once

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/SlotDSPState.h"

namespace Tindrel
{

// A slot algorithm in two halves. tune works out the effect's constants in the
// tuning whenever the controls change (or the lines are sized); frames
// processes a run of frames in place with the tuning's parameters and mix,
// already clamped to 0..1.
using SlotTune = void (*) (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
using SlotFrames = void (*) (SlotDSPState&, float* left, float* right, int numFrames, const SlotTuning&);

struct SlotAlgorithm
{
    SlotTune tune;
    SlotFrames frames;
};

using SlotFrame = void (*) (SlotDSPState&, float& left, float& right, const SlotTuning&);

// An effect's frames half from its one-frame function, which sees only finite
// samples and whose non-finite results become silence. Instantiated in the
// effect's own file, so the frame function is inlined into the loop.
template <SlotFrame processFrame>
void processFrames (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
{
    for (int i = 0; i < numFrames; ++i)
    {
        float l = finiteOrZero (left[i]), r = finiteOrZero (right[i]);
        processFrame (s, l, r, t);
        left[i] = finiteOrZero (l);
        right[i] = finiteOrZero (r);
    }
}

// The thirteen effects.
extern const SlotAlgorithm kMicroChopAlgorithm;
extern const SlotAlgorithm kStutterGlitchAlgorithm;
extern const SlotAlgorithm kClickCrushAlgorithm;
extern const SlotAlgorithm kPulseGateAlgorithm;
extern const SlotAlgorithm kBounceDelayAlgorithm;
extern const SlotAlgorithm kCombResonatorAlgorithm;
extern const SlotAlgorithm kStepFilterAlgorithm;
extern const SlotAlgorithm kWornTapeAlgorithm;
extern const SlotAlgorithm kCrystalsAlgorithm;
extern const SlotAlgorithm kPrismPhaserAlgorithm;
extern const SlotAlgorithm kDopplerOrbitAlgorithm;
extern const SlotAlgorithm kNoirSpaceAlgorithm;
extern const SlotAlgorithm kTransientSnapAlgorithm;

} // namespace Tindrel
