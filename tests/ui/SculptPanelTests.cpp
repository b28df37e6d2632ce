/*
 * Runs a SculptPanelComponent against a real processor and checks traffic both ways. Stored state
 * and live values reach the controls through syncFromProcessor, updateTelemetry and
 * updateKnobLfoVisuals. Edits enter as mouse events, button clicks or directly called callbacks,
 * and the tests then read the processor to see what was written. The fixture counts the panel's
 * change callbacks, so an expected count depends on every step before it in that test.
 */
#include "EditorTestSupport.h"
#include "SculptTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "ui/panels/MasterLfoCard.h"
#include "ui/panels/MorphTrianglePad.h"
#include "ui/panels/OrbitRadiusBar.h"
#include "ui/panels/SculptFilterCurve.h"
#include "ui/panels/SculptPanelComponent.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::SculptTest;

namespace
{
// triggerClick posts its click as a message instead of running the handler at once. A test has to
// let the message loop turn for these 20 ms before it checks the result.
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Starts with the filter, the orbiter and both LFOs off, so a test switches on just what it needs.
// Separate counters tell a morph edit from other edits, and learn requests are kept in the order
// they arrive.
struct SculptPanelFixture : ::testing::Test
{
    // Declared before the panel, which is built from it; members are destroyed in reverse order,
    // so the processor outlives the panel.
    TindrelAudioProcessor processor;
    SculptPanelComponent panel{ processor };
    int morphChanges = 0, changes = 0;
    std::vector<MidiTarget> learnRequests;

    SculptPanelFixture()
    {
        // The pixel values in the layout and MIDI target tests hold only for this size.
        panel.setBounds (0, 0, 1216, 339);
        panel.onMorphChanged = [this] { ++morphChanges; };
        panel.onChanged = [this] { ++changes; };
        panel.onMidiLearnTarget = [this] (const MidiTarget& t) { learnRequests.push_back (t); };
        // The factory preset loaded at start may run the filter, the orbiter or the LFOs.
        editMaster (
            [] (MasterFxParams& m)
            {
                m.sculptOn = false;
                m.orbitOn = false;
                m.lfos[0].enabled = m.lfos[1].enabled = false;
            });
        // editMaster changes the processor alone, so the controls need this sync. The callbacks
        // are already set, so a sync that fired one would spoil the counts.
        panel.syncFromProcessor();
    }

    MasterFxParams master() const { return processor.getMasterFxParams(); }

    // Reads the whole struct, applies the change and writes it all back, so fields the caller
    // leaves alone keep their stored values.
    void editMaster (const std::function<void (MasterFxParams&)>& change)
    {
        auto m = master();
        change (m);
        processor.setMasterFxParams (m);
    }

    // The order is cutoff, reso, morph, drive. The index isn't checked, so keep it within 0 to 3.
    Theme::OrvanKnob& knob (int i) { return *panel.filterKnobs[(size_t)i]; }
};
} // namespace

// A 10-pixel margin leaves 1196 by 319, which the columns and their gaps fill exactly: 346 + 10 +
// 418 + 10 + 412 = 1196.
TEST_F (SculptPanelFixture, LayoutSplitsTheBayIntoMorphFilterAndLfoColumns)
{
    EXPECT_EQ (panel.morphCardBounds, juce::Rectangle<int> (10, 10, 346, 319));
    EXPECT_EQ (panel.filterCardBounds, juce::Rectangle<int> (366, 10, 418, 319));
    EXPECT_EQ (panel.lfoCards[0]->getBounds(), juce::Rectangle<int> (794, 10, 412, 154));
    // The two cards share 319 - 10 = 309 pixels of height, so the second one takes the odd pixel.
    EXPECT_EQ (panel.lfoCards[1]->getBounds(), juce::Rectangle<int> (794, 174, 412, 155));
    EXPECT_EQ (panel.morphDice.getBounds(), juce::Rectangle<int> (322, 18, 24, 24));
    EXPECT_EQ (panel.orbitButton.getBounds(), juce::Rectangle<int> (20, 297, 56, 24));
    EXPECT_EQ (panel.orbitRadiusBar->getBounds(), juce::Rectangle<int> (155, 297, 191, 24));
    EXPECT_EQ (panel.morphPad->getBounds(), juce::Rectangle<int> (20, 48, 326, 243));
    EXPECT_EQ (panel.filterPower.getBounds(), juce::Rectangle<int> (750, 18, 24, 24));
    EXPECT_EQ (panel.filterCurve->getBounds(), juce::Rectangle<int> (376, 48, 398, 181));
    // Four knobs share 398 pixels, and 398 / 4 is cut to 99. Knob 3 therefore starts at 673, and
    // two pixels stay free on the right.
    EXPECT_EQ (knob (3).getBounds(), juce::Rectangle<int> (376 + 3 * 99, 235, 99, 86));
}

