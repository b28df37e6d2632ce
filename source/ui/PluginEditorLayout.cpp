/*
 * Computes the window's geometry once per resize and reuses it for painting. resized() positions
 * the controls of both views and stores the card and meter rectangles; paint() then draws the
 * cached background and, on top of it, the captions, role chip and meters that change more often.
 * Several offsets in paint() pair with gaps left in resized(), so the two have to be changed
 * together. Between full paints, repaintMetersOnChange() invalidates only the meter of the current
 * view.
 */
#include "PluginEditor.h"

#include "ui/theme/AnodizedNoise.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/PaintedInputs.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

#include <array>

// Where every child sits (fixed pixel arithmetic from the window size) and what the
// editor paints itself: background, header card, status texts, cards and meters.
namespace Tindrel
{
namespace
{
    // Needs one name per bank: with a larger kNumBanks the extra entries would be null pointers.
    constexpr std::array<const char*, kNumBanks> kPatternNames{ "A", "B", "C", "D" };
    // The record key's growth while recording, 66 - 28 = 38 px. Header controls from the tempo
    // knob to the pill's left edge move by the same amount, which keeps the 8 px gap after the
    // key.
    constexpr int kRecordingShift = 38;
    // Slots span y 20 to 48, centred on 34 like the header card, which spans 10 to 58.
    constexpr int kHeaderY = 20;
    constexpr int kHeaderHeight = 28;

    // A role outside the table gets the accent colour instead of an out-of-range read.
    juce::Colour roleChipColour (int role)
    {
        static const std::array<juce::Colour, kNumRoles> colours{ juce::Colour (0xffdcc08e), juce::Colour (0xffcf8a88),
                                                                  juce::Colour (0xff8bb2f2), juce::Colour (0xff6fbfa6),
                                                                  juce::Colour (0xffa799d6), juce::Colour (0xff76a6f5) };
        return role >= 0 && role < kNumRoles ? colours[(size_t)role] : Theme::accentGlacier;
    }

    // Both limits are exclusive: a peak of exactly 0.9 is still ivory and exactly 0.65 still mint.
    juce::Colour meterColour (float peak)
    {
        const auto colour = peak > 0.9f ? Theme::accentRed : (peak > 0.65f ? Theme::accentIvory : Theme::accentMint);
        return colour.withAlpha (0.88f);
    }

    // The well is always drawn, even in silence. A level of 1 px or less is skipped, so on the 64
    // px wide meter a peak of 0.015 (0.96 px) shows an empty well.
    void fillMeterBar (juce::Graphics& g, juce::Rectangle<float> well, juce::Rectangle<float> level, float peak)
    {
        g.setColour (Theme::bgWell);
        g.fillRoundedRectangle (well, 2.5f);
        if (level.getWidth() <= 1.0f || level.getHeight() <= 1.0f)
            return;
        g.setColour (meterColour (peak));
        g.fillRoundedRectangle (level, 2.5f);
    }

    // Peaks above full scale are cut to 1 so that a bar cannot outgrow its well.
    float clampedPeak (float peak)
    {
        return juce::jlimit (0.0f, 1.0f, peak);
    }

    void drawCard (juce::Graphics& g, juce::Rectangle<int> area)
    {
        Theme::drawHardwareCard (g, area.toFloat(), 13.0f, true, false, Theme::accentSapphire);
    }
} // namespace

void TindrelAudioProcessorEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int s = isRecording() ? kRecordingShift : 0;
    const auto headerSlot = [] (int x, int width) { return juce::Rectangle<int> (x, kHeaderY, width, kHeaderHeight); };

