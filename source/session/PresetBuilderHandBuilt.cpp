/*
 * Turns a constant table of ten hand-written presets into FactoryPreset objects. Each row is plain
 * data, and buildHandBuiltPreset copies it into a preset that starts with default values: first
 * the globals, then the voices with their bank A lanes, then the effects and knob LFOs. The
 * remaining banks are not written by hand but derived last from bank A, the voices and the row's
 * seed. A static_assert ties the number of rows to the library size and the total, so adding a row
 * here means adjusting those counts too.
 */
#include "FactoryLibrary.h"
#include "FxRackPresets.h"
#include "PresetBuilder.h"
#include "PresetBuilderParts.h"
#include "dsp/lfo/KnobIndex.h"

namespace Tindrel::PresetBuilder
{

namespace
{
    using enum VoiceRole;
    using enum FxType;
    using enum LfoShape;
    using enum MasterLfoTarget;
    using enum ScaleType;
    using enum PatternChainMode;

    // Rows fill this by position, without field names, so the order of the fields is the order of
    // the numbers. Swapping two of the floats would still compile and would quietly change the
    // presets. In the first row, which begins 122, 0.88, 0.06, 0.38, the tempo is 122, signal
    // 0.88, warp 0.06 and tightness 0.38.
    struct MacroSetting
    {
        // Copied into the preset without a clamp, so the row itself has to hold a usable tempo.
        // The table runs from 96 in Insect Terrarium to 138 in Razor Glitch Protocol.
        float bpm;
        // Follows the category: the four Signal presets sit at 0.78 or above, the other six at
        // 0.24 or below.
        float signal;
        // The highest value, 0.84, belongs to the one row in the Warp category; the next highest
        // is 0.46.
        float warp;
        float tightness;
        float density;
        float gravity;
        float drift;
        // A plain int that is not range-checked on its way into the preset; the rows use values
        // from 0 to 9.
        int keyRoot;
        // Held as an enum so that a row can name its scale and a mistyped name fails to compile.
        // The session block keeps an int, so the builder converts it.
        ScaleType scale;
        PatternChainMode chainMode;
    };

    // One lane as typed in a row. Lanes of a preset need not be equally long: Clockwork IDM
    // Shredder mixes lengths of 16, 12, 13, 11 and 7.
    struct LaneSetting
    {
        // This, not the text, decides how long the lane is. makeLane clamps it to 1..16, ignores
        // symbols beyond it and leaves the last steps off when the text is shorter.
        int length;
        // One symbol per step, read by makeLane. The text "x..g.r." with length 7 gives a normal
        // hit on step 0, a ghost on step 3, a normal hit with two ratchets on step 5, and four
        // steps that are off.
        const char* pattern;
    };

    // Size of both per-voice arrays in a row, and so the largest kitSize allowed. Only Clockwork
    // IDM Shredder fills all seven; the other rows list six entries and leave the seventh
    // value-initialised, which does no harm because the builder stops at kitSize.
    constexpr int kMaxKitSize = 7;
    // Upper limit for knobLfoCount. Raising it only adds unused entries to the existing rows,
    // while a count above it would read past the array.
    constexpr int kMaxPresetKnobLfos = 3;

