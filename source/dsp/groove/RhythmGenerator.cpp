// Seeded lanes and patterns: a rhythm per role, straighter as the signal macro rises.

#include "GrooveGenerators.h"
#include "SeededRandom.h"

#include <algorithm>

namespace Tindrel
{

namespace
{
    // The order of the entries matters. The loose mode can pick all six, while the straight mode
    // indexes only the first four, so lengths 7 and 15 never come up there.
    constexpr int kPolyLens[6] = { 16, 12, 11, 13, 7, 15 };

    constexpr std::uint8_t kGhost = static_cast<std::uint8_t> (StepLevel::Ghost);
    constexpr std::uint8_t kNormal = static_cast<std::uint8_t> (StepLevel::Normal);
    constexpr std::uint8_t kAccent = static_cast<std::uint8_t> (StepLevel::Accent);

    // Signed micro offset (in steps) of width `span` around the grid.
    float drawMicroOffset (SeededRandom& random, float span) noexcept
    {
        // A draw lies in 0 up to but not including 1, so the result runs from -span/2 to just
        // under span/2; a span of 0.12 moves a hit by at most 0.06 of a step either way.
        return (random.nextUnit() - 0.5f) * span;
    }

    int drawLength (VoiceRole role, bool allowPoly, bool straightMode, SeededRandom& random) noexcept
    {
        const bool polyRole =
            role == VoiceRole::Micro || role == VoiceRole::Resonator || role == VoiceRole::Friction || role == VoiceRole::Anomaly;
        // This exit takes no draw. Switching allowPoly on or off therefore shifts every later draw
        // of a poly role's lane, and the same seed then gives a different rhythm as well as a
        // different length.
        if (!allowPoly || !polyRole)
            return kNumSteps;

        // In loose mode this one draw picks the length: u = 0.5 gives index 3, a lane of 13 steps.
        const float u = random.nextUnit();
        if (!straightMode)
            return kPolyLens[static_cast<int> (6.0f * u) % 6];
        // Straight mode favours the full lane. A further draw is taken only in the remaining 45
        // percent of cases, and one of its four entries is 16 again, so about 66 percent of the
        // lanes keep all sixteen steps.
        if (u < 0.55f)
            return kNumSteps;
        return kPolyLens[static_cast<int> (4.0f * random.nextUnit()) % 4];
    }

    void placeMassHits (VoiceLane& lane, bool straightMode, SeededRandom& random) noexcept
    {
        // The downbeat is set without a draw, so a Mass lane always has at least this hit.
        lane.steps[0].level = kAccent;

        if (straightMode)
        {
            // Each candidate step has its own fixed level, paired by index, and takes exactly one
            // draw whether it hits or not. The hits get no micro offset and stay on the grid.
            constexpr int steps[4] = { 6, 8, 10, 14 };
            constexpr std::uint8_t levels[4] = { kNormal, kAccent, kNormal, kNormal };
            for (int k = 0; k < 4; ++k)
                if (random.nextUnit() < 0.44f)
                    lane.steps[(size_t)steps[k]].level = levels[k];
            return;
        }

        // Step 3 counts as one of the optional hits that make the later chances drop.
        int placed = 0;
        // Takes two draws, level first and then offset. Steps that fail their chance take neither,
        // so the outcome of one step decides which draws the later ones see.
        const auto place = [&] (int step)
        {
            auto& cell = lane.steps[(size_t)step];
            cell.level = random.nextUnit() < 0.35f ? kGhost : kNormal;
            cell.microOffset = drawMicroOffset (random, 0.12f);
            ++placed;
        };
        if (random.nextUnit() < 0.55f)
            place (3);
        // Early steps are favoured because the chance drops once two hits are placed. If 3 and 6
        // both hit, then 8, 10, 11 and 14 are each left with 0.22.
        for (const int step : { 6, 8, 10, 11, 14 })
            if (random.nextUnit() < (placed < 2 ? 0.55f : 0.22f))
                place (step);
    }

    void placeSnapHits (VoiceLane& lane, bool straightMode, float density, SeededRandom& random) noexcept
    {
        // One draw picks the backbone: accents on 4 and 12, or an accent on 8 answered by a normal
        // hit on 14. Ghosts are then scattered around it.
        if (random.nextUnit() < 0.72f)
        {
            lane.steps[4].level = kAccent;
            lane.steps[12].level = kAccent;
        }
        else
        {
            lane.steps[8].level = kAccent;
            lane.steps[14].level = kNormal;
        }

        for (auto& cell : lane.steps)
        {
            // The level test comes first, so the two backbone cells are kept and use up no draw.
            // The other fourteen are tried at 0.14 in loose mode and about 0.087 in straight mode,
            // which averages roughly two ghosts or one.
            if (cell.level != 0 || random.nextUnit() >= 0.14f * density)
                continue;
            cell.level = kGhost;
            cell.ratchet = random.nextUnit() < 0.25f ? 2 : 1;
            if (!straightMode)
                cell.microOffset = drawMicroOffset (random, 0.22f);
        }
    }