TEST_F (SculptPanelFixture, SyncShowsRatesLocksAndFilterStateWithoutCallbacks)
{
    struct Case
    {
        int storedRate;
        const char* shown;
    };
    // Rates outside 0 to 7 show the nearest end of the list: -3 reads as 1/16 and 40 as 8 Bars.
    for (const auto& c : { Case{ -3, "1/16" }, Case{ 0, "1/16" }, Case{ 4, "1 Bar" }, Case{ 7, "8 Bars" }, Case{ 40, "8 Bars" } })
    {
        editMaster ([&] (MasterFxParams& m) { m.orbitRate = c.storedRate; });
        panel.syncFromProcessor();
        EXPECT_EQ (panel.orbitRateBox.getText(), c.shown) << c.storedRate;
    }

    editMaster (
        [] (MasterFxParams& m)
        {
            m.sculptOn = false;
            m.sculptReso = 0.6f;
            m.orbitOn = true;
            m.lfos[1].enabled = true;
        });
    auto locks = processor.getLockState();
    locks.morph = true;
    locks.fK[2] = true;
    locks.lfo[1] = true;
    processor.setLockState (locks);
    panel.syncFromProcessor();

    EXPECT_FALSE (panel.filterPower.getToggleState());
    // Knobs of a switched-off filter are disabled but still follow the stored values, as the 0.6
    // on knob 1 shows.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (knob (i).slider.isEnabled()) << i;
    EXPECT_NEAR (knob (1).slider.getValue(), 0.6, 1e-3);
    EXPECT_TRUE (panel.morphLock.getToggleState());
    EXPECT_FALSE (panel.morphDice.isEnabled());
    // One locked knob is not the filter lock, so the filter dice stays usable.
    EXPECT_TRUE (panel.filterDice.isEnabled());
    EXPECT_TRUE (knob (2).isLocked);
    EXPECT_TRUE (panel.orbitButton.getToggleState());
    EXPECT_TRUE (panel.lfoCards[1]->lfoLock.getToggleState());
    EXPECT_TRUE (panel.lfoCards[1]->params.enabled);
    // A sync must not look like a user edit, or showing stored state would be reported as a
    // change.
    EXPECT_EQ (changes + morphChanges, 0);
    EXPECT_TRUE (learnRequests.empty());
}

TEST_F (SculptPanelFixture, ChoosingAnOrbitRateWritesOnlyTheSession)
{
    // Item ids start at 1 and stored rates at 0, so id 3 is stored as 2. JUCE uses id 0 for no
    // selection, which must not turn into -1. The synchronous notification makes a pump
    // unnecessary.
    panel.orbitRateBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (master().orbitRate, 2);
    panel.orbitRateBox.setSelectedId (0, juce::sendNotificationSync); // no selection reads as the first rate
    EXPECT_EQ (master().orbitRate, 0);
    EXPECT_EQ (changes + morphChanges, 0);
}

TEST_F (SculptPanelFixture, KnobsEditTheFilterButNeverSwitchItOn)
{
    ASSERT_FALSE (master().sculptOn);
    // Member pointers let one loop pair each knob with its field, so this list has to keep the
    // knob order.
    float MasterFxParams::*fields[] = { &MasterFxParams::sculptCutoff, &MasterFxParams::sculptReso, &MasterFxParams::sculptMorph,
                                        &MasterFxParams::sculptDrive };
    for (int i = 0; i < 4; ++i)
    {
        // The callback is called directly, without moving the slider. The values 0.3, 0.4, 0.5 and
        // 0.6 all differ, so swapped fields would fail.
        knob (i).onValueChange (0.1 * (i + 3));
        EXPECT_FLOAT_EQ (master().*fields[i], 0.1f * (float)(i + 3)) << i;
    }
    EXPECT_FALSE (master().sculptOn);
    EXPECT_EQ (changes, 4);

    // A drag on the curve does switch it on, and the knobs follow.
    panel.filterCurve->mouseDown (mouseAt (*panel.filterCurve, { 100.0f, 40.0f }));
    EXPECT_TRUE (master().sculptOn);
    EXPECT_TRUE (panel.filterPower.getToggleState());
    EXPECT_TRUE (knob (0).slider.isEnabled());
    EXPECT_NEAR (knob (0).slider.getValue(), master().sculptCutoff, 1e-3);
    EXPECT_EQ (changes, 5);
}

