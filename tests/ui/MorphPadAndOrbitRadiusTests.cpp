/*
 * Tests two editors that work on the same processor parameters: a triangular pad that turns a
 * press into two stored weights, and a bar that sets the orbit radius. Each fixture owns a
 * processor and the component built on it; a test sends mouse events to the component and reads
 * the result back from the processor. The pad also changes the radius by wheel and collects a
 * trail from telemetry, and both depend on the orbiter switch in the master parameters. A counter
 * on onChanged shows which events count as edits.
 */
#include "SculptTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "ui/panels/MorphTrianglePad.h"
#include "ui/panels/OrbitRadiusBar.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::SculptTest;
using Pad = SculptPanelComponent::MorphTrianglePad;
using RadiusBar = SculptPanelComponent::OrbitRadiusBar;

namespace
{
struct MorphPadFixture : ::testing::Test
{
    TindrelAudioProcessor processor;
    Pad pad{ processor };
    int changes = 0;

    MorphPadFixture()
    {
        // The poles lie at (24, 24), (w - 24, 24) and (w / 2, h - 22), so the expected points
        // below hold for this size alone.
        pad.setBounds (0, 0, 248, 186);
        pad.onChanged = [this] { ++changes; };
    }

    // Reads the whole struct, changes two fields and writes it back, so the other master
    // parameters survive. A call without a radius also resets it to 0.46.
    void setOrbiter (bool on, float radius = 0.46f)
    {
        auto master = processor.getMasterFxParams();
        master.orbitOn = on;
        master.orbitRadius = radius;
        processor.setMasterFxParams (master);
    }

    ChamberVisualTelemetry liveAt (float signal, float warp) const
    {
        ChamberVisualTelemetry t;
        t.liveSignal = signal;
        t.liveAlien = warp;
        return t;
    }
};
} // namespace

TEST_F (MorphPadFixture, ClicksOnPolesAndCentroidStoreTheirWeights)
{
    // Poles of a 248 x 186 pad: F (24, 24), S (224, 24), W (124, 164).
    struct Case
    {
        juce::Point<float> point;
        float signal, warp;
    };
    // The centroid is ((24 + 224 + 124) / 3, (24 + 24 + 164) / 3) = (124, 70.67). For (300, 24)
    // the raw weights are 276 / 200 = 1.38 for SIGNAL and -0.38 for FOLEY; the negative one
    // becomes 0 and the other is brought back to 1.
    const Case cases[] = {
        { { 24.0f, 24.0f }, 0.0f, 0.0f },   { { 224.0f, 24.0f }, 1.0f, 0.0f },
        { { 124.0f, 164.0f }, 0.0f, 1.0f }, { { 124.0f, 212.0f / 3.0f }, 1.0f / 3.0f, 1.0f / 3.0f },
        { { 0.0f, 0.0f }, 0.0f, 0.0f },    // outside, beyond FOLEY: negative weights count as 0
        { { 300.0f, 24.0f }, 1.0f, 0.0f }, // outside, beyond SIGNAL
    };
    for (const auto& c : cases)
    {
        pad.mouseDown (mouseAt (pad, c.point));
        const auto g = processor.getGlobalParams();
        EXPECT_NEAR (g.globalSignal, c.signal, 1e-4f) << c.point.toString();
        EXPECT_NEAR (g.globalAlien, c.warp, 1e-4f) << c.point.toString();
    }
    EXPECT_EQ (changes, (int)std::size (cases));

    pad.mouseDrag (mouseAt (pad, { 224.0f, 24.0f }));
    EXPECT_NEAR (processor.getGlobalParams().globalSignal, 1.0f, 1e-4f);
    // The host sees the stored macro.
    auto* signal = processor.getParameterTree().getParameter ("globalSignal");
    EXPECT_NEAR (signal->convertFrom0to1 (signal->getValue()), 1.0f, 1e-4f);
}