    playButton.setBounds (headerSlot (122, 54));
    recordButton.setBounds (headerSlot (182, s > 0 ? 66 : 28));
    tempoKnob.setBounds (218 + s, 19, 30, 30);
    bpmReadout.setBounds (headerSlot (248 + s, 32));
    bpmLockButton.setBounds (282 + s, 21, 24, 26);
    speedBox.setBounds (headerSlot (312 + s, 58));
    keyBox.setBounds (headerSlot (376 + s, 48));
    scaleBox.setBounds (headerSlot (428 + s, 98));
    keyLockButton.setBounds (headerSlot (530 + s, 42));
    prevPresetButton.setBounds (headerSlot (580 + s, 24));

    settingsButton.setBounds (headerSlot (W - 48, 28));
    // Right edge of the right-hand group, which is placed backwards from here: 68, 66 and 66 px
    // wide with 6 px gaps.
    const int r = W - 54;
    midiMapButton.setBounds (headerSlot (r - 68, 68));
    exportButton.setBounds (headerSlot (r - 140, 66));
    mutateButton.setBounds (headerSlot (r - 212, 66));

    // The pill takes what the two groups leave, at least 128 px; ">" keeps its place while recording.
    const int d = juce::jmax (r - 800 - s, 180);
    // At W = 1200, r is 1146 and d is 346, so the pill spans 606 to 900 and ">" starts at 902.
    // While recording, d drops to 308 and the pill starts at 644, but its right end stays at 900.
    // Once d is held at its 180 minimum, this no longer cancels out and ">" moves with the shift.
    presetPill.setBounds (headerSlot (606 + s, d - 52));
    nextPresetButton.setBounds (headerSlot (606 + s + d - 50, 24));

    tabRowArea = { 12, 66, W - 24, 26 };
    auto tabRow = tabRowArea;
    kitGrooveTab.setBounds (tabRow.removeFromLeft (124));
    tabRow.removeFromLeft (6);
    masterFxTab.setBounds (tabRow.removeFromLeft (124));
    // A hidden badge keeps its old bounds, so showing it calls for another layout pass.
    if (statusBadgeButton.isVisible())
    {
        tabRow.removeFromLeft (10);
        statusBadgeButton.setBounds (tabRow.removeFromLeft (132).withY (67).withHeight (24));
    }
    tabMeterArea = { W - 80, 73, 64, 13 };

    // At 1200 x 800, fw is 570 and fh is 309: the field spans x 12 to 582 and y 100 to 409. The
    // inspector starts at x 594 and ends at y 317, and the global strip runs from 325 to 409,
    // level with the field's bottom. At a height of 700 the 45% share is only 264, so fh is raised
    // to 288.
    const int fw = (int)((float)(W - 36) * 0.49f);
    const int fh = juce::jlimit (288, 390, (int)((float)(H - 112) * 0.45f));
    fieldArea = { 12, 100, fw, fh };
    voiceInspectorArea = { fw + 24, 100, W - fw - 36, fh - 92 };

    auto inspectorRow = juce::Rectangle<int> (fw + 36, 110, juce::jmax (0, W - fw - 60), 26);
    // Leaves room for the role chip that paint() draws at the inspector's left edge.
    inspectorRow.removeFromLeft (10);
    roleBox.setBounds (inspectorRow.removeFromLeft (118));
    inspectorRow.removeFromLeft (6);
    modelBox.setBounds (inspectorRow.removeFromLeft (172));
    hitButton.setBounds (inspectorRow.removeFromRight (46));
    inspectorRow.removeFromRight (4);
    voiceDiceButton.setBounds (inspectorRow.removeFromRight (26));
    inspectorRow.removeFromRight (4);
    voiceLockButton.setBounds (inspectorRow.removeFromRight (26));

    // Two rows of four knobs, starting at y 148, just below the line painted at 143. The max calls
    // stop a narrow or low window from producing negative sizes.
    const int kw = juce::jmax (0, voiceInspectorArea.getWidth() - 24) / 4;
    const int kh = juce::jmax (0, voiceInspectorArea.getHeight() - 56) / 2;
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
        voiceKnobs[(size_t)k]->setBounds (voiceInspectorArea.getX() + 12 + (k % 4) * kw, 148 + (k / 4) * kh, kw, kh);

