// Seeded variations of a bank: a few hits added, removed or ratcheted.

#include "GrooveGenerators.h"
#include "SeededRandom.h"

#include <algorithm>

namespace Tindrel
{

namespace
{
    constexpr std::uint8_t kOff = static_cast<std::uint8_t> (StepLevel::Off);
    constexpr std::uint8_t kGhost = static_cast<std::uint8_t> (StepLevel::Ghost);
    constexpr std::uint8_t kNormal = static_cast<std::uint8_t> (StepLevel::Normal);

    // Chance of an edit per step; a NaN amount counts as a small one.
    float editChanceFor (float amount) noexcept
    {
        if (!(amount >= 0.08f))
            return 0.0256f;
        return amount > 0.85f ? 0.32f * 0.85f : 0.32f * amount;
    }

    void addHit (StepCell& cell, float levelDraw, SeededRandom& random) noexcept
    {
        cell.level = levelDraw < 0.55f ? kGhost : kNormal;
        cell.ratchet = random.nextUnit() < 0.25f ? 2 : 1;
    }

    // A single hit may become a double; any other ratchet falls back to a single.
    void toggleRatchet (StepCell& cell, SeededRandom& random) noexcept
    {
        if (cell.ratchet == 1)
            cell.ratchet = random.nextUnit() < 0.45f ? 2 : 1;
        else
            cell.ratchet = 1;
    }

    // Step 0 carries the bar's downbeat, so it is never emptied.
    void varyDownbeat (StepCell& cell, float chance, SeededRandom& random) noexcept
    {
        if (random.nextUnit() >= chance)
            return;
        if (cell.level != kOff)
            toggleRatchet (cell, random);
        else
            addHit (cell, random.nextUnit(), random);
    }

    void varyStep (StepCell& cell, float chance, SeededRandom& random) noexcept
    {
        if (random.nextUnit() >= chance)
            return;
        const float edit = random.nextUnit();
        if (cell.level == kOff)
            addHit (cell, edit, random);
        else if (edit < 0.45f)
        {
            cell.level = kOff;
            cell.ratchet = 1;
        }
        else
            toggleRatchet (cell, random);
    }
} // namespace

void GrooveGenerators::generateVariation (const PatternBank& source, PatternBank& target,
                                          const std::array<VoiceParams, kNumVoices>& voices, int activeCount, float amount,
                                          std::uint32_t seed) noexcept
{
    target = source;
    SeededRandom random (seed ^ 0x4f2a91b3u);
    const float chance = editChanceFor (amount);
    const int count = std::clamp (activeCount, 1, kNumVoices);

    for (int i = 0; i < count; ++i)
    {
        if (voices[(size_t)i].locked)
            continue;
        auto& lane = target.lanes[(size_t)i];
        varyDownbeat (lane.steps[0], chance, random);
        const int length = std::min (lane.length, kNumSteps);
        for (int step = 1; step < length; ++step)
            varyStep (lane.steps[(size_t)step], chance, random);
    }
}

} // namespace Tindrel
