/*
 * These tests pin the session's default values, its lookup tables and the two pure functions for
 * soft clipping and scale quantizing. Nothing is shared between them: each one builds its own
 * defaults or calls a function with plain arguments. The quantizer runs through a table of note,
 * root and scale cases, followed by a separate check of negative notes.
 */
#include "dsp/model/ScaleQuantizer.h"
#include "dsp/model/SessionModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tindrel;

TEST (SessionModel, ModelNamesClampToTheRolesLastModel)
{
    // Building a std::string compares the text itself; two char pointers would be compared by
    // address.
    EXPECT_EQ (std::string (getModelName (9, 0)), "Hollow Sub");
    EXPECT_EQ (std::string (getModelName (-1, 2)), "Hollow Sub");
    EXPECT_EQ (std::string (getModelName (3, 12)), "Pure Test Tone");
    EXPECT_EQ (std::string (getModelName (3, 7)), "Pure Test Tone");
    EXPECT_EQ (std::string (getModelName (1, 6)), "Optical Scratch");
    EXPECT_EQ (std::string (getModelName (4, -1)), "Needle Scratch");
    EXPECT_EQ (std::string (getModelName (5, 1)), "FM Ping");
}

TEST (SessionModel, DefaultBankHasFullLengthLanesOfSilentCells)
{
    const PatternBank bank;
    for (const auto& lane : bank.lanes)
    {
        EXPECT_EQ (lane.length, 16);
        for (const auto& cell : lane.steps)
        {
            EXPECT_EQ (cell.level, 0);
            EXPECT_EQ (cell.ratchet, 1);
            EXPECT_FLOAT_EQ (cell.probability, 1.0f);
            EXPECT_FLOAT_EQ (cell.microOffset, 0.0f);
        }
    }
}

TEST (SessionModel, MasterStartValuesMatchTheFactoryRack)
{
    // Only default construction is used here, so a changed start value in the model fails this
    // test.
    const MasterFxParams m;
    EXPECT_EQ (m.slots[0].type, 1);
    EXPECT_FALSE (m.slots[1].enabled);
    EXPECT_EQ (m.slots[2].type, 5);
    EXPECT_TRUE (m.slots[3].enabled);
    EXPECT_FLOAT_EQ (m.slots[3].mix, 0.24f);
    EXPECT_EQ (m.lfos[0].shape, 4);
    EXPECT_EQ (m.lfos[1].rate, 2);
    EXPECT_EQ (m.lfos[1].target, 4);
    EXPECT_FLOAT_EQ (m.masterGain, 0.85f);

    const KnobLfoConfig cleared;
    EXPECT_FALSE (cleared.enabled);
    EXPECT_EQ (cleared.rate, 5);
    EXPECT_FLOAT_EQ (cleared.depth, 0.35f);
    EXPECT_TRUE (cleared.bipolar);
}

TEST (SessionModel, RateAndSpeedTablesFallBackOutsideTheirRange)
{
    // Speeds 0 to 3 are valid and others count as factor 1. Rates run from 0 to 7, from 4 cycles
    // per beat down to 4 / 2^7 = 0.03125, and others count as a quarter cycle.
    EXPECT_FLOAT_EQ (speedFactorFor (3), 2.0f);
    EXPECT_FLOAT_EQ (speedFactorFor (-1), 1.0f);
    EXPECT_FLOAT_EQ (speedFactorFor (4), 1.0f);
    EXPECT_FLOAT_EQ (lfoCyclesPerBeatFor (0), 4.0f);
    EXPECT_FLOAT_EQ (lfoCyclesPerBeatFor (7), 0.03125f);
    EXPECT_FLOAT_EQ (lfoCyclesPerBeatFor (-3), 0.25f);
    EXPECT_FLOAT_EQ (lfoCyclesPerBeatFor (8), 0.25f);
}