TEST_F (MorphPadFixture, CollapsedTriangleIgnoresClicks)
{
    const auto before = processor.getGlobalParams();
    // At width 48 both upper poles meet at x = 24. At height 46 the lower pole is at 46 - 22 = 24,
    // level with the others. The triangle has no area in either case, so no weights can be derived
    // from a point.
    for (auto size : { juce::Point<int> (48, 120), juce::Point<int> (120, 46) })
    {
        pad.setSize (size.x, size.y);
        pad.mouseDown (mouseAt (pad, { 5.0f, 5.0f }));
    }
    EXPECT_EQ (processor.getGlobalParams(), before);
    EXPECT_EQ (changes, 0);

    // A pad smaller than that flips the triangle but still maps clicks to weights.
    pad.setSize (30, 30);
    pad.mouseDown (mouseAt (pad, { 6.0f, 24.0f })); // the SIGNAL pole (w - 24, 24) of the flipped triangle
    EXPECT_NEAR (processor.getGlobalParams().globalSignal, 1.0f, 1e-4f);
}

TEST_F (MorphPadFixture, WheelSetsTheRadiusOnlyWhileOrbiting)
{
    setOrbiter (false, 0.46f);
    pad.mouseWheelMove (mouseAt (pad, { 100.0f, 100.0f }), wheelBy (0.2f));
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().orbitRadius, 0.46f);
    EXPECT_EQ (changes, 0);

    setOrbiter (true, 0.46f);
    // A wheel delta of 0.2 adds 0.05, a quarter of it. The deltas of 5 would move the radius by
    // 1.25 and stop at the limits 0.85 and 0.15.
    pad.mouseWheelMove (mouseAt (pad, { 100.0f, 100.0f }), wheelBy (0.2f));
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().orbitRadius, 0.51f);
    pad.mouseWheelMove (mouseAt (pad, { 100.0f, 100.0f }), wheelBy (5.0f));
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().orbitRadius, 0.85f);
    pad.mouseWheelMove (mouseAt (pad, { 100.0f, 100.0f }), wheelBy (-5.0f));
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().orbitRadius, 0.15f);
    EXPECT_TRUE (processor.getMasterFxParams().orbitOn);
    EXPECT_EQ (changes, 3);
}

TEST_F (MorphPadFixture, TrailIsBoundedSkipsStandstillAndClearsWhenTheOrbiterStops)
{
    setOrbiter (true);
    pad.setTelemetry (liveAt (0.2f, 0.2f));
    pad.setTelemetry (liveAt (0.2f, 0.2f));
    // Signal moves the point along the 200 px between the upper poles: 0.001 x 200 = 0.2 px.
    pad.setTelemetry (liveAt (0.2f + 0.001f, 0.2f)); // a fraction of a pixel
    EXPECT_EQ (pad.orbitTrail.size(), 1u);

    // The point runs round an ellipse by several pixels per step, so the size is held by the limit
    // and not by the standstill rule.
    for (int i = 0; i < 200; ++i)
        pad.setTelemetry (liveAt (0.5f + 0.4f * std::sin (0.3f * (float)i), 0.3f + 0.2f * std::cos (0.3f * (float)i)));
    EXPECT_EQ (pad.orbitTrail.size(), Pad::kMaxTrailPoints);

    setOrbiter (false);
    pad.setTelemetry (liveAt (0.2f, 0.2f));
    EXPECT_TRUE (pad.orbitTrail.empty());

    // A pad without area keeps no trail.
    setOrbiter (true);
    pad.setSize (0, 0);
    pad.setTelemetry (liveAt (0.6f, 0.1f));
    EXPECT_TRUE (pad.orbitTrail.empty());
}

TEST_F (MorphPadFixture, PaintsAtOddSizesAndWithNonFiniteValues)
{
    setOrbiter (true);
    for (int i = 0; i < 10; ++i)
        pad.setTelemetry (liveAt (0.1f * (float)i, 0.05f * (float)i));
    // Fed in while the pad still has its full size and the orbiter is on, so the paints below must
    // cope with whatever it leaves behind.
    pad.setTelemetry (liveAt (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()));
    for (auto size :
         { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (30, 400), juce::Point<int> (248, 186) })
    {
        pad.setSize (size.x, size.y);
        setOrbiter (false);
        paintToImage (pad);
        setOrbiter (true);
        paintToImage (pad);
    }
    // Which weights result is left open; the NaN coordinate must not reach the stored parameters.
    pad.mouseDown (mouseAt (pad, { std::numeric_limits<float>::quiet_NaN(), 3.0f }));
    EXPECT_TRUE (std::isfinite (processor.getGlobalParams().globalSignal));
    EXPECT_TRUE (std::isfinite (processor.getGlobalParams().globalAlien));
}