TEST_F (SculptPanelFixture, KeysWriteTheSessionAndResync)
{
    panel.filterPower.triggerClick();
    pump();
    EXPECT_TRUE (master().sculptOn);
    EXPECT_TRUE (knob (3).slider.isEnabled());

    panel.filterLock.triggerClick();
    pump();
    EXPECT_TRUE (processor.getLockState().filter);
    EXPECT_FALSE (panel.filterDice.isEnabled());

    panel.morphLock.triggerClick();
    pump();
    EXPECT_TRUE (processor.getLockState().morph);
    EXPECT_FALSE (panel.morphDice.isEnabled());
    // Only the power click has counted so far; the two lock clicks changed the lock state without
    // calling onChanged.
    EXPECT_EQ (changes, 1);

    panel.orbitButton.triggerClick();
    pump();
    EXPECT_TRUE (master().orbitOn);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (morphChanges, 0);
}

TEST_F (SculptPanelFixture, DiceRandomizeWithUndoAndClearTheTrail)
{
    editMaster ([] (MasterFxParams& m) { m.orbitOn = true; });
    ChamberVisualTelemetry t;
    // The orbiter has to be on for the trail to fill. The signal moves from 0 to 0.4 in steps of
    // 0.1, and the trail must hold something before a test of clearing it means anything.
    for (int i = 0; i < 5; ++i)
    {
        t.liveSignal = 0.1f * (float)i;
        panel.updateTelemetry (t);
    }
    ASSERT_FALSE (panel.morphPad->orbitTrail.empty());

    const auto globalsBefore = processor.getGlobalParams();
    panel.morphDice.triggerClick();
    pump();
    EXPECT_TRUE (panel.morphPad->orbitTrail.empty());
    EXPECT_NE (processor.getGlobalParams(), globalsBefore);
    EXPECT_TRUE (processor.canUndo());
    // A morph roll calls both callbacks, while a press on the pad calls onMorphChanged alone.
    EXPECT_EQ (morphChanges, 1);
    EXPECT_EQ (changes, 1);

    const auto before = master();
    panel.filterDice.triggerClick();
    pump();
    EXPECT_NE (master(), before);
    // The rolled values aren't known in advance, so the controls are compared with what the
    // processor now holds.
    EXPECT_EQ (panel.filterPower.getToggleState(), master().sculptOn);
    EXPECT_NEAR (knob (0).slider.getValue(), master().sculptCutoff, 1e-3);
    EXPECT_EQ (changes, 2);
}

TEST_F (SculptPanelFixture, PadAndRadiusBarReportThroughThePanel)
{
    panel.morphPad->mouseDown (mouseAt (*panel.morphPad, { 24.0f, 24.0f }));
    EXPECT_EQ (morphChanges, 1);
    EXPECT_EQ (changes, 0);

    // The orbiter starts off, so this press also shows that touching the bar switches it on and
    // that the button follows.
    panel.orbitRadiusBar->mouseDown (mouseAt (*panel.orbitRadiusBar, { 50.0f, 10.0f }));
    EXPECT_TRUE (master().orbitOn);
    EXPECT_TRUE (panel.orbitButton.getToggleState());
    EXPECT_EQ (changes, 1);
}

TEST_F (SculptPanelFixture, WheelOnThePadShowsTheNewRadiusOnTheBarAtOnce)
{
    editMaster ([] (MasterFxParams& m) { m.orbitOn = true; });
    // JUCE drops repaints of an invisible component, so the panel is shown first. The spy comes
    // after the setup to leave the setup's repaints out.
    panel.setVisible (true);
    auto& spy = EditorTesting::RepaintSpy::installOn (panel);

    panel.morphPad->mouseWheelMove (mouseAt (*panel.morphPad, { 100.0f, 100.0f }), wheelBy (0.2f));
    const auto bar = panel.orbitRadiusBar->getBounds();
    // One single area has to hold the entire bar; several areas that cover it only together don't
    // pass.
    EXPECT_TRUE (std::any_of (spy.areas.begin(), spy.areas.end(), [&] (auto area) { return area.contains (bar); }));
}

