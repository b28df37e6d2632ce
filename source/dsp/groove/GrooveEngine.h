#pragma once

#include "GrooveGenerators.h"
#include "SeededRandom.h"
#include "dsp/model/SessionModel.h"
#include "dsp/model/TriggerEvents.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Tindrel
{

// The step sequencer's clock. Once per audio block it turns the host's musical
// position (or its own free-running clock), the tempo and the four banks into
// trigger events; hits due after the block wait in a fixed queue.
//
// Audio thread only, no locks and no allocation. Requests from the message
// thread (transport reset, playing flag, playing bank) must be applied by the
// owner between two blocks through the plain setters below.
//
// The seeded generators (GrooveGenerators) are reachable as its static members.
class GrooveEngine : public GrooveGenerators
{
public:
    static constexpr int kMaxPendingHits = 32;

    using EmitFunction = std::function<void (const StepTriggerEvent&)>;

    // Also resets the transport.
    void prepare (double newSampleRate) noexcept;

    // Position 0, no step or bar played yet, queued hits dropped, lanes at step 0.
    // The playing bank, the drunk walk, the generator and the playing flag stay.
    void resetTransport() noexcept;

    // The internal transport; it rules only while the host gives no position.
    void setInternalPlaying (bool shouldPlay) noexcept { internalPlaying = shouldPlay; }
    bool isInternalPlaying() const noexcept { return internalPlaying; }

    // Clamped to 0..3. Used for preset loads and the Lock chain mode.
    void setCurrentBank (int bank) noexcept;
    int getCurrentBank() const noexcept { return currentBank; }

    // Current step of a lane; 0 for a lane outside 0..9.
    int getLanePosition (int lane) const noexcept;

    // One block. Events go out through emit in the order they are generated
    // (queued hits first, then steps in time order, lanes in index order); the
    // caller sorts them. A stopped transport changes nothing, and an empty emit
    // target makes the block do nothing.
    void processBlock (int numSamples, const GlobalParams& globals, const std::array<PatternBank, kNumBanks>& banks,
                       bool positionValid, double ppqPosition, bool hostPlaying, const EmitFunction& emit);

    // Queues a hit delaySamples (at least 1) after the start of the next block;
    // dropped when all slots are taken.
    void scheduleRatchet (int voice, int delaySamples, float velocity, float pitchOffset) noexcept;

    // The chain decision for one bar; sets the playing bank.
    void advancePatternForBar (long long bar, int editPattern, PatternChainMode mode) noexcept;

private:
    struct BlockClock
    {
        int numSamples;
        double startBeat;
        double beatsPerSample;
        double samplesPerStep;
    };

    void releaseDuePendingHits (int numSamples, const EmitFunction& emit);
    void chooseBankForStep (std::int64_t step, const GlobalParams& globals) noexcept;
    void playStep (std::int64_t step, const BlockClock& clock, const GlobalParams& globals,
                   const std::array<PatternBank, kNumBanks>& banks, const EmitFunction& emit);
    void playLane (int laneIndex, std::int64_t step, int baseOffset, const BlockClock& clock, const GlobalParams& globals,
                   const VoiceLane& lane, const EmitFunction& emit);
    void emitOrQueue (int voice, std::int64_t offset, float velocity, float pitchOffset, int numSamples,
                      const EmitFunction& emit);
    float drawVelocity (std::uint8_t level) noexcept;

    double sampleRate = 48000.0;
    bool internalPlaying = true;
    double beatPosition = 0.0; // internal transport, in quarter notes
    std::int64_t lastStep = -1;
    std::int64_t lastBar = -1;
    int currentBank = 0;
    int walkBank = 0;
    std::array<int, kNumVoices> lanePos{};
    std::array<PendingHit, kMaxPendingHits> pendingHits{};
    SeededRandom rng{ 0x51a7f31du }; // velocities, probabilities and chain randomness
};

} // namespace Tindrel