    globalStripArea = { fw + 24, fh + 16, W - fw - 36, 84 };
    const int g = juce::jmax (0, W - fw - 56);
    // The meter takes up to 18 px from the strip's right end before the six knobs share the rest.
    // With g = 574, the meter starts at x 1161 and each knob is (556 - 6) / 6 = 91 px wide, so the
    // last one ends at 1150.
    const int m = juce::jmin (g, 18);
    outputMeterArea = { fw + 35 + g - m, fh + 27, juce::jmax (m, 2) - 2, 62 };
    const int q = (g - m - juce::jmin (g - m, 6)) / 6;
    for (int i = 0; i < (int)globalKnobs.size(); ++i)
        globalKnobs[(size_t)i]->setBounds (fw + 34 + i * q, fh + 21, q, 74);

    stepMatrixArea = { 12, fh + 110, W - 24, H - fh - 122 };
    soundField.setBounds (fieldArea);
    stepMatrix.setBounds (stepMatrixArea);

    // The two panels split the height with a 10 px gap. The rack takes what is left, including the
    // odd pixel, so it always ends 12 px above the window's bottom.
    const int p = (H - 122) / 2;
    sculptPanel.setBounds (12, 100, W - 24, p);
    fxRackPanel.setBounds (12, p + 110, W - 24, H - p - 122);

    midiMapOverlay.setBounds (getLocalBounds());
    aboutOverlay.setBounds (getLocalBounds());
    updateOverlay.setBounds (getLocalBounds());
    presetBrowser.setBounds (getLocalBounds());
    exportPopover.setBounds (getLocalBounds());
    knobLfoPopover.setBounds (getLocalBounds());
}

void TindrelAudioProcessorEditor::paintStaticBackground (juce::Graphics& g)
{
    g.fillAll (Theme::bgMain);
    {
        // Restores the graphics state afterwards, so the tiled fill does not leak into the cards
        // drawn next.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setTiledImageFill (Theme::getAnodizedNoiseTile(), 0, 0, 0.2475f);
        g.fillRect (getLocalBounds());
    }

    Theme::drawHardwareCard (g, juce::Rectangle<float> (12.0f, 10.0f, (float)(getWidth() - 24), 48.0f), 12.0f, true, false,
                             Theme::accentSapphire);
    Theme::drawTindrelLogoLockup (g, 24.0f, 34.0f, 23.0f);
    if (workspaceView == MasterFx)
        return;

    drawCard (g, fieldArea);
    drawCard (g, stepMatrixArea);
    drawCard (g, voiceInspectorArea);
    const auto inspector = voiceInspectorArea.toFloat();
    g.setColour (Theme::hairline.withAlpha (0.7f));
    g.drawHorizontalLine ((int)(inspector.getY() + 43.0f), inspector.getX() + 12.0f, inspector.getRight() - 12.0f);
    drawCard (g, globalStripArea);
}

// Only content that depends on size and view belongs in this layer; anything else would go stale.
// The recording shift moves no card, so it need not be part of the key.
void TindrelAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    // Background, grain and cards change only with the size and the view.
    backgroundLayer.draw (g, getLocalBounds(), (std::uint64_t)workspaceView,
                          [this] (juce::Graphics& layer) { paintStaticBackground (layer); });
}

void TindrelAudioProcessorEditor::repaintMetersOnChange()
{
    // The view is among the compared inputs, so a switch triggers a repaint even at unchanged
    // peaks. Peaks are compared as display steps, which filters out changes too small to show.
    const auto& meterArea = workspaceView == MasterFx ? tabMeterArea : outputMeterArea;
    if (meterInputs.update ({ workspaceView, Theme::displayStep (clampedPeak (telemetry.outputPeakLeft)),
                              Theme::displayStep (clampedPeak (telemetry.outputPeakRight)) }))
        repaint (meterArea.expanded (4));
}

