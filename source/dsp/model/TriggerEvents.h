#pragma once

#include <algorithm>
#include <array>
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

// The block's trigger events in fixed room: the audio thread never grows it.
// Events beyond the capacity are dropped; what stays keeps its order.
class BoundedTriggerList
{
public:
    static constexpr int capacity = 512;

    void clear() noexcept { count = 0; }

    // Returns false when the list is full and the event was dropped.
    bool push (const StepTriggerEvent& event) noexcept
    {
        if (count >= capacity)
            return false;
        events[(size_t)count++] = event;
        return true;
    }

    // Ascending by sample offset, without allocating.
    void sortByOffset() noexcept
    {
        std::sort (events.begin(), events.begin() + count,
                   [] (const StepTriggerEvent& a, const StepTriggerEvent& b) { return a.sampleOffset < b.sampleOffset; });
    }

    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    const StepTriggerEvent& operator[] (int index) const noexcept { return events[(size_t)index]; }
    const StepTriggerEvent* begin() const noexcept { return events.data(); }
    const StepTriggerEvent* end() const noexcept { return events.data() + count; }

private:
    std::array<StepTriggerEvent, capacity> events{};
    int count = 0;
};

} // namespace Tindrel
