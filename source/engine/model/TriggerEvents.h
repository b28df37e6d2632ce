#pragma once

#include <cstdint>

namespace Tindrel
{

// One hit due inside the current block; emitted by the groove engine, the MIDI
// mapper, auditions and incoming notes, sorted and consumed by the audio block
// and the loop exporter.
struct StepTriggerEvent
{
    std::int32_t voice = 0;
    std::int32_t sampleOffset = 0;
    float velocity = 0.0f;
    float pitchOffset = 0.0f; // semitones added to the voice's pitch
};

// A hit due after the current block, waiting in the groove engine's queue.
struct PendingHit
{
    bool active = false;
    std::int32_t voice = 0;
    std::int32_t samplesUntil = 0; // from the start of the next block
    float velocity = 0.7f;
    float pitchOffset = 0.0f;
};

} // namespace Tindrel
