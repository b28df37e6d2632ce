/*
 * Edits the LFO settings of one knob in a small card placed beside it. openForKnob() selects the
 * knob, and from then on knobIndex decides which configuration the controls read and write.
 * Handlers change the processor's copy through editConfig(), then update the display, mostly
 * through syncControls(), which reads that copy back. Painting takes the configuration and the
 * live value from the processor too, so the overlay keeps no settings of its own that could drift.
 */
#include "KnobLfoPopoverOverlay.h"

#include "OverlayCardSurface.h"
#include "OverlayPresentation.h"
#include "dsp/lfo/KnobIndex.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemeIcons.h"
#include "ui/theme/ThemePalette.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    constexpr int kCardWidth = 304;
    constexpr int kCardHeight = 226;
    // The position in this list is the value stored in config.rate, so reordering the captions
    // would change what an existing setting is shown as.
    constexpr std::array<const char*, kNumRates> kRateCaptions{
        "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars"
    };

    const OverlayCardStyle& cardStyle()
    {
        static const OverlayCardStyle style{ 13.0f,
                                             { { juce::Colour (0xe0000000), 18.0f, { 0.0f, 9.0f }, 0.0f },
                                               { juce::Colour (0x80000000), 3.0f, { 0.0f, 2.0f }, 0.0f } },
                                             juce::Colour (0xff16161b),
                                             1.0f };
        return style;
    }
} // namespace

KnobLfoPopoverOverlay::KnobLfoPopoverOverlay (TindrelAudioProcessor& processorToUse) : processor (processorToUse)
{
    setWantsKeyboardFocus (true);

    // With this on, the button has already flipped when onClick runs, so getToggleState() gives
    // the new state.
    powerButton.setClickingTogglesState (true);
    for (auto* key : { &powerButton, &closeButton })
    {
        key->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        key->setWantsKeyboardFocus (false);
    }
    powerButton.onClick = [this]
    {
        editConfig ([this] (KnobLfoConfig& config) { config.enabled = powerButton.getToggleState(); });
        syncControls();
    };
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (powerButton);
    addAndMakeVisible (closeButton);

    for (int shape = 0; shape < kNumLfoShapes; ++shape)
    {
        auto& pill = shapePills[(size_t)shape];
        pill = std::make_unique<ShapePill> (static_cast<LfoShape> (shape));
        // Picking a shape also switches the LFO on, as do the rate, polarity and depth controls,
        // so an edit takes effect without a separate press of the power key.
        pill->onClick = [this, shape]
        {
            editConfig (
                [shape] (KnobLfoConfig& config)
                {
                    config.enabled = true;
                    config.shape = shape;
                });
            syncControls();
        };
        addAndMakeVisible (*pill);
    }

    // ComboBox reserves item ID 0 for no selection, so IDs are the rate plus one. The handler
    // subtracts it again and clamps, which turns an ID of 0 into rate 0 instead of -1.
    for (int rate = 0; rate < kNumRates; ++rate)
        rateBox.addItem (kRateCaptions[(size_t)rate], rate + 1);
    rateBox.setWantsKeyboardFocus (false);
    rateBox.onChange = [this]
    {
        const auto rate = juce::jlimit (0, kNumRates - 1, rateBox.getSelectedId() - 1);
        editConfig (
            [rate] (KnobLfoConfig& config)
            {
                config.enabled = true;
                config.rate = rate;
            });
        syncControls();
    };
    addAndMakeVisible (rateBox);

    bipolarButton.setClickingTogglesState (true);
    bipolarButton.setWantsKeyboardFocus (false);
    bipolarButton.onClick = [this]
    {
        editConfig (
            [this] (KnobLfoConfig& config)
            {
                config.enabled = true;
                config.bipolar = bipolarButton.getToggleState();
            });
        syncControls();
    };
    addAndMakeVisible (bipolarButton);

    // The depth given to the knob comes from a default configuration, the same one the clear
    // button writes, so the two agree.
    const KnobLfoConfig cleared;
    depthKnob = std::make_unique<Theme::OrvanKnob> ("DEPTH", -1.0, 1.0, cleared.depth, &formatDepth);
    depthKnob->onValueChange = [this] (double value)
    {
        editConfig (
            [value] (KnobLfoConfig& config)
            {
                config.enabled = true;
                config.depth = static_cast<float> (value);
            });
        // Updates just the power key and the preview; syncControls() would also write the value
        // back into the slider while it is being moved.
        powerButton.setToggleState (true, juce::dontSendNotification);
        repaint (previewBounds);
    };
    addAndMakeVisible (*depthKnob);

    clearButton.setWantsKeyboardFocus (false);
    clearButton.onClick = [this]
    {
        // Replaces the whole configuration, so editConfig() with its read of the old one is not
        // needed. The change is reported before the card closes.
        processor.setKnobLfoConfig (knobIndex, KnobLfoConfig{});
        syncControls();
        if (onConfigChanged)
            onConfigChanged();
        close();
    };
    addAndMakeVisible (clearButton);

    setVisible (false);
}

