/*
 * These tests add a live LFO value to a private set of session parameters and check which field
 * moved and how far. A knob index goes through addKnobModulation on one side and through the local
 * fieldOf map on the other, so a wrong entry in either shows up as a mismatch. Each case builds
 * fresh default parameters, because the modulation is added in place and would otherwise pile up.
 * The last test pins the index layout itself.
 */
#include "dsp/lfo/KnobIndex.h"
#include "dsp/lfo/KnobLfoTargets.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tindrel;

namespace
{
struct Copies
{
    GlobalParams globals;
    VoiceArray voices{};
    MasterFxParams masterFx;

    void add (int knob, float liveValue) { addKnobModulation (knob, liveValue, globals, voices, masterFx); }
};

// The session field each knob index names, written out independently of the engine.
float& fieldOf (int knob, Copies& c)
{
    // Ten voices of eight knobs come first: knob 79 is voice 79 / 8 = 9, field 79 % 8 = 7, the
    // level. There is no range check here, so callers must stay within 0 to 104.
    if (knob < 80)
    {
        auto& v = c.voices[(size_t)(knob / 8)];
        float* fields[] = { &v.material, &v.tension, &v.pitch, &v.decay, &v.tone, &v.drift, &v.pan, &v.level };
        return *fields[knob % 8];
    }
    auto& g = c.globals;
    auto& m = c.masterFx;
    // Knobs 80 to 84 are the globals and 85 to 88 the sculpt controls.
    float* globalsAndSculpt[] = { &g.globalSignal, &g.globalAlien, &g.tightness,   &g.density,    &g.gravity,
                                  &m.sculptCutoff, &m.sculptReso,  &m.sculptMorph, &m.sculptDrive };
    if (knob < 89)
        return *globalsAndSculpt[knob - 80];
    // From 89 on, each slot takes four knobs: 96 - 89 = 7 gives slot 1, field 3, its mix.
    auto& slot = m.slots[(size_t)((knob - 89) / 4)];
    float* slotFields[] = { &slot.p1, &slot.p2, &slot.p3, &slot.mix };
    return *slotFields[(knob - 89) % 4];
}

// How far a field moves for a live value of 1; pan gets 2 because it spans -1 to 1.
float scaleOf (int knob)
{
    if (knob < 80 && knob % 8 == kVoiceKnobPitch)
        return 24.0f;
    return knob < 80 && knob % 8 == kVoiceKnobPan ? 2.0f : 1.0f;
}
} // namespace

TEST (KnobLfoTargets, EachKnobIndexMovesOnlyItsOwnField)
{
    for (int knob = 0; knob < kNumKnobLfos; ++knob)
    {
        Copies copies;
        const Copies untouched;
        // The step is small so that no default reaches its limit; a clamped field would miss the
        // expected sum.
        copies.add (knob, 0.01f);
        for (int other = 0; other < kNumKnobLfos; ++other)
        {
            const float before = fieldOf (other, const_cast<Copies&> (untouched));
            const float expected = other == knob ? before + scaleOf (knob) * 0.01f : before;
            ASSERT_FLOAT_EQ (fieldOf (other, copies), expected) << "knob " << knob << " field " << other;
        }
    }
}

TEST (KnobLfoTargets, ModulatedFieldsStayInsideTheirRanges)
{
    struct Case
    {
        int knob;
        float base;
        float liveValue;
        float expected;
    };
    // Pitch at 20 with 0.5 would reach 20 + 24 * 0.5 = 32 and stops at 24. Cutoff and resonance
    // have narrower limits than 0 to 1: 0.72 - 1 ends at 0.01, and 0.24 + 1 at 0.96.
    const Case cases[] = {
        { voiceKnobIndex (1, kVoiceKnobPitch), 0.0f, 0.5f, 12.0f },
        { voiceKnobIndex (1, kVoiceKnobPitch), 20.0f, 0.5f, 24.0f },
        { voiceKnobIndex (1, kVoiceKnobPitch), 0.0f, -1.0f, -24.0f },
        { voiceKnobIndex (4, kVoiceKnobPan), 0.0f, 0.25f, 0.5f },
        { voiceKnobIndex (4, kVoiceKnobPan), 0.5f, 0.5f, 1.0f },
        { voiceKnobIndex (4, kVoiceKnobPan), -0.5f, -0.5f, -1.0f },
        { voiceKnobIndex (9, kVoiceKnobLevel), 0.8f, 0.5f, 1.0f },
        { voiceKnobIndex (0, kVoiceKnobMaterial), 0.2f, -0.5f, 0.0f },
        { kDensityKnobIndex, 0.85f, 0.5f, 1.0f },
        { kSculptCutoffKnobIndex, 0.72f, -1.0f, 0.01f },
        { kSculptCutoffKnobIndex, 0.72f, 1.0f, 0.99f },
        { kSculptResoKnobIndex, 0.24f, 1.0f, 0.96f },
        { kSculptResoKnobIndex, 0.24f, -1.0f, 0.0f },
        { kSculptDriveKnobIndex, 0.08f, 1.0f, 1.0f },
        { fxSlotKnobIndex (3, 3), 0.24f, 1.0f, 1.0f },
        { fxSlotKnobIndex (0, 0), 0.55f, -1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        Copies copies;
        fieldOf (c.knob, copies) = c.base;
        copies.add (c.knob, c.liveValue);
        EXPECT_FLOAT_EQ (fieldOf (c.knob, copies), c.expected) << "knob " << c.knob << " base " << c.base;
    }
}

TEST (KnobLfoTargets, IndicesOutsideTheKnobRangeChangeNothing)
{
    // One below the range, the first index past it, and one far outside.
    for (const int knob : { -1, kNumKnobLfos, 1000 })
    {
        Copies copies;
        Copies untouched;
        copies.add (knob, 1.0f);
        for (int field = 0; field < kNumKnobLfos; ++field)
            EXPECT_EQ (fieldOf (field, copies), fieldOf (field, untouched)) << "knob " << knob;
    }
}

TEST (KnobIndex, LayoutCoversVoicesGlobalsSculptAndSlots)
{
    EXPECT_EQ (voiceKnobIndex (9, kVoiceKnobLevel), 79);
    EXPECT_EQ (voiceOfKnobIndex (79), 9);
    EXPECT_EQ (voiceOfKnobIndex (kSignalKnobIndex), -1);
    EXPECT_EQ (voiceOfKnobIndex (-1), -1);
    EXPECT_EQ (kSculptDriveKnobIndex, 88);
    EXPECT_EQ (fxSlotKnobIndex (1, 3), 96);
    EXPECT_FALSE (isKnobIndex (105));
}
