/*
 * Keeps a compile-time table of named four-slot effect setups and serves it as one shared vector.
 * Rows are written with makeFxSlot, which turns the effect type into the int that FxSlotParams
 * stores, so the table itself needs no work at run time. The first call of the getter copies the
 * rows into a function-local static, and later calls return that same vector. Rows reach callers
 * in table order, so a preset's index is its row number counted from zero.
 */
#include "FxRackPresets.h"

namespace Tindrel
{

namespace
{
    using enum FxType;

    // Row order is menu order, so a row inserted in the middle shifts the index of those after it.
    // After the type come the enabled flag, three parameters and the mix: the first row's
    // MicroChop slot is on with 0.65, 0.45, 0.38 and a mix of 0.55. A slot may be off and still
    // carry values, as ClickCrush does in the third row with a mix of 0.3. More rows than
    // kNumFxRackPresets fail to compile, but fewer would leave entries with a null name.
    constexpr std::array<FxRackPreset, kNumFxRackPresets> kFxRackTable{ {
        { "IDM Micro-Shredder",
          { makeFxSlot (MicroChop, true, 0.65f, 0.45f, 0.38f, 0.55f),
            makeFxSlot (StutterGlitch, true, 0.48f, 0.42f, 0.62f, 0.48f),
            makeFxSlot (ClickCrush, true, 0.34f, 0.4f, 0.28f, 0.36f), makeFxSlot (NoirSpace, true, 0.42f, 0.55f, 0.32f, 0.2f) } },
        { "Razor Pulse Chopper",
          { makeFxSlot (PulseGate, true, 0.62f, 0.8f, 0.35f, 0.72f), makeFxSlot (StepFilter, true, 0.55f, 0.65f, 0.68f, 0.58f),
            makeFxSlot (BounceDelay, true, 0.42f, 0.64f, 0.52f, 0.34f),
            makeFxSlot (TransientSnap, true, 0.62f, 0.38f, 0.3f, 0.55f) } },
        { "Velsk Tape Chamber",
          { makeFxSlot (WornTape, true, 0.48f, 0.56f, 0.42f, 0.55f), makeFxSlot (ClickCrush, false, 0.28f, 0.32f, 0.22f, 0.3f),
            makeFxSlot (BounceDelay, true, 0.5f, 0.45f, 0.46f, 0.26f),
            makeFxSlot (NoirSpace, true, 0.68f, 0.62f, 0.4f, 0.34f) } },
        { "Metallic Comb Tubes",
          { makeFxSlot (CombResonator, true, 0.5f, 0.72f, 0.48f, 0.48f), makeFxSlot (Crystals, true, 0.65f, 0.45f, 0.42f, 0.3f),
            makeFxSlot (DopplerOrbit, true, 0.42f, 0.68f, 0.5f, 0.45f),
            makeFxSlot (NoirSpace, true, 0.54f, 0.45f, 0.38f, 0.24f) } },
        { "Clockwork Glitch Lab",
          { makeFxSlot (StutterGlitch, true, 0.62f, 0.35f, 0.74f, 0.64f),
            makeFxSlot (MicroChop, true, 0.76f, 0.38f, 0.55f, 0.52f), makeFxSlot (PrismPhaser, true, 0.48f, 0.65f, 0.55f, 0.4f),
            makeFxSlot (TransientSnap, true, 0.72f, 0.45f, 0.38f, 0.62f) } },
        { "Bouncing Polyrhythm",
          { makeFxSlot (BounceDelay, true, 0.55f, 0.74f, 0.62f, 0.48f), makeFxSlot (StepFilter, true, 0.45f, 0.58f, 0.62f, 0.44f),
            makeFxSlot (DopplerOrbit, true, 0.55f, 0.72f, 0.52f, 0.42f),
            makeFxSlot (NoirSpace, true, 0.46f, 0.5f, 0.28f, 0.22f) } },
        { "Broken Radio Clicks",
          { makeFxSlot (ClickCrush, true, 0.62f, 0.58f, 0.55f, 0.65f), makeFxSlot (WornTape, true, 0.64f, 0.62f, 0.58f, 0.52f),
            makeFxSlot (PulseGate, true, 0.5f, 0.7f, 0.42f, 0.48f),
            makeFxSlot (CombResonator, false, 0.42f, 0.6f, 0.5f, 0.35f) } },
        { "Sevri Kalo Surgical",
          { makeFxSlot (TransientSnap, true, 0.55f, 0.14f, 0.1f, 0.42f), makeFxSlot (MicroChop, true, 0.72f, 0.68f, 0.18f, 0.22f),
            makeFxSlot (BounceDelay, true, 0.26f, 0.58f, 0.34f, 0.18f),
            makeFxSlot (NoirSpace, false, 0.25f, 0.7f, 0.15f, 0.1f) } },
        { "Raster Micro-Glitch",
          { makeFxSlot (PulseGate, true, 0.74f, 0.88f, 0.22f, 0.54f), makeFxSlot (ClickCrush, true, 0.28f, 0.34f, 0.32f, 0.3f),
            makeFxSlot (StepFilter, true, 0.6f, 0.58f, 0.55f, 0.38f),
            makeFxSlot (NoirSpace, true, 0.28f, 0.66f, 0.18f, 0.12f) } },
        { "Clean Studio Glue",
          { makeFxSlot (TransientSnap, true, 0.52f, 0.24f, 0.2f, 0.48f), makeFxSlot (WornTape, true, 0.22f, 0.24f, 0.1f, 0.24f),
            makeFxSlot (NoirSpace, true, 0.34f, 0.58f, 0.24f, 0.16f), makeFxSlot (Empty, false, 0.5f, 0.5f, 0.35f, 0.4f) } },
        { "Pure-Wet Crystal Mist",
          { makeFxSlot (Crystals, true, 0.72f, 0.58f, 0.54f, 0.72f), makeFxSlot (DopplerOrbit, true, 0.28f, 0.78f, 0.62f, 0.58f),
            makeFxSlot (PrismPhaser, true, 0.34f, 0.68f, 0.5f, 0.46f),
            makeFxSlot (NoirSpace, true, 0.84f, 0.42f, 0.52f, 0.68f) } },
        { "Subterranean Dub Tank",
          { makeFxSlot (WornTape, true, 0.46f, 0.54f, 0.32f, 0.48f), makeFxSlot (BounceDelay, true, 0.58f, 0.76f, 0.68f, 0.56f),
            makeFxSlot (StepFilter, true, 0.38f, 0.66f, 0.54f, 0.46f),
            makeFxSlot (NoirSpace, true, 0.72f, 0.6f, 0.34f, 0.42f) } },
        { "Acid Step-Filter Matrix",
          { makeFxSlot (StepFilter, true, 0.72f, 0.78f, 0.76f, 0.68f),
            makeFxSlot (TransientSnap, true, 0.66f, 0.42f, 0.28f, 0.54f),
            makeFxSlot (PulseGate, true, 0.66f, 0.74f, 0.28f, 0.44f),
            makeFxSlot (BounceDelay, true, 0.36f, 0.54f, 0.4f, 0.26f) } },
        { "Prism Phaser Swirl",
          { makeFxSlot (PrismPhaser, true, 0.56f, 0.78f, 0.64f, 0.62f),
            makeFxSlot (CombResonator, true, 0.44f, 0.62f, 0.42f, 0.36f),
            makeFxSlot (DopplerOrbit, true, 0.48f, 0.7f, 0.55f, 0.48f),
            makeFxSlot (NoirSpace, true, 0.56f, 0.48f, 0.4f, 0.28f) } },
        { "Industrial Crunch Bus",
          { makeFxSlot (ClickCrush, true, 0.46f, 0.56f, 0.36f, 0.54f),
            makeFxSlot (CombResonator, true, 0.36f, 0.76f, 0.52f, 0.46f),
            makeFxSlot (TransientSnap, true, 0.78f, 0.62f, 0.48f, 0.68f),
            makeFxSlot (NoirSpace, true, 0.44f, 0.64f, 0.22f, 0.24f) } },
        { "Cinematic Shimmer Hall",
          { makeFxSlot (WornTape, true, 0.34f, 0.4f, 0.24f, 0.38f), makeFxSlot (Crystals, true, 0.64f, 0.62f, 0.5f, 0.52f),
            makeFxSlot (BounceDelay, true, 0.62f, 0.42f, 0.54f, 0.38f),
            makeFxSlot (NoirSpace, true, 0.86f, 0.38f, 0.48f, 0.54f) } },
    } };
} // namespace

// Hands out a reference to the one vector, not a copy, so a caller may hold on to it or to its
// elements. The vector is const and is not resized after construction, which keeps such references
// valid until static objects are destroyed at exit.
const std::vector<FxRackPreset>& getFxRackPresets()
{
    // Runs once, on the first call; C++ makes other threads that arrive meanwhile wait until the
    // copy is done. The vector allocates at this point, so the first call costs more than the
    // later ones. Copying a row copies only the name pointer, which refers to a string literal and
    // so outlives the vector.
    static const std::vector<FxRackPreset> presets (kFxRackTable.begin(), kFxRackTable.end());
    return presets;
}

} // namespace Tindrel
