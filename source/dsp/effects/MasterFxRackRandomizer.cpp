/*
 * Re-rolls the four effect slots from a seed. One generator state runs through every draw, types
 * first and then each slot's parameters and mix, so adding or reordering a draw changes what the
 * later ones give for the same seed.
 */
#include "MasterFxRack.h"

namespace Tindrel
{

namespace
{
    // Rhythmic effects for slots 1 and 2, colouring effects for slots 3 and 4.
    constexpr int kChopPool[5] = { 1, 2, 3, 4, 7 };
    constexpr int kColorPool[8] = { 5, 6, 8, 9, 10, 11, 12, 13 };

    struct UnitDraws
    {
        std::uint32_t x;

        float next() noexcept
        {
            x = nextRandomState (x);
            return static_cast<float> (x >> 8) * (1.0f / 16777216.0f);
        }

        int below (int count) noexcept { return static_cast<int> (static_cast<float> (count) * next()) % count; }
    };

    void rollParameters (FxSlotParams& slot, UnitDraws& draws) noexcept
    {
        slot.p1 = 0.25f + 0.6f * draws.next();
        slot.p2 = 0.25f + 0.58f * draws.next();
        slot.p3 = 0.2f + 0.58f * draws.next();
    }
} // namespace

void MasterFxRack::randomizeAllSlots (MasterFxParams& fx, std::uint32_t seed) noexcept
{
    UnitDraws draws{ seed ^ 0xa531f09bu };
    auto& slots = fx.slots;

    const int chop = draws.below (5);
    slots[0].type = kChopPool[chop];
    // The offset of 1 to 4 skips the first pick, so these two slots never share a type: chop 3
    // with a draw of 2 gives index 1.
    slots[1].type = kChopPool[(chop + draws.below (4) + 1) % 5];
    const int color = draws.below (8);
    slots[2].type = kColorPool[color];
    slots[3].type = kColorPool[(color + draws.below (7) + 1) % 8];

    for (int i = 0; i < 3; ++i)
    {
        slots[i].enabled = true;
        rollParameters (slots[i], draws);
        slots[i].mix = 0.26f + 0.42f * draws.next();
    }

    // A draw of 0.3 or less leaves the last slot off, but its parameters and mix are still rolled.
    slots[3].enabled = draws.next() > 0.3f;
    rollParameters (slots[3], draws);
    slots[3].mix = 0.18f + 0.26f * draws.next();
}

} // namespace Tindrel