TEST_F (SculptPanelFixture, KnobRequestsCarryTheirTargetsAndTitles)
{
    std::vector<std::pair<int, juce::String>> lfoRequests;
    // The index is 85 plus the knob number. The address check proves that the knob passed along is
    // the one the index names.
    panel.onKnobLfoRequest = [&] (int index, const juce::String& title, Theme::OrvanKnob& requested)
    {
        EXPECT_EQ (&requested, &knob (index - 85));
        lfoRequests.emplace_back (index, title);
    };
    for (int i = 0; i < 4; ++i)
    {
        knob (i).onLfoRequested (knob (i));
        knob (i).onMidiLearnRequested();
    }
    const char* names[] = { "CUTOFF", "RESO", "MORPH", "DRIVE" };
    ASSERT_EQ (lfoRequests.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lfoRequests[(size_t)i].first, 85 + i);
        // The middle dot is two UTF-8 bytes, hence fromUTF8; the plain juce::String constructor
        // expects ASCII.
        EXPECT_EQ (lfoRequests[(size_t)i].second, juce::String::fromUTF8 ("Sculpt \xc2\xb7 ") + names[i]);
        // Each pass of the first loop made one learn request, so request i belongs to knob i.
        EXPECT_EQ (learnRequests[(size_t)i], makeMidiTarget (MidiTargetKind::SculptKnob, i));
    }

    knob (1).onLockToggled (true);
    EXPECT_TRUE (processor.getLockState().fK[1]);
    panel.lfoCards[0]->depthKnob.onMidiLearnRequested();
    EXPECT_EQ (learnRequests.back(), makeMidiTarget (MidiTargetKind::LfoDepth, 0));

    // Unset callbacks are skipped.
    panel.onKnobLfoRequest = nullptr;
    panel.onMidiLearnTarget = nullptr;
    // Passing here means returning normally, since calling an empty std::function would throw.
    knob (0).onLfoRequested (knob (0));
    knob (0).onMidiLearnRequested();
}