TEST (SessionModel, SoftClipStaysBelowItsTrueBound)
{
    EXPECT_FLOAT_EQ (softClip (0.0f), 0.0f);
    // The curve reaches 1 at an input of 3 and still rises a little until inputs are clamped at 4,
    // where it gives 172 / 171, about 1.0058. Code that needs a strict limit of 1.0 cannot rely on
    // it.
    EXPECT_NEAR (softClip (3.0f), 1.0f, 1e-6f);
    EXPECT_NEAR (softClip (100.0f), softClip (4.0f), 1e-7f);
    EXPECT_LT (softClip (4.0f), 1.006f);
    EXPECT_FLOAT_EQ (softClip (-2.0f), -softClip (2.0f));
}

struct QuantizeCase
{
    // The root may lie outside 0 to 11 and is wrapped to a pitch class.
    int note, root;
    ScaleType scale;
    int expected;
};

class ScaleQuantizerTest : public ::testing::TestWithParam<QuantizeCase>
{
};

TEST_P (ScaleQuantizerTest, FindsTheNearestInScaleNote)
{
    const auto& c = GetParam();
    EXPECT_EQ (quantizeMidiNoteToScale (c.note, c.root, c.scale), c.expected)
        << "note " << c.note << " root " << c.root << " scale " << static_cast<int> (c.scale);
}

// Results stay within 24 to 108, also for the chromatic scale: 10 becomes 24 and 120 becomes 108.
// When two scale notes are equally near, the lower one wins.
INSTANTIATE_TEST_SUITE_P (
    Cases, ScaleQuantizerTest,
    ::testing::Values (QuantizeCase{ 61, 0, ScaleType::Chromatic, 61 }, QuantizeCase{ 10, 0, ScaleType::Chromatic, 24 },
                       QuantizeCase{ 120, 0, ScaleType::Chromatic, 108 },
                       QuantizeCase{ 61, 0, ScaleType::Major, 60 }, // C# between C and D: tie goes down
                       QuantizeCase{ 66, 0, ScaleType::Major, 65 }, // F# between F and G
                       QuantizeCase{ 64, 0, ScaleType::Major, 64 }, QuantizeCase{ 63, 0, ScaleType::Minor, 63 },
                       QuantizeCase{ 64, 0, ScaleType::Minor, 63 },   // E between Eb and F
                       QuantizeCase{ 64, 2, ScaleType::Minor, 64 },   // D minor holds E
                       QuantizeCase{ 64, -10, ScaleType::Minor, 64 }, // -10 wraps to D
                       QuantizeCase{ 64, 14, ScaleType::Minor, 64 },  // 14 wraps to D
                       QuantizeCase{ 61, 0, ScaleType::Pentatonic, 60 },
                       QuantizeCase{ 62, 0, ScaleType::Pentatonic, 63 }, // D: C is 2 away, Eb 1
                       QuantizeCase{ 68, 0, ScaleType::HarmonicMinor, 68 }, QuantizeCase{ 66, 0, ScaleType::Lydian, 66 },
                       QuantizeCase{ 61, 0, ScaleType::Phrygian, 61 }, QuantizeCase{ 64, 0, ScaleType::Dorian, 63 },
                       QuantizeCase{ 20, 0, ScaleType::Major, 24 }, QuantizeCase{ 115, 0, ScaleType::Major, 108 }));

TEST (ScaleQuantizer, NegativeNotesWrapIntoTheScale)
{
    // Far below the range the search still works on the right pitch classes
    // before the clamp lifts the result.
    EXPECT_EQ (quantizeMidiNoteToScale (-11, 0, ScaleType::Major), 24);
    // In C++, -1 % 12 is -1, so a plain remainder would not give a pitch class for negative notes.
    // In the case above, -11 wraps to 1, a C sharp, moves down to the C at -12 and is then lifted
    // to 24.
    EXPECT_EQ (wrapPitchClass (-1), 11);
    EXPECT_EQ (wrapPitchClass (-12), 0);
    EXPECT_EQ (wrapPitchClass (25), 1);
}