namespace
{
struct RadiusBarFixture : ::testing::Test
{
    TindrelAudioProcessor processor;
    RadiusBar bar{ processor };
    int changes = 0;

    RadiusBarFixture()
    {
        bar.setBounds (0, 0, 108, 24);
        bar.onChanged = [this] { ++changes; };
    }

    MasterFxParams master() const { return processor.getMasterFxParams(); }
};
} // namespace

TEST_F (RadiusBarFixture, PressAndDragSetTheRadiusAndSwitchTheOrbiterOn)
{
    ASSERT_FALSE (master().orbitOn);
    struct Case
    {
        float x, radius;
    };
    // n = (x - 4) / (108 - 8), radius = 0.15 + 0.7 n.
    for (const auto& c :
         { Case{ 4.0f, 0.15f }, Case{ 54.0f, 0.5f }, Case{ 104.0f, 0.85f }, Case{ -50.0f, 0.15f }, Case{ 500.0f, 0.85f } })
    {
        // x = 54 gives n = 50 / 100 = 0.5 and a radius of 0.15 + 0.35 = 0.5. x = -50 gives n =
        // -0.54, which is limited to 0.
        bar.mouseDrag (mouseAt (bar, { c.x, 12.0f }));
        EXPECT_NEAR (master().orbitRadius, c.radius, 1e-5f) << c.x;
    }
    EXPECT_TRUE (master().orbitOn);
    EXPECT_EQ (changes, 5);
}

TEST_F (RadiusBarFixture, DoubleClickAndWheelLeaveTheOrbiterAsItIs)
{
    // The press switches the orbiter on and is the first of the 4 changes. The orbiter is then
    // switched off by hand, so the steps below can show that they leave it off.
    bar.mouseDown (mouseAt (bar, { 104.0f, 12.0f }));
    auto m = master();
    m.orbitOn = false;
    processor.setMasterFxParams (m);

    bar.mouseDoubleClick (mouseAt (bar, { 104.0f, 12.0f }, 2));
    EXPECT_FLOAT_EQ (master().orbitRadius, 0.46f);
    // The bar adds 0.12 per wheel unit, less than the pad: 0.46 + 0.5 x 0.12 = 0.52.
    bar.mouseWheelMove (mouseAt (bar, { 10.0f, 12.0f }), wheelBy (0.5f));
    EXPECT_FLOAT_EQ (master().orbitRadius, 0.52f);
    bar.mouseWheelMove (mouseAt (bar, { 10.0f, 12.0f }), wheelBy (-10.0f));
    EXPECT_FLOAT_EQ (master().orbitRadius, 0.15f);
    EXPECT_FALSE (master().orbitOn);
    EXPECT_EQ (changes, 4);

    // A non-finite stored radius is nudged from the minimum instead of staying NaN.
    m = master();
    m.orbitRadius = std::numeric_limits<float>::quiet_NaN();
    processor.setMasterFxParams (m);
    bar.mouseWheelMove (mouseAt (bar, { 10.0f, 12.0f }), wheelBy (0.5f));
    EXPECT_FLOAT_EQ (master().orbitRadius, 0.21f);
}

TEST_F (RadiusBarFixture, HoverRepaintsAndPaintSurvivesOddSizes)
{
    bar.mouseEnter (mouseAt (bar, { 5.0f, 5.0f }));
    EXPECT_TRUE (bar.hovered);
    bar.mouseExit (mouseAt (bar, { 5.0f, 5.0f }));
    EXPECT_FALSE (bar.hovered);
    EXPECT_EQ (changes, 0);
    // Widths of 0 and 3 are less than the 8 px of margins, so the track length w - 8 turns
    // negative.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (3, 2), juce::Point<int> (400, 24) })
    {
        bar.setSize (size.x, size.y);
        paintToImage (bar);
    }
}