TEST_F (SculptPanelFixture, KnobCaptionsFollowTheFilterScales)
{
    struct Case
    {
        int knobIndex;
        double value;
        const char* caption;
    };
    // The cutoff captions fit an exponential scale: 0.5 gives about sqrt(52 x 17700) = 959 Hz. At
    // 0.508 it is about 1005 Hz, just enough for the k form. Morph shows one type at 0, 0.5 and
    // 0.8, and a pair at 0.2 and 0.58.
    const Case cases[] = {
        { 0, 0.0, "52Hz" },   { 0, 1.0, "17.7k" },  { 0, 0.4, "535Hz" }, { 0, 0.5, "959Hz" },
        { 0, 0.508, "1.0k" }, { 1, 0.24, "24%" },   { 2, 0.0, "LP" },    { 2, 0.2, "LP/BP" },
        { 2, 0.5, "BP" },     { 2, 0.58, "BP/HP" }, { 2, 0.8, "HP" },    { 3, 0.08, "8%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob (c.knobIndex).formatter (c.value), c.caption) << c.knobIndex << " " << c.value;
}

TEST_F (SculptPanelFixture, TelemetryReachesPadCurveAndLfoMeters)
{
    ChamberVisualTelemetry t;
    t.liveCutoff = 0.3f;
    // The values differ in size and sign, so swapped cards or a lost sign would fail.
    t.liveLfoValue = { 0.5f, -0.75f };
    panel.updateTelemetry (t);
    EXPECT_FLOAT_EQ (panel.filterCurve->telemetry.liveCutoff, 0.3f);
    EXPECT_FLOAT_EQ (panel.morphPad->telemetry.liveCutoff, 0.3f);
    EXPECT_FLOAT_EQ (panel.lfoCards[0]->liveValue, 0.5f);
    EXPECT_FLOAT_EQ (panel.lfoCards[1]->liveValue, -0.75f);
    EXPECT_TRUE (panel.morphPad->orbitTrail.empty()); // orbiter off
}

TEST_F (SculptPanelFixture, KnobLfoIndicatorsFollowTheConfigs)
{
    KnobLfoConfig config;
    config.enabled = true;
    config.shape = 3;
    // Index 87 is knob 2, by the same offset of 85 that the LFO requests use.
    processor.setKnobLfoConfig (87, config);
    panel.updateKnobLfoVisuals();
    EXPECT_TRUE (knob (2).lfoActive);
    EXPECT_EQ (knob (2).lfoShape, 3);
    EXPECT_FALSE (knob (0).lfoActive);
}

TEST_F (SculptPanelFixture, MidiTargetsListThePanelThenBothCards)
{
    std::vector<RecordedTarget> items;
    juce::Component overlay;
    overlay.setBounds (0, 0, 1240, 800);

    panel.collectMidiTargets (&overlay, items); // not on the overlay yet, but visible
    items.clear();
    panel.setVisible (false);
    panel.collectMidiTargets (&overlay, items);
    EXPECT_TRUE (items.empty());
    panel.setVisible (true);
    panel.collectMidiTargets (nullptr, items);
    EXPECT_TRUE (items.empty());

    // The panel gains a parent here, not an owner. The overlay is destroyed before the fixture's
    // panel, and JUCE detaches its children then.
    overlay.addAndMakeVisible (panel);
    panel.setTopLeftPosition (12, 100);
    panel.collectMidiTargets (&overlay, items);
    // Twelve items come from the panel and four from each card. This is an assert because the
    // fixed indexes below rely on the count.
    ASSERT_EQ (items.size(), 20u);

    const char* labels[] = { "Morph Signal",
                             "Morph Warp",
                             "Randomize Morph",
                             "Morph Orbiter",
                             "Orbit Rate",
                             "Orbit Radius",
                             "Randomize Sculpt Filter",
                             "Sculpt Filter Power",
                             "Sculpt Cutoff",
                             "Sculpt Reso",
                             "Sculpt Morph",
                             "Sculpt Drive",
                             "LFO 1 Randomize",
                             "LFO 1 Power",
                             "LFO 1 Rate",
                             "LFO 1 Depth",
                             "LFO 2 Randomize",
                             "LFO 2 Power",
                             "LFO 2 Rate",
                             "LFO 2 Depth" };
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].label, labels[i]) << i;

    // The pad's bounds are relative to the panel, so they shift by the panel's position. Its 326
    // pixels hold two targets with a gap: 161 + 4 + 161.
    const auto pad = panel.morphPad->getBounds().translated (12, 100).toFloat();
    EXPECT_EQ (items[0].bounds, pad.withWidth (161.0f));
    EXPECT_EQ (items[1].bounds, pad.withTrimmedLeft (165.0f).withWidth (161.0f));
    EXPECT_EQ (items[0].target, makeMidiTarget (MidiTargetKind::MorphSignal));
    EXPECT_FLOAT_EQ (items[0].cornerRadius, 8.0f);
    EXPECT_EQ (items[6].target, makeMidiTarget (MidiTargetKind::RandomizeSculptFilter));
    EXPECT_TRUE (items[7].compact);
    EXPECT_EQ (items[11].target, makeMidiTarget (MidiTargetKind::SculptKnob, 3));
    EXPECT_FALSE (items[11].compact);
    EXPECT_EQ (items[19].target, makeMidiTarget (MidiTargetKind::LfoDepth, 1));
}

TEST_F (SculptPanelFixture, PaintsAtEveryLayoutSize)
{
    editMaster (
        [] (MasterFxParams& m)
        {
            m.sculptOn = true;
            m.orbitOn = true;
            m.lfos[0].enabled = true;
        });
    panel.syncFromProcessor();
    ChamberVisualTelemetry t;
    for (int i = 0; i < 40; ++i)
    {
        t.liveSignal = 0.4f + 0.3f * std::sin (0.25f * (float)i);
        t.liveAlien = 0.3f + 0.2f * std::cos (0.4f * (float)i);
        t.liveLfoValue = { std::sin (0.2f * (float)i), -0.4f };
        panel.updateTelemetry (t);
    }
    TindrelTest::saveScreenshotIfAsked (paintToImage (panel), "sculpt_panel.png");

    // The sizes run from empty, through 7 by 3, which is less than the margins alone, to very
    // large. No pixels are compared; layout and painting just have to finish.
    for (auto size :
         { juce::Point<int> (0, 0), juce::Point<int> (7, 3), juce::Point<int> (120, 60), juce::Point<int> (2400, 900) })
    {
        panel.setSize (size.x, size.y);
        paintToImage (panel);
    }
}