    // One hand-built preset. The kit fills voices 0..kitSize-1 and their bank A
    // lanes and is the active voice count; voices from kitSize up take the spare set.
    struct HandBuiltPresetDef
    {
        // Rows set these fields with designated initialisers, which C++ accepts only in
        // declaration order, so moving a field here means moving it in the rows as well. The texts
        // are pointers to string literals, which lets the whole table be constexpr.
        const char* name;
        // Has to be one of the kCategory keys, because the browser groups by them. Giving a row
        // another category also shifts the counts in kFactoryCategories: four of these ten rows
        // count towards Signal, and none towards Techno & Club.
        const char* category;
        // A single string in the form the browser shows and searches; the tags are not split or
        // checked here, so the comma and space between them matter.
        const char* tags;
        MacroSetting macros;
        // Decides three things at once: how many kit and lane entries are copied, where the spare
        // voices may begin, and the active voice count. It must not exceed kMaxKitSize, since the
        // copy loop has no check of its own, and it should match the number of entries listed in
        // both arrays.
        int kitSize;
        // Entry i becomes voice i, and the knob LFOs refer to voices by the same index. In the
        // first row voiceKnobIndex (5, kVoiceKnobPan) therefore means the sixth entry, the Anomaly
        // voice; reordering the kit would point that LFO at another voice.
        std::array<VoiceParams, kMaxKitSize> kit;
        // Runs parallel to the kit, lane i belonging to voice i. A lane left out of a row has
        // length 0 and a null text, which makeLane turns into a one-step lane with that step off,
        // so a forgotten lane shows up as a voice without hits and not as an error.
        std::array<LaneSetting, kMaxKitSize> lanes;
        // Positions count from 0 and are what fxSlotKnobIndex refers to: fxSlotKnobIndex (1, 3) in
        // the first row aims at its MicroChop slot. Changing the order of the slots therefore
        // means changing the knob LFOs aimed at them.
        std::array<FxSlotParams, kNumFxSlots> slots;
        // With its on flag false, applyOrbit returns at once and the preset keeps its start
        // values, so a rate or radius given in such a row would have no effect.
        OrbitSetting orbit;
        // Works like the orbit: the four filter values reach the preset only together with the on
        // flag, so they cannot be prepared in a row while the block is off.
        SculptSetting sculpt;
        // The position selects which master LFO is set, so the two entries are not
        // interchangeable. An entry that is off leaves its LFO at the start values and does not
        // move the other one up.
        std::array<MasterLfoSetting, kNumMasterLfos> lfos;
        // Has no on flag, unlike orbit and sculpt, so the row's number replaces the start value in
        // each hand-built preset.
        float scatter;
        float punch;
        // Also copied without a condition: a row that left it out would store 0, not the start
        // value. Nine rows use 1.0, and Glass & Spring Sanctuary uses 0.78.
        float dryLevel;
        // Says how many entries of knobLfos count, from the front. Too low a number drops the last
        // entries without any message; one higher than the entries listed would hand
        // value-initialised settings to switchOnKnobLfo.
        int knobLfoCount;
        // Each entry takes over the slot of the knob it names. Two entries for the same knob would
        // not add up, as the later one replaces the earlier one completely.
        std::array<KnobLfoSetting, kMaxPresetKnobLfos> knobLfos;
        // Starting point for the three derived banks: 1202 gives 1202 for bank B, 1303 for C and
        // 1404 for D. Changing it leaves bank A as written but can alter the other three.
        std::uint32_t seed;
    };