// 340 px covers the wider reach of the two captions: MasterFx starts 340 px from the row's right
// end, KitGroove 270. Moving either further left means widening this too.
juce::Rectangle<int> TindrelAudioProcessorEditor::playingBankCaptionArea() const
{
    // The captions at the tab row's right end, in either view; the tabs stay as they are.
    return tabRowArea.withLeft (tabRowArea.getRight() - 340);
}

void TindrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintBackground (g);

    const auto globals = processorRef.getGlobalParams();
    // The bank comes from telemetry and is clamped before it indexes the name table.
    const juce::String bankName = kPatternNames[(size_t)juce::jlimit (0, kNumBanks - 1, telemetry.playingBank)];
    g.setFont (Theme::makeFont (9.5f, true));
    const int textY = tabRowArea.getY() + 4;

    auto& mapper = processorRef.getMidiMapper();
    if (mapper.mapMode.load())
    {
        g.setColour (Theme::midiViolet.brighter (0.25f));
        const int x = statusBadgeButton.isVisible() ? statusBadgeButton.getRight() + 14 : masterFxTab.getRight() + 16;
        g.drawText ("MIDI MAP ACTIVE (" + juce::String (mapper.countActiveEntries()) +
                        ")   |   CLICK ANY CONTROL TO LEARN   |   RIGHT-CLICK OR DELETE TO UNMAP   |   ESC TO EXIT",
                    x, textY, 580, 18, juce::Justification::centredLeft, false);
    }

    const std::array<float, 2> peaks{ clampedPeak (telemetry.outputPeakLeft), clampedPeak (telemetry.outputPeakRight) };
    g.setColour (Theme::textMuted);
    // This view's bars lie flat and grow to the right: 5 px each, 7.5 px apart, so both fit the 13
    // px high area. The early return skips the inspector chip and the upright meter, which belong
    // to the other view.
    if (workspaceView == MasterFx)
    {
        g.drawText ("MASTER BUS   |   PLAYING BANK: " + bankName, tabRowArea.getRight() - 340, textY, 260, 18,
                    juce::Justification::centredRight);
        const auto meter = tabMeterArea.toFloat();
        for (size_t channel = 0; channel < peaks.size(); ++channel)
        {
            const float barY = meter.getY() + 7.5f * (float)channel;
            const float level = peaks[channel] * meter.getWidth();
            fillMeterBar (g, { meter.getX(), barY, meter.getWidth(), 5.0f }, { meter.getX(), barY, level, 5.0f }, peaks[channel]);
        }
        return;
    }

    g.drawText ("VOICES: " + juce::String (globals.activeVoiceCount) + " / " + juce::String (kNumVoices) +
                    "   |   PLAYING BANK: " + bankName,
                tabRowArea.getRight() - 270, textY, 266, 18, juce::Justification::centredRight);

    const auto inspector = voiceInspectorArea.toFloat();
    // Drawn on each paint and not in the cached layer, because the colour follows the selected
    // voice and its role.
    g.setColour (roleChipColour (processorRef.getVoiceParams (selectedVoiceIndex).role));
    g.fillRoundedRectangle (inspector.getX() + 12.0f, inspector.getY() + 12.0f, 3.5f, 22.0f, 1.8f);

    const auto meter = outputMeterArea.toFloat();
    for (size_t channel = 0; channel < peaks.size(); ++channel)
    {
        const float barX = meter.getX() + 8.0f * (float)channel;
        // Bars grow upwards, so the top is the bottom edge minus the level: a peak of 0.5 fills
        // the lower 31 of 62 px.
        const float level = peaks[channel] * meter.getHeight();
        fillMeterBar (g, { barX, meter.getY(), 5.5f, meter.getHeight() }, { barX, meter.getBottom() - level, 5.5f, level },
                      peaks[channel]);
    }
}
} // namespace Tindrel