KnobLfoPopoverOverlay::~KnobLfoPopoverOverlay() = default;

// Reads, changes and writes back the full configuration, so fields the change does not touch keep
// their values. The callback runs after the write, so a listener that asks the processor sees the
// new settings.
template <typename Change>
void KnobLfoPopoverOverlay::editConfig (Change&& change)
{
    auto config = processor.getKnobLfoConfig (knobIndex);
    change (config);
    processor.setKnobLfoConfig (knobIndex, config);
    if (onConfigChanged)
        onConfigChanged();
}

void KnobLfoPopoverOverlay::openForKnob (int knobIndexToEdit, const juce::String& knobTitle,
                                         juce::Rectangle<int> knobBoundsInEditor)
{
    // A bad index returns before anything is stored, leaving the current knob and the card as they
    // were.
    if (!isKnobIndex (knobIndexToEdit))
        return;

    knobIndex = knobIndexToEdit;
    title = knobTitle.toUpperCase();
    anchor = knobBoundsInEditor;

    // Opening the card switches the LFO on, and closing it does not undo that. A knob whose LFO is
    // already on is not written, so onConfigChanged stays quiet.
    if (!processor.getKnobLfoConfig (knobIndex).enabled)
        editConfig ([] (KnobLfoConfig& config) { config.enabled = true; });

    syncControls();
    presentOverlay (*this);
}

// Control values are set without notification. Otherwise showing a disabled LFO could trigger
// handlers that set enabled back to true. A shape pill is marked only while the LFO is on, so a
// disabled one shows none selected.
void KnobLfoPopoverOverlay::syncControls()
{
    const auto config = processor.getKnobLfoConfig (knobIndex);

    powerButton.setToggleState (config.enabled, juce::dontSendNotification);
    for (int shape = 0; shape < kNumLfoShapes; ++shape)
    {
        auto& pill = *shapePills[(size_t)shape];
        pill.selected = config.enabled && config.shape == shape;
        pill.repaint();
    }
    rateBox.setSelectedId (config.rate + 1, juce::dontSendNotification);
    bipolarButton.setToggleState (config.bipolar, juce::dontSendNotification);
    bipolarButton.setButtonText (config.bipolar ? "BIPOLAR" : "UNIPOLAR");
    depthKnob->slider.setValue (config.depth, juce::dontSendNotification);
    depthKnob->setEnabled (config.enabled);
    repaint();
}

void KnobLfoPopoverOverlay::close()
{
    dismissOverlay (*this, onClose);
}

float KnobLfoPopoverOverlay::previewBarLength (float liveValue, float wellHeight) noexcept
{
    // A NaN or infinite reading counts as zero, so it cannot reach the drawing code.
    const auto doubled = std::isfinite (liveValue) ? 2.0f * liveValue : 0.0f;
    // Live values of 0.5 and above already give the full bar, in either direction. In a 44 px
    // well, 0.25 gives 0.5 * 0.42 * 44 = 9.24 px and the limit is 18.48 px.
    const auto length = juce::jlimit (-1.0f, 1.0f, doubled) * 0.42f * wellHeight;
    // Keeps at least 2 px visible and preserves the sign; zero counts as positive.
    return length >= 0.0f ? juce::jmax (length, 2.0f) : -juce::jmax (-length, 2.0f);
}