    // clang-format off
    constexpr HandBuiltPresetDef kHandBuiltPresets[] = {
    {
        .name = "Ordex Sine Pulse",
        .category = kCategorySignal,
        .tags = "Sevri Kalo, Sine, Minimal, ECG, Click",
        .macros = { 122.0f, 0.88f, 0.06f, 0.38f, 0.9f, 0.08f, 0.08f, 9, Minor, Forward },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 5, 0.12f, 0.42f, 0.0f, 0.34f, 0.62f, 0.04f, 0.0f, 0.92f, 0.08f),
            makeVoice (Snap, 5, 0.35f, 0.68f, 2.0f, 0.18f, 0.84f, 0.08f, -0.18f, 0.76f, 0.48f),
            makeVoice (Micro, 5, 0.48f, 0.76f, 5.0f, 0.12f, 0.9f, 0.05f, 0.42f, 0.74f, 0.42f),
            makeVoice (Resonator, 6, 0.52f, 0.58f, 0.0f, 0.24f, 0.78f, 0.04f, -0.38f, 0.68f, 0.55f),
            makeVoice (Friction, 5, 0.42f, 0.64f, 3.0f, 0.22f, 0.82f, 0.1f, 0.52f, 0.64f, 0.5f),
            makeVoice (Anomaly, 5, 0.45f, 0.5f, 7.0f, 0.22f, 0.8f, 0.05f, -0.56f, 0.62f, 0.7f),
        } },
        .lanes = { {
            { 16, "X.....x...X....." }, { 16, "....X.......x..g" }, { 16, "x.g...rx..g..x.." }, { 16, "..x.........x..." }, { 12, "......x...g." }, { 16, "..........x....?" } } },
        .slots = { {
            makeFxSlot (TransientSnap, true, 0.54f, 0.12f, 0.08f, 0.36f),
            makeFxSlot (MicroChop, true, 0.74f, 0.72f, 0.16f, 0.2f),
            makeFxSlot (BounceDelay, true, 0.26f, 0.56f, 0.32f, 0.18f),
            makeFxSlot (NoirSpace, false, 0.28f, 0.65f, 0.18f, 0.12f) } },
        .orbit = {},
        .sculpt = { true, 0.82f, 0.26f, 0.0f, 0.08f },
        .lfos = { { { true, SmoothDrift, 6, SculptCutoff, 0.28f }, { true, StepSampleHold, 2, Tightness, 0.22f } } },
        .scatter = 0.28f,
        .punch = 0.38f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (2, kVoiceKnobTone), StepSampleHold, 3, 0.34f, true },
            { voiceKnobIndex (5, kVoiceKnobPan), Sine, 5, 0.6f, true },
            { fxSlotKnobIndex (1, 3), SmoothDrift, 6, 0.28f, false } } },
        .seed = 1202u,
    },
    {
        .name = "ECG Minimal Grid",
        .category = kCategorySignal,
        .tags = "Heartbeat, Clinical, Sine, Minimal",
        .macros = { 116.0f, 0.92f, 0.04f, 0.34f, 0.88f, 0.05f, 0.06f, 2, Dorian, PingPong },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 5, 0.14f, 0.4f, 0.0f, 0.32f, 0.6f, 0.04f, 0.0f, 0.92f, 0.1f),
            makeVoice (Resonator, 6, 0.5f, 0.6f, 0.0f, 0.26f, 0.76f, 0.04f, -0.22f, 0.72f, 0.5f),
            makeVoice (Micro, 5, 0.46f, 0.74f, 7.0f, 0.1f, 0.88f, 0.05f, 0.4f, 0.7f, 0.44f),
            makeVoice (Resonator, 7, 0.3f, 0.5f, 12.0f, 0.2f, 0.82f, 0.03f, -0.36f, 0.6f, 0.55f),
            makeVoice (Snap, 5, 0.38f, 0.66f, 0.0f, 0.16f, 0.8f, 0.06f, 0.18f, 0.74f, 0.46f),
            makeVoice (Friction, 5, 0.4f, 0.62f, 5.0f, 0.2f, 0.84f, 0.08f, -0.5f, 0.6f, 0.52f),
        } },
        .lanes = { {
            { 16, "X...g...X.....x." }, { 16, "......X.......g." }, { 16, "x..rx.g.x..r..g." }, { 12, "..x.....x..." }, { 16, "....X.......X..." }, { 14, ".g.......x...." } } },
        .slots = { {
            makeFxSlot (PulseGate, true, 0.75f, 0.86f, 0.18f, 0.32f),
            makeFxSlot (BounceDelay, true, 0.3f, 0.64f, 0.36f, 0.2f),
            makeFxSlot (ClickCrush, false, 0.24f, 0.3f, 0.28f, 0.25f),
            makeFxSlot (NoirSpace, true, 0.3f, 0.68f, 0.16f, 0.14f) } },
        .orbit = {},
        .sculpt = { true, 0.78f, 0.3f, 0.0f, 0.08f },
        .lfos = { { { true, Sine, 7, SculptCutoff, 0.32f }, { true, StepSampleHold, 3, FxBusMix, 0.38f } } },
        .scatter = 0.32f,
        .punch = 0.4f,
        .dryLevel = 1.0f,
        .knobLfoCount = 2,
        .knobLfos = { {
            { voiceKnobIndex (1, kVoiceKnobDecay), Triangle, 6, 0.28f, true },
            { voiceKnobIndex (3, kVoiceKnobMaterial), SmoothDrift, 5, 0.3f, true } } },
        .seed = 1303u,
    },
    {
        .name = "Raster Micro-Click",
        .category = kCategorySignal,
        .tags = "Tomsu, Dirac, Clicks, Test Tone",
        .macros = { 128.0f, 0.9f, 0.14f, 0.28f, 0.92f, 0.04f, 0.05f, 0, Pentatonic, Forward },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 5, 0.1f, 0.46f, 0.0f, 0.28f, 0.64f, 0.03f, 0.0f, 0.9f, 0.06f),
            makeVoice (Micro, 5, 0.52f, 0.8f, 9.0f, 0.08f, 0.92f, 0.04f, 0.34f, 0.72f, 0.4f),
            makeVoice (Micro, 5, 0.44f, 0.72f, 14.0f, 0.07f, 0.95f, 0.05f, -0.42f, 0.68f, 0.46f),
            makeVoice (Resonator, 7, 0.28f, 0.54f, 12.0f, 0.16f, 0.86f, 0.02f, 0.24f, 0.58f, 0.5f),
            makeVoice (Snap, 5, 0.36f, 0.7f, 2.0f, 0.14f, 0.84f, 0.06f, -0.16f, 0.76f, 0.42f),
            makeVoice (Anomaly, 5, 0.48f, 0.56f, 10.0f, 0.18f, 0.82f, 0.05f, 0.54f, 0.6f, 0.62f),
        } },
        .lanes = { {
            { 16, "X..x..X...x..g.." }, { 16, "x.r.g.x.r.g.x.R." }, { 11, ".x.g..r.x.." }, { 16, "..x....x....x..." }, { 16, "....X.......X..g" }, { 13, ".....x.....r." } } },
        .slots = { {
            makeFxSlot (MicroChop, true, 0.8f, 0.62f, 0.26f, 0.34f),
            makeFxSlot (StepFilter, true, 0.64f, 0.55f, 0.5f, 0.36f),
            makeFxSlot (ClickCrush, true, 0.22f, 0.32f, 0.3f, 0.24f),
            makeFxSlot (TransientSnap, true, 0.6f, 0.18f, 0.12f, 0.4f) } },
        .orbit = {},
        .sculpt = { true, 0.86f, 0.22f, 0.0f, 0.08f },
        .lfos = { { { true, StepSampleHold, 1, SculptCutoff, 0.24f }, { true, SmoothDrift, 5, SignalMorph, 0.2f } } },
        .scatter = 0.36f,
        .punch = 0.44f,
        .dryLevel = 1.0f,
        .knobLfoCount = 2,
        .knobLfos = { {
            { voiceKnobIndex (1, kVoiceKnobPan), StepSampleHold, 2, 0.65f, true },
            { fxSlotKnobIndex (1, 1), SawDown, 4, 0.4f, true } } },
        .seed = 1404u,
    },
    {
        .name = "Pragon Sub Telemetry",
        .category = kCategorySignal,
        .tags = "Deep Sub, Needle, Telemetry, Tape, Orbit",
        .macros = { 108.0f, 0.78f, 0.1f, 0.48f, 0.86f, 0.16f, 0.12f, 5, Minor, Drunk },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 5, 0.08f, 0.38f, -3.0f, 0.46f, 0.52f, 0.05f, 0.0f, 0.94f, 0.08f),
            makeVoice (Friction, 5, 0.44f, 0.6f, 0.0f, 0.24f, 0.78f, 0.1f, -0.3f, 0.64f, 0.46f),
            makeVoice (Micro, 5, 0.5f, 0.7f, 5.0f, 0.11f, 0.86f, 0.06f, 0.46f, 0.7f, 0.4f),
            makeVoice (Resonator, 6, 0.54f, 0.56f, -2.0f, 0.3f, 0.72f, 0.05f, -0.4f, 0.66f, 0.56f),
            makeVoice (Resonator, 7, 0.32f, 0.5f, 7.0f, 0.22f, 0.8f, 0.04f, 0.36f, 0.58f, 0.6f),
            makeVoice (Anomaly, 5, 0.46f, 0.52f, 12.0f, 0.2f, 0.78f, 0.06f, -0.58f, 0.6f, 0.72f),
        } },
        .lanes = { {
            { 16, "X........x..g..." }, { 16, "....x.......x..g" }, { 12, "x..g.r..x..g" }, { 16, "......x.......x." }, { 14, "..x.......x..." }, { 16, "..........x....?" } } },
        .slots = { {
            makeFxSlot (WornTape, true, 0.32f, 0.34f, 0.28f, 0.38f),
            makeFxSlot (BounceDelay, true, 0.44f, 0.54f, 0.42f, 0.26f),
            makeFxSlot (DopplerOrbit, true, 0.3f, 0.56f, 0.38f, 0.32f),
            makeFxSlot (NoirSpace, true, 0.52f, 0.56f, 0.28f, 0.24f) } },
        .orbit = { true, 7, 0.26f },
        .sculpt = { true, 0.7f, 0.28f, 0.0f, 0.08f },
        .lfos = { { { true, Sine, 6, SculptCutoff, 0.36f }, { true, SmoothDrift, 5, Tightness, 0.3f } } },
        .scatter = 0.42f,
        .punch = 0.36f,
        .dryLevel = 1.0f,
        .knobLfoCount = 2,
        .knobLfos = { {
            { voiceKnobIndex (1, kVoiceKnobMaterial), SmoothDrift, 6, 0.42f, true },
            { fxSlotKnobIndex (3, 3), Sine, 7, 0.32f, false } } },
        .seed = 1505u,
    },
    {
        .name = "Velsk Rain Chamber",
        .category = kCategoryFoley,
        .tags = "Garage, Rain, Twig, Vinyl, Swung, Tape",
        .macros = { 132.0f, 0.08f, 0.14f, 0.5f, 0.9f, 0.64f, 0.45f, 2, Minor, Forward },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 0, 0.3f, 0.34f, 0.0f, 0.42f, 0.48f, 0.3f, 0.0f, 0.9f, 0.18f),
            makeVoice (Snap, 0, 0.58f, 0.46f, 0.0f, 0.3f, 0.62f, 0.36f, -0.12f, 0.78f, 0.72f),
            makeVoice (Micro, 3, 0.42f, 0.5f, 0.0f, 0.24f, 0.58f, 0.42f, 0.44f, 0.62f, 0.82f),
            makeVoice (Resonator, 0, 0.36f, 0.4f, -5.0f, 0.46f, 0.5f, 0.34f, -0.38f, 0.6f, 0.8f),
            makeVoice (Friction, 4, 0.5f, 0.44f, 0.0f, 0.34f, 0.52f, 0.4f, 0.52f, 0.56f, 0.84f),
            makeVoice (Anomaly, 1, 0.4f, 0.58f, 5.0f, 0.28f, 0.66f, 0.3f, -0.5f, 0.54f, 0.76f),
        } },
        .lanes = { {
            { 16, "X.....g..X..g..." }, { 16, "....X..g....X..g" }, { 16, "x.gx.rx.gx.x.rx?" }, { 11, ".x..g.x..g." }, { 16, "..x.....g...x..." }, { 13, "......x.....?" } } },
        .slots = { {
            makeFxSlot (WornTape, true, 0.42f, 0.48f, 0.38f, 0.44f),
            makeFxSlot (BounceDelay, true, 0.46f, 0.5f, 0.44f, 0.24f),
            makeFxSlot (ClickCrush, false, 0.28f, 0.32f, 0.25f, 0.3f),
            makeFxSlot (NoirSpace, true, 0.64f, 0.56f, 0.35f, 0.32f) } },
        .orbit = {},
        .sculpt = { true, 0.76f, 0.18f, 0.0f, 0.08f },
        .lfos = { { { true, SmoothDrift, 6, SculptCutoff, 0.24f }, {} } },
        .scatter = 0.44f,
        .punch = 0.42f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (2, kVoiceKnobPan), Sine, 5, 0.52f, true },
            { voiceKnobIndex (4, kVoiceKnobMaterial), SmoothDrift, 6, 0.45f, true },
            { fxSlotKnobIndex (3, 3), SmoothDrift, 7, 0.26f, false } } },
        .seed = 1102u,
    },
    {
        .name = "Clockwork IDM Shredder",
        .category = kCategoryIdmGlitch,
        .tags = "IDM, Clockwork, Spring, Chop, Glitch, LFO",
        .macros = { 126.0f, 0.24f, 0.46f, 0.46f, 0.92f, 0.22f, 0.45f, 0, Dorian, PingPong },
        .kitSize = 7,
        .kit = { {
            makeVoice (Mass, 1, 0.24f, 0.44f, 0.0f, 0.36f, 0.56f, 0.2f, 0.0f, 0.9f, 0.2f),
            makeVoice (Snap, 1, 0.66f, 0.62f, 3.0f, 0.2f, 0.74f, 0.24f, 0.14f, 0.78f, 0.7f),
            makeVoice (Micro, 0, 0.52f, 0.68f, 7.0f, 0.14f, 0.78f, 0.28f, -0.46f, 0.68f, 0.8f),
            makeVoice (Resonator, 3, 0.44f, 0.52f, -4.0f, 0.4f, 0.6f, 0.26f, 0.38f, 0.64f, 0.76f),
            makeVoice (Friction, 2, 0.58f, 0.56f, 0.0f, 0.26f, 0.7f, 0.32f, -0.56f, 0.6f, 0.82f),
            makeVoice (Anomaly, 0, 0.5f, 0.64f, 9.0f, 0.22f, 0.72f, 0.3f, 0.6f, 0.58f, 0.84f),
            makeVoice (Micro, 1, 0.46f, 0.6f, 12.0f, 0.12f, 0.8f, 0.22f, -0.3f, 0.62f, 0.74f),
        } },
        .lanes = { {
            { 16, "X..g..x..X..g..." }, { 16, "....X..r....X..g" }, { 12, "xrx.gxrx.gxr" }, { 13, "..x...x..g.x." }, { 11, ".x....g.x.." }, { 16, "..g....R....x..?" }, { 7, "x..g.r." } } },
        .slots = { {
            makeFxSlot (MicroChop, true, 0.64f, 0.5f, 0.34f, 0.42f),
            makeFxSlot (StutterGlitch, true, 0.44f, 0.38f, 0.6f, 0.4f),
            makeFxSlot (BounceDelay, true, 0.38f, 0.62f, 0.48f, 0.26f),
            makeFxSlot (NoirSpace, true, 0.4f, 0.52f, 0.3f, 0.18f) } },
        .orbit = { true, 5, 0.34f },
        .sculpt = {},
        .lfos = { { { true, StepSampleHold, 3, Tightness, 0.28f }, {} } },
        .scatter = 0.52f,
        .punch = 0.48f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (5, kVoiceKnobPitch), Triangle, 5, 0.22f, true },
            { fxSlotKnobIndex (0, 0), StepSampleHold, 4, 0.45f, true },
            { fxSlotKnobIndex (1, 2), StepSampleHold, 3, 0.5f, true } } },
        .seed = 2103u,
    },
    {
        .name = "Glass & Spring Sanctuary",
        .category = kCategoryAmbientFilm,
        .tags = "Glass, Ceramic, Bowed, Ambient, Lydian, Orbit",
        .macros = { 104.0f, 0.06f, 0.1f, 0.56f, 0.92f, 0.34f, 0.36f, 5, Lydian, Forward },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 0, 0.22f, 0.3f, 0.0f, 0.62f, 0.44f, 0.26f, 0.0f, 0.82f, 0.24f),
            makeVoice (Snap, 1, 0.7f, 0.5f, 5.0f, 0.44f, 0.7f, 0.3f, -0.24f, 0.66f, 0.88f),
            makeVoice (Micro, 1, 0.46f, 0.44f, 12.0f, 0.38f, 0.66f, 0.34f, 0.48f, 0.6f, 0.9f),
            makeVoice (Resonator, 2, 0.62f, 0.58f, 7.0f, 0.7f, 0.74f, 0.28f, -0.44f, 0.64f, 0.92f),
            makeVoice (Resonator, 5, 0.5f, 0.48f, 0.0f, 0.78f, 0.6f, 0.3f, 0.36f, 0.58f, 0.92f),
            makeVoice (Resonator, 1, 0.56f, 0.52f, -5.0f, 0.72f, 0.64f, 0.32f, -0.6f, 0.56f, 0.9f),
        } },
        .lanes = { {
            { 16, "X.......g.x....." }, { 16, "....x.......x..g" }, { 14, "x.g.x..r.g.x.." }, { 12, "X...g..x..g." }, { 16, "..x.......x....." }, { 11, "...x...x..." } } },
        .slots = { {
            makeFxSlot (Crystals, true, 0.65f, 0.48f, 0.42f, 0.36f),
            makeFxSlot (DopplerOrbit, true, 0.34f, 0.62f, 0.44f, 0.36f),
            makeFxSlot (WornTape, true, 0.26f, 0.3f, 0.16f, 0.24f),
            makeFxSlot (NoirSpace, true, 0.7f, 0.46f, 0.42f, 0.4f) } },
        .orbit = { true, 7, 0.36f },
        .sculpt = { true, 0.8f, 0.18f, 0.0f, 0.08f },
        .lfos = { { { true, Sine, 7, SculptCutoff, 0.28f }, {} } },
        .scatter = 0.5f,
        .punch = 0.26f,
        .dryLevel = 0.78f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (3, kVoiceKnobDecay), Sine, 6, 0.36f, true },
            { voiceKnobIndex (4, kVoiceKnobTone), SmoothDrift, 6, 0.42f, true },
            { fxSlotKnobIndex (0, 3), Sine, 7, 0.34f, false } } },
        .seed = 3104u,
    },
    {
        .name = "Razor Glitch Protocol",
        .category = kCategoryWarp,
        .tags = "Ozrin, Stutter, Crush, Phase Tear, Warp",
        .macros = { 138.0f, 0.14f, 0.84f, 0.42f, 0.95f, 0.14f, 0.54f, 7, Phrygian, Random },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 3, 0.2f, 0.5f, -2.0f, 0.4f, 0.5f, 0.34f, 0.0f, 0.92f, 0.16f),
            makeVoice (Snap, 3, 0.64f, 0.7f, 0.0f, 0.18f, 0.76f, 0.4f, 0.18f, 0.8f, 0.78f),
            makeVoice (Micro, 4, 0.54f, 0.66f, 5.0f, 0.12f, 0.8f, 0.46f, -0.52f, 0.66f, 0.84f),
            makeVoice (Resonator, 4, 0.48f, 0.62f, -7.0f, 0.34f, 0.64f, 0.42f, 0.42f, 0.62f, 0.8f),
            makeVoice (Anomaly, 2, 0.6f, 0.58f, 10.0f, 0.26f, 0.7f, 0.5f, -0.64f, 0.6f, 0.86f),
            makeVoice (Anomaly, 3, 0.52f, 0.72f, 3.0f, 0.2f, 0.74f, 0.48f, 0.66f, 0.58f, 0.86f),
        } },
        .lanes = { {
            { 16, "X..g..x..X..g.x." }, { 16, "....X..r....X..R" }, { 11, "xR.gx.rx.g?" }, { 13, ".x..r..x..g.." }, { 15, "..x..g..R...x.." }, { 9, "x..r..g.?" } } },
        .slots = { {
            makeFxSlot (MicroChop, true, 0.74f, 0.42f, 0.52f, 0.56f),
            makeFxSlot (ClickCrush, true, 0.52f, 0.48f, 0.42f, 0.46f),
            makeFxSlot (StutterGlitch, true, 0.56f, 0.35f, 0.72f, 0.52f),
            makeFxSlot (TransientSnap, true, 0.65f, 0.44f, 0.35f, 0.52f) } },
        .orbit = { true, 4, 0.44f },
        .sculpt = { true, 0.78f, 0.34f, 0.0f, 0.22f },
        .lfos = { { { true, StepSampleHold, 2, SculptCutoff, 0.38f }, { true, SawDown, 3, WarpMorph, 0.32f } } },
        .scatter = 0.62f,
        .punch = 0.54f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (4, kVoiceKnobTension), SmoothDrift, 4, 0.52f, true },
            { fxSlotKnobIndex (1, 0), StepSampleHold, 3, 0.55f, true },
            { fxSlotKnobIndex (2, 1), StepSampleHold, 2, 0.48f, true } } },
        .seed = 4105u,
    },
    {
        .name = "Rubber Membrane Dub",
        .category = kCategoryDubSub,
        .tags = "Dub, Membrane, Bounce, Plastic, Warm, Filter",
        .macros = { 114.0f, 0.2f, 0.32f, 0.52f, 0.9f, 0.48f, 0.38f, 9, Minor, Forward },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 2, 0.32f, 0.4f, -2.0f, 0.56f, 0.46f, 0.24f, 0.0f, 0.92f, 0.1f),
            makeVoice (Snap, 4, 0.6f, 0.5f, 0.0f, 0.24f, 0.66f, 0.28f, 0.16f, 0.76f, 0.86f),
            makeVoice (Micro, 1, 0.44f, 0.48f, 7.0f, 0.16f, 0.7f, 0.3f, -0.44f, 0.62f, 0.9f),
            makeVoice (Resonator, 0, 0.38f, 0.42f, -5.0f, 0.5f, 0.52f, 0.26f, 0.36f, 0.62f, 0.92f),
            makeVoice (Friction, 1, 0.46f, 0.46f, 0.0f, 0.3f, 0.56f, 0.32f, -0.52f, 0.56f, 0.88f),
            makeVoice (Anomaly, 4, 0.5f, 0.56f, 5.0f, 0.3f, 0.62f, 0.3f, 0.56f, 0.54f, 0.9f),
        } },
        .lanes = { {
            { 16, "X.....x...X...g." }, { 16, "....X.......X..r" }, { 12, "x.g.r.x.g.x." }, { 16, "..x...g...x..g.." }, { 16, ".g..x...g...x..." }, { 13, ".....x.....x." } } },
        .slots = { {
            makeFxSlot (BounceDelay, true, 0.54f, 0.68f, 0.58f, 0.42f),
            makeFxSlot (StepFilter, true, 0.46f, 0.62f, 0.58f, 0.4f),
            makeFxSlot (WornTape, true, 0.38f, 0.44f, 0.25f, 0.34f),
            makeFxSlot (NoirSpace, true, 0.58f, 0.52f, 0.32f, 0.26f) } },
        .orbit = {},
        .sculpt = { true, 0.68f, 0.32f, 0.0f, 0.18f },
        .lfos = { { { true, Sine, 6, SculptCutoff, 0.34f }, {} } },
        .scatter = 0.48f,
        .punch = 0.46f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (0, kVoiceKnobTension), Sine, 6, 0.24f, true },
            { fxSlotKnobIndex (0, 1), Triangle, 5, 0.42f, true },
            { fxSlotKnobIndex (1, 3), SmoothDrift, 6, 0.34f, false } } },
        .seed = 5106u,
    },
    {
        .name = "Insect Terrarium",
        .category = kCategoryPolyrhythm,
        .tags = "Organic, Insect, Polyrhythm, Swung, Orbit",
        .macros = { 96.0f, 0.12f, 0.22f, 0.48f, 0.92f, 0.56f, 0.6f, 0, Pentatonic, Drunk },
        .kitSize = 6,
        .kit = { {
            makeVoice (Mass, 1, 0.26f, 0.38f, 0.0f, 0.4f, 0.5f, 0.4f, 0.0f, 0.88f, 0.16f),
            makeVoice (Snap, 0, 0.62f, 0.48f, 2.0f, 0.22f, 0.68f, 0.44f, -0.2f, 0.74f, 0.8f),
            makeVoice (Micro, 2, 0.5f, 0.62f, 9.0f, 0.1f, 0.76f, 0.52f, 0.5f, 0.64f, 0.82f),
            makeVoice (Resonator, 1, 0.54f, 0.5f, -3.0f, 0.46f, 0.62f, 0.42f, -0.42f, 0.62f, 0.84f),
            makeVoice (Friction, 0, 0.44f, 0.42f, 0.0f, 0.36f, 0.54f, 0.5f, 0.58f, 0.56f, 0.82f),
            makeVoice (Micro, 3, 0.48f, 0.56f, 5.0f, 0.14f, 0.72f, 0.48f, -0.62f, 0.6f, 0.8f),
        } },
        .lanes = { {
            { 16, "X.........x....." }, { 16, "....x..g....X..." }, { 11, "xR.g.r.x.g?" }, { 13, "..x...g..x..." }, { 7, "x..g..?" }, { 15, ".r..g..x..r..g." } } },
        .slots = { {
            makeFxSlot (PulseGate, true, 0.58f, 0.76f, 0.4f, 0.48f),
            makeFxSlot (DopplerOrbit, true, 0.44f, 0.7f, 0.52f, 0.42f),
            makeFxSlot (BounceDelay, true, 0.34f, 0.68f, 0.46f, 0.28f),
            makeFxSlot (NoirSpace, true, 0.52f, 0.56f, 0.36f, 0.26f) } },
        .orbit = { true, 6, 0.38f },
        .sculpt = {},
        .lfos = { { {}, {} } },
        .scatter = 0.64f,
        .punch = 0.32f,
        .dryLevel = 1.0f,
        .knobLfoCount = 3,
        .knobLfos = { {
            { voiceKnobIndex (2, kVoiceKnobMaterial), SmoothDrift, 5, 0.42f, true },
            { voiceKnobIndex (2, kVoiceKnobPan), Sine, 4, 0.7f, true },
            { voiceKnobIndex (4, kVoiceKnobDecay), SmoothDrift, 6, 0.38f, true } } },
        .seed = 6107u,
    },
    };
    // clang-format on

    static_assert (std::size (kHandBuiltPresets) + kNumLibraryPresets == kNumFactoryPresets);

    // Fills one preset from one row. It expects a freshly default-constructed preset, because it
    // does not reset what the row leaves alone: bank A lanes beyond the kit, an orbit or filter
    // that is off, and knob LFO slots that no entry names would keep whatever was there before.
    void buildHandBuiltPreset (const HandBuiltPresetDef& def, FactoryPreset& preset)
    {
        // juce::String makes its own copy of the text. JUCE takes plain char text as ASCII, so a
        // name, category or tag with other characters would need an explicit UTF-8 conversion.
        preset.name = def.name;
        preset.category = def.category;
        preset.tags = def.tags;

        // Only the fields assigned below come from the row; anything else in the global block
        // keeps its start value.
        auto& globals = preset.globalParams;
        globals.bpm = def.macros.bpm;
        globals.globalSignal = def.macros.signal;
        // The row's warp is stored under this different name, so a search for one word does not
        // find the other.
        globals.globalAlien = def.macros.warp;
        globals.tightness = def.macros.tightness;
        globals.density = def.macros.density;
        globals.gravity = def.macros.gravity;
        globals.globalDrift = def.macros.drift;
        globals.keyRoot = def.macros.keyRoot;
        // The stored number is the enumerator's value, so renumbering ScaleType changes what ends
        // up in the preset even though the rows still read the same. The chain mode below behaves
        // in the same way.
        globals.scale = static_cast<int> (def.macros.scale);
        // Has to be set before the variation banks are made, because deriveVariationBanks reads
        // the count back from the preset. It is 6 for nine of the rows and 7 for Clockwork IDM
        // Shredder.
        globals.activeVoiceCount = def.kitSize;
        globals.chainMode = static_cast<int> (def.macros.chainMode);

        // One loop copies the voice and its lane, so index v means the same voice in both.
        for (int v = 0; v < def.kitSize; ++v)
        {
            const auto index = static_cast<size_t> (v);
            preset.voiceParams[index] = def.kit[index];
            // Bank 0 is bank A, the only one built from step texts. The sixth lane of Razor Glitch
            // Protocol, length 9 with "x..r..g.?", becomes nine steps whose last is a ghost at
            // probability 0.55.
            preset.patternBanks[0].lanes[index] = makeLane (def.lanes[index].length, def.lanes[index].pattern);
        }
        // A kit of 6 gets all four spare voices in slots 6 to 9; a kit of 7 gets the last three in
        // 7 to 9, so its own seventh voice is not overwritten. These slots lie beyond the active
        // voice count. A kit smaller than 6 would leave the slots between it and slot 6 at their
        // start values.
        applySpareVoices (preset.voiceParams, def.kitSize);

        auto& fx = preset.masterFxParams;
        // Replaces the whole rack in one go, types and enabled flags included. Slots that are off
        // bring their values along: the first row's NoirSpace is disabled yet arrives with a mix
        // of 0.12.
        fx.slots = def.slots;
        applyOrbit (fx, def.orbit);
        applySculpt (fx, def.sculpt);
        for (size_t i = 0; i < def.lfos.size(); ++i)
            applyMasterLfo (fx.lfos[i], def.lfos[i]);
        fx.scatter = def.scatter;
        fx.punch = def.punch;
        fx.dryLevel = def.dryLevel;

        // Stops at the row's count and not at the end of the array, so the unused third entry of a
        // row with two knob LFOs is not applied.
        for (int i = 0; i < def.knobLfoCount; ++i)
            switchOnKnobLfo (preset.knobLfoState, def.knobLfos[static_cast<size_t> (i)]);

        // Comes last because it reads bank A, the voices and the active voice count from the
        // preset itself; run earlier, it would vary start values instead. The offsets 101 and 202
        // give each bank a different seed from a single number in the row. Unsigned addition wraps
        // round on overflow, so large seeds work too.
        deriveVariationBanks (preset, def.seed, def.seed + 101u, def.seed + 202u);
    }
} // namespace

// Appends in table order, and createFactoryPresets calls this before the library is added, so row
// i becomes factory preset i. Inserting a row anywhere shifts the library presets in the host's
// program list, and inserting it before the end shifts later hand-built ones as well.
void appendHandBuiltPresets (std::vector<FactoryPreset>& presets)
{
    // emplace_back adds a default-constructed preset and returns a reference to it, which gives
    // the builder the clean start it expects and lets it fill the preset in place. The reference
    // is no longer used when the next one is added, so it does not matter if the vector has to
    // reallocate.
    for (const auto& def : kHandBuiltPresets)
        buildHandBuiltPreset (def, presets.emplace_back());
}

} // namespace Tindrel::PresetBuilder
