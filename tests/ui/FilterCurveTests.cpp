/*
 * Checks the filter curve from both sides: how a mouse position becomes cutoff and resonance in
 * the processor, and how those values become the level that is drawn. The fixture fixes the size
 * so that positions convert to round numbers, and starts with the filter off so that a drag can be
 * seen to switch it on. The response tests call a static function and need neither a processor nor
 * a component.
 */
#include "SculptTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "ui/panels/SculptFilterCurve.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::SculptTest;
using Curve = SculptPanelComponent::SculptFilterCurve;

namespace
{
struct FilterCurveFixture : ::testing::Test
{
    TindrelAudioProcessor processor;
    Curve curve{ processor };
    int changes = 0;

    FilterCurveFixture()
    {
        curve.setBounds (0, 0, 216, 120); // plot: left 8, top 10, 200 x 100
        curve.onChanged = [this] { ++changes; };
        auto master = processor.getMasterFxParams();
        master.sculptOn = false; // the factory preset loaded at start may run it
        processor.setMasterFxParams (master);
    }

    MasterFxParams master() const { return processor.getMasterFxParams(); }
};
} // namespace

TEST_F (FilterCurveFixture, DragSetsCutoffAndResonanceWithinTheirLimitsAndSwitchesTheFilterOn)
{
    ASSERT_FALSE (master().sculptOn);
    struct Case
    {
        juce::Point<float> point;
        float cutoff, resonance;
    };
    // Across, (108 - 8) / 200 = 0.5; down, the axis is flipped, so y = 85 gives 1 - (85 - 10) /
    // 100 = 0.25. Points outside the plot stop at 0.01 and 0.99 for cutoff, and at 0.01 and 0.95
    // for resonance.
    const Case cases[] = {
        { { 108.0f, 60.0f }, 0.5f, 0.5f },
        { { -40.0f, -40.0f }, 0.01f, 0.95f },
        { { 400.0f, 400.0f }, 0.99f, 0.01f },
        { { 58.0f, 85.0f }, 0.25f, 0.25f },
    };
    for (const auto& c : cases)
    {
        curve.mouseDrag (mouseAt (curve, c.point));
        EXPECT_NEAR (master().sculptCutoff, c.cutoff, 1e-5f) << c.point.toString();
        EXPECT_NEAR (master().sculptReso, c.resonance, 1e-5f) << c.point.toString();
        EXPECT_TRUE (master().sculptOn);
    }
    EXPECT_EQ (changes, (int)std::size (cases));

    // The host sees the filter switched on.
    auto m = master();
    m.sculptOn = false;
    processor.setMasterFxParams (m);
    // The drags above left the filter on, so it is switched off first to show that a press alone
    // turns it on again.
    curve.mouseDown (mouseAt (curve, { 108.0f, 60.0f }));
    EXPECT_TRUE (master().sculptOn);
}

TEST_F (FilterCurveFixture, TinyCurveStillMapsDragsIntoRange)
{
    // The margins take 16 px across and 20 px down in the fixture's layout, more than this size
    // has, so the mapping must not rely on a plot with a positive size. A NaN would fail these
    // comparisons too.
    curve.setSize (10, 12);
    curve.mouseDown (mouseAt (curve, { 5.0f, 5.0f }));
    EXPECT_GE (master().sculptCutoff, 0.01f);
    EXPECT_LE (master().sculptCutoff, 0.99f);
    EXPECT_GE (master().sculptReso, 0.01f);
    EXPECT_LE (master().sculptReso, 0.95f);
}

TEST (FilterCurveResponse, MorphBlendsLowBandAndHighPass)
{
    // Plot positions of 100 Hz and 10 kHz on the 52 Hz .. 17.68 kHz axis; cutoff 0.5 is about 960 Hz.
    const float low = std::log (100.0f / 52.0f) / std::log (340.0f);
    const float high = std::log (10000.0f / 52.0f) / std::log (340.0f);
    // Cutoff and plot position share one scale, so position 0.5 lies exactly on a cutoff of 0.5.
    const float atCutoff = 0.5f;

    // The last argument is the morph: 0 passes the lows, 0.5 only the band around the cutoff, 1
    // the highs. On the axis 100 Hz sits near 0.11 and 10 kHz near 0.90.
    EXPECT_NEAR (Curve::responseLevelDb (low, 0.5f, 0.1f, 0.0f), 0.0f, 0.2f);
    EXPECT_LT (Curve::responseLevelDb (high, 0.5f, 0.1f, 0.0f), -20.0f);

    EXPECT_NEAR (Curve::responseLevelDb (atCutoff, 0.5f, 0.3f, 0.5f), 0.0f, 1e-4f);
    EXPECT_LT (Curve::responseLevelDb (low, 0.5f, 0.3f, 0.5f), -10.0f);
    EXPECT_LT (Curve::responseLevelDb (high, 0.5f, 0.3f, 0.5f), -10.0f);

    EXPECT_LT (Curve::responseLevelDb (low, 0.5f, 0.1f, 1.0f), -20.0f);
    EXPECT_NEAR (Curve::responseLevelDb (high, 0.5f, 0.1f, 1.0f), 0.0f, 0.2f);
}

TEST (FilterCurveResponse, LevelsAreFlattenedAtTheirLimitsAndNonFiniteInputsStayDrawable)
{
    // Both start outside the expected -24 to 14 dB range, so the sweep has to replace them.
    float highest = -100.0f, lowest = 100.0f;
    for (int i = 0; i < Curve::kCurvePoints; ++i)
    {
        const float t = (float)i / (float)(Curve::kCurvePoints - 1);
        for (float resonance : { 0.0f, 1.0f })
            for (float morph : { 0.0f, 0.5f, 1.0f })
            {
                const float level = Curve::responseLevelDb (t, 0.5f, resonance, morph);
                highest = std::max (highest, level);
                lowest = std::min (lowest, level);
            }
    }
    EXPECT_FLOAT_EQ (highest, 14.0f); // the resonant peak at full resonance
    EXPECT_FLOAT_EQ (lowest, -24.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto level : { Curve::responseLevelDb (0.5f, nan, 0.2f, 0.0f), Curve::responseLevelDb (0.5f, 0.5f, nan, nan),
                        Curve::responseLevelDb (0.5f, std::numeric_limits<float>::infinity(), 0.2f, 0.7f) })
    {
        EXPECT_GE (level, -24.0f);
        EXPECT_LE (level, 14.0f);
    }
}

TEST_F (FilterCurveFixture, PaintsOnAndOffAtOddSizes)
{
    // Live values may be unusable: a NaN cutoff and a morph beyond 1 still have to be painted.
    // Nothing is compared, so the test passes if painting gets through each size with the filter
    // on and off.
    curve.telemetry.liveCutoff = std::numeric_limits<float>::quiet_NaN();
    curve.telemetry.liveMorph = 2.0f;
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (5, 5), juce::Point<int> (17, 21), juce::Point<int> (300, 140) })
    {
        curve.setSize (size.x, size.y);
        for (bool on : { false, true })
        {
            auto m = master();
            m.sculptOn = on;
            processor.setMasterFxParams (m);
            paintToImage (curve);
        }
    }
}