    void rollMicroCell (StepCell& cell, bool straightMode, SeededRandom& random) noexcept
    {
        // The same draw decides both whether the cell hits and how loud it is. Accents and normal
        // hits are equally likely in both modes; the lower limit of straight mode only removes
        // ghosts, which shrink from 0.28..0.56 to 0.28..0.38.
        const float t = random.nextUnit();
        if (t >= (straightMode ? 0.38f : 0.56f))
            return;
        cell.level = t < 0.12f ? kAccent : (t < 0.28f ? kNormal : kGhost);
        // The truncated product is 0, 1 or 2, giving ratchets of 2, 3 or 4. The value 4 needs a
        // draw of at least 0.8, so it is half as likely as each of the others.
        if (random.nextUnit() < (straightMode ? 0.30f : 0.24f))
            cell.ratchet = static_cast<std::uint8_t> (static_cast<int> (2.5f * random.nextUnit()) + 2);
        // Gives a chance between 0.6 and 0.95; otherwise the cell keeps its default probability.
        if (random.nextUnit() < 0.3f)
            cell.probability = 0.6f + 0.35f * random.nextUnit();
        if (!straightMode)
            cell.microOffset = drawMicroOffset (random, 0.26f);
    }

    void rollResonatorCell (StepCell& cell, bool straightMode, float density, SeededRandom& random) noexcept
    {
        if (random.nextUnit() >= 0.28f * density)
            return;
        // The level takes one draw for an accent and two otherwise. Of the hits, 35 percent are
        // accents, about 47 percent normal and 18 percent ghosts.
        if (random.nextUnit() < 0.35f)
            cell.level = kAccent;
        else
            cell.level = random.nextUnit() < 0.72f ? kNormal : kGhost;
        cell.ratchet = random.nextUnit() < 0.14f ? 2 : 1;
        if (!straightMode)
            cell.microOffset = drawMicroOffset (random, 0.16f);
    }

    void rollFrictionCell (StepCell& cell, bool straightMode, float density, SeededRandom& random) noexcept
    {
        if (random.nextUnit() >= 0.22f * density)
            return;
        cell.level = random.nextUnit() < 0.4f ? kNormal : kGhost;
        if (!straightMode)
            cell.microOffset = drawMicroOffset (random, 0.24f);
    }

    // Takes no mode flag: the signal macro reaches this role only through density, 0.19 against
    // about 0.118 per cell, and its hits stay on the grid in both modes.
    void rollAnomalyCell (StepCell& cell, float density, SeededRandom& random) noexcept
    {
        if (random.nextUnit() >= 0.19f * density)
            return;
        cell.level = random.nextUnit() < 0.45f ? kAccent : kNormal;
        if (random.nextUnit() < 0.25f)
            cell.ratchet = random.nextUnit() < 0.4f ? 3 : 2;
        if (random.nextUnit() < 0.38f)
            cell.probability = 0.5f + 0.45f * random.nextUnit();
    }
} // namespace

void GrooveGenerators::randomizeSingleLane (VoiceLane& lane, VoiceRole role, bool allowPoly, std::uint32_t seed,
                                            float signal) noexcept
{
    // The constant gives lanes their own random stream, so a seed that is also passed to the voice
    // generator does not start both from the same state.
    SeededRandom random (seed ^ 0x6b4d91e7u);
    role = voiceRoleOrMass (static_cast<int> (role));
    // A NaN signal fails this comparison and gives the loose mode.
    const bool straightMode = signal >= 0.45f;
    const float density = straightMode ? 0.62f : 1.0f;

    // Clearing must come first. The role functions write only the cells they hit, and the Snap
    // ghosts look for cells whose level is still 0, so old hits, ratchets or probabilities would
    // otherwise survive.
    lane.steps.fill (StepCell{});
    lane.length = drawLength (role, allowPoly, straightMode, random);

    // Only the cells inside the lane's length take draws; the rest stay empty.
    const auto inLength = [&] (auto&& placeCell)
    {
        for (int step = 0; step < lane.length; ++step)
            placeCell (lane.steps[(size_t)step]);
    };

    // Mass and Snap write to fixed steps up to 14 without checking the length. That works because
    // drawLength gives these two roles the full sixteen steps.
    switch (role)
    {
        case VoiceRole::Mass:
            placeMassHits (lane, straightMode, random);
            break;
        case VoiceRole::Snap:
            placeSnapHits (lane, straightMode, density, random);
            break;
        case VoiceRole::Micro:
            inLength ([&] (StepCell& cell) { rollMicroCell (cell, straightMode, random); });
            break;
        case VoiceRole::Resonator:
            inLength ([&] (StepCell& cell) { rollResonatorCell (cell, straightMode, density, random); });
            break;
        case VoiceRole::Friction:
            inLength ([&] (StepCell& cell) { rollFrictionCell (cell, straightMode, density, random); });
            break;
        case VoiceRole::Anomaly:
            inLength ([&] (StepCell& cell) { rollAnomalyCell (cell, density, random); });
            break;
    }
}

void GrooveGenerators::randomizePattern (PatternBank& bank, const std::array<VoiceParams, kNumVoices>& voices, int activeCount,
                                         bool allowPoly, std::uint32_t seed, float signal) noexcept
{
    // A count of 0 or less still rewrites lane 0 unless its voice is locked. Lanes at or beyond
    // the count are left as they are.
    const int count = std::clamp (activeCount, 1, kNumVoices);
    for (int i = 0; i < count; ++i)
    {
        // Each lane's seed comes from its index alone, not from a generator shared by the lanes,
        // so locking a voice or changing the count leaves the other lanes' results unchanged. Lane
        // 2, for example, gets seed + 209475, with unsigned wrap-around.
        const auto& voice = voices[(size_t)i];
        if (!voice.locked)
            randomizeSingleLane (bank.lanes[(size_t)i], voiceRoleOrMass (voice.role), allowPoly,
                                 seed + 17u + 104729u * static_cast<std::uint32_t> (i), signal);
    }
}

} // namespace Tindrel
