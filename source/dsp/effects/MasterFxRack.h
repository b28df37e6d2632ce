#pragma once

#include "DcBlocker.h"
#include "LiveModulationState.h"
#include "MasterLfos.h"
#include "Orbiter.h"
#include "PunchStage.h"
#include "SculptFilter.h"
#include "SlotDSPState.h"
#include "dsp/model/SessionModel.h"

#include <array>
#include <cstdint>

namespace Tindrel
{

// The master section: per block the orbiter and master LFOs compute the
// modulation; per frame the four serial effect slots run on the send pair, the
// dry pair joins at the dry level, and the DC blocker, sculpt filter, punch,
// master gain and soft clipper make the output frame.
// Audio thread only (the loop renderer owns a private instance); prepare is the
// only call that allocates.
class MasterFxRack
{
public:
    using SlotDSPState = Tindrel::SlotDSPState;

    // Sizes the slots' delay lines for sampleRate (at least 22050) and resets.
    void prepare (double sampleRate);

    // Clears delay lines and every filter, follower, phase and meter; the LFO
    // generator and the last modulation stay.
    void reset() noexcept;

    // The block's modulation for numSamples frames; also kept as the last modulation.
    LiveModulationState advanceLfosAndComputeMod (const MasterFxParams& fx, const GlobalParams& g, int numSamples) noexcept;

    // One output frame; a null mod uses the last block's modulation.
    void processFrame (float sendLeft, float sendRight, float dryLeft, float dryRight, float& outLeft, float& outRight,
                       const MasterFxParams& fx, const GlobalParams& g, const LiveModulationState* mod) noexcept;

    // numFrames output frames from as many send and dry frames: the same output
    // as that many processFrame calls, with the controls looked at once per
    // run of frames instead of per frame and each slot running a run at a time.
    // The outputs may be the same arrays as the sends or the dry pair.
    void processBlock (const float* sendLeft, const float* sendRight, const float* dryLeft, const float* dryRight, float* outLeft,
                       float* outRight, int numFrames, const MasterFxParams& fx, const GlobalParams& g,
                       const LiveModulationState* mod) noexcept;

    float getPeakLeft() const noexcept { return peakLeft; }
    float getPeakRight() const noexcept { return peakRight; }
    const LiveModulationState& getLastModulation() const noexcept { return lastModulation; }
    double getSampleRate() const noexcept { return sampleRate; }
    const SlotDSPState& getSlot (int index) const noexcept { return slots[static_cast<std::size_t> (index)]; }

    // Seeded re-roll of the four slots (types, on/off, parameters, mix); nothing
    // else of the record changes.
    static void randomizeAllSlots (MasterFxParams& fx, std::uint32_t seed) noexcept;

private:
    // Runs the enabled slots over numFrames wet frames in place; returns the
    // share of the send that no slot touched.
    float runSlots (float* left, float* right, int numFrames, const MasterFxParams& fx, const GlobalParams& g,
                    float mixScale) noexcept;
    // The dry join and master stages of a run of frames after the slots (at
    // most kRunFrames; the wet pair is worked in place), stage after stage.
    void finishRun (float* wetLeft, float* wetRight, const float* sendLeft, const float* sendRight, const float* dryLeft,
                    const float* dryRight, int frames, float dryThrough, float* outLeft, float* outRight,
                    const MasterFxParams& fx, const LiveModulationState& m) noexcept;

    // The DC blocker's, the sculpt filter's (when on) and the punch followers'
    // (when active, their lifts into punchLift) recursions over a run in place.
    template <bool withSculpt, bool withPunch>
    void runRecursions (float* left, float* right, int frames, const SculptFilter::Run& sculptRun, float* punchLift) noexcept;

    static constexpr int kRunFrames = 64;

    double sampleRate = 48000.0;
    std::array<SlotDSPState, kNumFxSlots> slots{};
    DcBlocker dcBlocker;
    SculptFilter sculpt;
    MasterLfos lfos;
    Orbiter orbiter;
    LiveModulationState lastModulation;
    PunchStage punchStage;
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
};

} // namespace Tindrel