juce::String KnobLfoPopoverOverlay::formatDepth (double depth)
{
    // Rounded before the sign is chosen, so 0.004 shows as "0%" and not "+0%". Negative numbers
    // bring their own minus: -0.5 gives "-50%".
    const auto percent = juce::roundToInt (100.0 * depth);
    return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

void KnobLfoPopoverOverlay::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto anchorCentreX = anchor.getX() + anchor.getWidth() / 2;
    // Centres the 304 px card on the knob, with a 12 px margin from the editor's sides. 316 is the
    // card width plus 12; an editor too narrow for both margins keeps the left one.
    const auto x = anchorCentreX < 164 ? 12 : juce::jmin (anchorCentreX - 152, width < 329 ? 12 : width - 316);

    const auto below = anchor.getBottom() + 8;
    // Goes above the knob when the card would not fit below it with a 12 px margin; 234 is the
    // card height plus an 8 px gap. With a height of 700 and a knob from 560 to 620, 688 < 854, so
    // the card starts at 326 and ends at 552.
    const auto preferredY = height - 12 < anchor.getBottom() + 234 ? anchor.getY() - 234 : below;
    const auto y = preferredY < 12 ? 12 : juce::jmin (preferredY, height < 251 ? 12 : height - 238);

    cardBounds = { x, y, kCardWidth, kCardHeight };
    closeButton.setBounds (x + 272, y + 9, 22, 22);
    powerButton.setBounds (x + 246, y + 9, 22, 22);
    previewBounds = { x + 14, y + 38, 276, 44 };

    // The 44 covers two 14 px margins and leaves 16 px for gaps of 4 px, so it depends on the
    // number of shapes.
    constexpr int pillWidth = (kCardWidth - 44) / kNumLfoShapes;
    for (int shape = 0; shape < kNumLfoShapes; ++shape)
        shapePills[(size_t)shape]->setBounds (x + 14 + shape * (pillWidth + 4), y + 90, pillWidth, 26);

    depthKnob->setBounds (x + 206, y + 124, 84, 90);
    rateBox.setBounds (x + 14, y + 138, 182, 26);
    bipolarButton.setBounds (x + 14, y + 172, 88, 24);
    clearButton.setBounds (x + 108, y + 172, 88, 24);
}

void KnobLfoPopoverOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (!cardBounds.contains (event.getPosition()))
        close();
}

bool KnobLfoPopoverOverlay::keyPressed (const juce::KeyPress& key)
{
    // Only the key code counts, so Escape closes the card with or without modifiers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    close();
    return true;
}

void KnobLfoPopoverOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x3c08080c));

    const auto card = cardBounds.toFloat();
    paintOverlayCard (g, card, cardStyle());

    const auto config = processor.getKnobLfoConfig (knobIndex);
    g.setFont (Theme::makeFont (10.0f, true).withExtraKerningFactor (0.06f));
    g.setColour (config.enabled ? Theme::textPrimary : Theme::textMuted);
    // The separator is a two-byte UTF-8 sequence, and juce::String does not read a plain char
    // literal as UTF-8, hence the wrapper. The 226 px width ends 6 px before the power key.
    g.drawFittedText ("LFO  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  " + title,
                      juce::Rectangle<int> (cardBounds.getX() + 14, cardBounds.getY() + 11, 226, 18),
                      juce::Justification::centredLeft, 1);

    paintPreview (g, config);

    g.setFont (Theme::makeFont (8.5f, true).withExtraKerningFactor (0.06f));
    g.setColour (Theme::textMuted);
    g.drawText ("RATE", rateBox.getX(), rateBox.getY() - 13, 60, 11, juce::Justification::centredLeft);
}

void KnobLfoPopoverOverlay::paintPreview (juce::Graphics& g, const KnobLfoConfig& config)
{
    const auto well = previewBounds.toFloat();
    Theme::drawRecessedWell (g, well, 8.0f, false, Theme::accentGlacier);

    const auto centreY = well.getCentreY();
    g.setColour (Theme::hairline.withAlpha (0.75f));
    g.drawHorizontalLine (juce::roundToInt (centreY), well.getX() + 8.0f, well.getRight() - 8.0f);

    const auto glyphColour = (config.enabled ? Theme::accentGlacier : Theme::textDim).withAlpha (0.85f);
    Theme::drawWaveShapeGlyph (g, well.reduced (12.0f, 8.0f), static_cast<LfoShape> (config.shape), glyphColour, 1.6f);

    if (!config.enabled)
        return;

    // The live value is sampled at each paint, so the bar moves only as often as the preview is
    // repainted.
    const auto length = previewBarLength (processor.getKnobLfoLiveValue (knobIndex), well.getHeight());
    // A rectangle needs its top edge and a positive height: a positive length rises from the
    // centre line, a negative one hangs from it.
    const auto top = length >= 0.0f ? centreY - length : centreY;
    g.setColour (Theme::accentGlacier);
    // The bar starts 8 px from the well's right edge, outside the wave glyph, which stops 12 px
    // from it.
    g.fillRoundedRectangle (well.getRight() - 8.0f, top, 4.0f, std::abs (length), 2.0f);
}
} // namespace Tindrel
