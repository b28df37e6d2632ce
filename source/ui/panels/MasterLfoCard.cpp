/*
 * Edits one master LFO and draws its live output. User actions change a fresh copy of the
 * processor's record through editLfo or storeLock, and parameter edits then call onChanged. In the
 * other direction, syncLfo fills the controls and the params cache silently. The painted card
 * depends on that cache, on liveValue and on the meter rectangle that resized computes.
 */
#include "MasterLfoCard.h"

#include "SculptCaptionItems.h"
#include "SculptKeyRow.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

namespace
{
    // The sign is chosen after rounding, so 0.35 reads "+35%", -0.5 reads "-50%" and 0.004 reads a
    // plain "0%" instead of "+0%".
    juce::String formatDepth (double value)
    {
        const auto percent = std::lround (100.0 * value);
        return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
    }
} // namespace

SculptPanelComponent::LfoCard::LfoCard (TindrelAudioProcessor& p, int index)
    : processor (p), lfoIndex (juce::jlimit (0, kNumMasterLfos - 1, index)), depthKnob ("DEPTH", -1.0, 1.0, 0.35, formatDepth)
{
    setUpKeys();
    setUpBoxes();
    setUpDepthKnob();
}

SculptPanelComponent::LfoCard::~LfoCard() = default;

void SculptPanelComponent::LfoCard::setUpKeys()
{
    // The keys whose handlers read a toggle state pass true here; the dice passes false.
    setUpHeaderKey (lfoLock, Theme::accentAmber, true, "Lock this Master LFO from randomization");
    setUpHeaderKey (lfoDice, Theme::accentSapphire, false, "Randomize this Master LFO");
    setUpHeaderKey (lfoPower, Theme::accentSapphire, true, "");
    for (auto* key : { &lfoLock, &lfoDice, &lfoPower })
        addAndMakeVisible (*key);

    lfoLock.onClick = [this] { storeLock (lfoLock.getToggleState()); };
    lfoDice.onClick = [this]
    {
        // The processor picks the values, so both the LFO and its lock are read back before the
        // card shows them.
        processor.randomizeLfo (lfoIndex);
        syncLfo (processor.getMasterFxParams().lfos[(size_t)lfoIndex], processor.getLockState().lfo[lfoIndex]);
        if (onChanged)
            onChanged();
    };
    lfoPower.onClick = [this]
    {
        const bool on = lfoPower.getToggleState();
        editLfo ([on] (MasterLfoParams& lfo) { lfo.enabled = on; });
        // Power needs a full sync where the boxes and the knob do not: the depth knob's enabled
        // state and the painted meter follow it.
        syncLfo (processor.getMasterFxParams().lfos[(size_t)lfoIndex], processor.getLockState().lfo[lfoIndex]);
        if (onChanged)
            onChanged();
    };
}

void SculptPanelComponent::LfoCard::setUpBoxes()
{
    addCaptionItems (shapeBox, kLfoShapeNames);
    addCaptionItems (rateBox, kRateNames);
    addCaptionItems (targetBox, kMasterLfoTargetNames);
    // A pointer to the field lets one handler body serve all three boxes.
    shapeBox.onChange = [this] { storeBoxChoice (shapeBox, &MasterLfoParams::shape); };
    rateBox.onChange = [this] { storeBoxChoice (rateBox, &MasterLfoParams::rate); };
    targetBox.onChange = [this] { storeBoxChoice (targetBox, &MasterLfoParams::target); };
    for (auto* box : { &shapeBox, &rateBox, &targetBox })
    {
        box->setWantsKeyboardFocus (false);
        addAndMakeVisible (*box);
    }
}

void SculptPanelComponent::LfoCard::setUpDepthKnob()
{
    depthKnob.onValueChange = [this] (double v)
    {
        // No sync afterwards, because the knob already shows the value and paint does not use the
        // depth.
        editLfo ([v] (MasterLfoParams& lfo) { lfo.depth = (float)v; });
        if (onChanged)
            onChanged();
    };
    // The knob's lock is the card's lock.
    depthKnob.onLockToggled = [this] (bool locked)
    {
        // storeLock covers the record and the dice; the header key is set here without
        // notification, so its own handler does not store the lock a second time.
        storeLock (locked);
        lfoLock.setToggleState (locked, juce::dontSendNotification);
    };
    depthKnob.onMidiLearnRequested = [this]
    {
        if (onMidiLearnTarget)
            onMidiLearnTarget (makeMidiTarget (MidiTargetKind::LfoDepth, lfoIndex));
    };
    addAndMakeVisible (depthKnob);
}

// The record also holds the other LFO, the effect slots and the orbit settings, so an edit made on
// the params cache or an old copy would overwrite them.
void SculptPanelComponent::LfoCard::editLfo (const std::function<void (MasterLfoParams&)>& change)
{
    auto master = processor.getMasterFxParams();
    change (master.lfos[(size_t)lfoIndex]);
    processor.setMasterFxParams (master);
}

// Both the header key and the knob's lock end here, which keeps the dice disabled exactly while
// the stored lock is on. It does not call onChanged.
void SculptPanelComponent::LfoCard::storeLock (bool locked)
{
    auto locks = processor.getLockState();
    locks.lfo[lfoIndex] = locked;
    processor.setLockState (locks);
    lfoDice.setEnabled (!locked);
}

void SculptPanelComponent::LfoCard::storeBoxChoice (const juce::ComboBox& box, int MasterLfoParams::*field)
{
    // An emptied box is no choice, so it never writes an index of -1.
    const int id = box.getSelectedId();
    if (id == 0)
        return;
    // Item ids start at 1 and stored indices at 0: id 7 stores 6, and syncLfo adds the one back.
    editLfo ([field, id] (MasterLfoParams& lfo) { lfo.*field = id - 1; });
    if (onChanged)
        onChanged();
}

// The cache is replaced first, since the repaint requested at the end draws from it.
void SculptPanelComponent::LfoCard::syncLfo (const MasterLfoParams& p, bool locked)
{
    params = p;
    lfoLock.setToggleState (locked, juce::dontSendNotification);
    lfoDice.setEnabled (!locked);
    lfoPower.setToggleState (p.enabled, juce::dontSendNotification);
    shapeBox.setSelectedId (p.shape + 1, juce::dontSendNotification);
    rateBox.setSelectedId (p.rate + 1, juce::dontSendNotification);
    targetBox.setSelectedId (p.target + 1, juce::dontSendNotification);
    depthKnob.slider.setValue (p.depth, juce::dontSendNotification);
    // Only the depth knob is greyed with the LFO off; shape, rate and target can still be chosen.
    depthKnob.slider.setEnabled (p.enabled);
    depthKnob.setLocked (locked);
    depthKnob.repaint();
    repaint();
}

// Reports the four controls that can be mapped; the lock, shape and target boxes are left out. The
// kind tells the controls apart and the LFO index tells the cards apart, as in the depth knob's
// learn request.
void SculptPanelComponent::LfoCard::forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink& sink) const
{
    if (overlay == nullptr)
        return;
    const auto prefix = "LFO " + juce::String (lfoIndex + 1) + " ";
    const auto add = [&] (const juce::Component& control, MidiTargetKind kind, const char* word, float corner, bool compact)
    {
        // Each control's own local bounds are converted, so the result does not depend on how the
        // control is nested.
        sink (overlay->getLocalArea (&control, control.getLocalBounds()).toFloat(), makeMidiTarget (kind, lfoIndex),
              prefix + word, corner, compact);
    };
    add (lfoDice, MidiTargetKind::LfoRandomize, "Randomize", 5.0f, true);
    add (lfoPower, MidiTargetKind::LfoPower, "Power", 5.0f, true);
    add (rateBox, MidiTargetKind::LfoRate, "Rate", 5.0f, true);
    add (depthKnob, MidiTargetKind::LfoDepth, "Depth", 6.0f, false);
}

void SculptPanelComponent::LfoCard::resized()
{
    juce::Rectangle<int> inner (10, 8, juce::jmax (getWidth() - 20, 0), juce::jmax (getHeight() - 16, 0));

    auto header = inner.removeFromTop (22);
    layOutKeysFromRight (header, { &lfoPower, &lfoDice, &lfoLock }, 22, 4);
    header.removeFromRight (8);
    const int meterWidth = juce::jmin (header.getWidth(), 92);
    // With the full 22 px header at y 8, the meter is 10 px high from y 14 to 24, which centres it
    // on the keys. It is at most 92 px wide and shrinks with the space left.
    meterBounds = { header.getRight() - meterWidth, 14, meterWidth, juce::jmax (header.getHeight() - 12, 0) };

    inner.removeFromTop (8);
    // The knob column comes off before the box rows, so the boxes share only the width to its
    // left.
    depthKnob.setBounds (inner.removeFromRight (76));
    inner.removeFromRight (8);
    auto boxRow = inner.removeFromTop (26);
    // Half of what remains after the 6 px gap: a row of 201 px gives shape 97 and leaves rate 98.
    // The limits hold a row under 6 px at zero instead of a negative width.
    shapeBox.setBounds (boxRow.removeFromLeft (juce::jmax (0, juce::jmin (boxRow.getWidth(), (boxRow.getWidth() - 6) / 2))));
    boxRow.removeFromLeft (6);
    rateBox.setBounds (boxRow);
    inner.removeFromTop (8);
    targetBox.setBounds (inner.removeFromTop (26));
}

void SculptPanelComponent::LfoCard::paint (juce::Graphics& g)
{
    using namespace Theme;
    const auto b = getLocalBounds().toFloat();
    const juce::Rectangle<float> card (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (b.getWidth() - 2.0f, 0.0f),
                                       juce::jmax (b.getHeight() - 2.0f, 0.0f));
    drawHardwareCard (g, card, 12.0f, params.enabled, false, accentSapphire);

    g.setFont (makeFont (9.5f, true));
    g.setColour (params.enabled ? textPrimary : textMuted);
    g.drawText ("MASTER LFO " + juce::String (lfoIndex + 1), (int)card.getX() + 12, (int)card.getY() + 10, 100, 14,
                juce::Justification::centredLeft);

    const auto meter = meterBounds.toFloat();
    g.setColour (bgWell);
    g.fillRoundedRectangle (meter, 3.0f);
    g.setColour (hairline);
    g.drawRoundedRectangle (meter, 3.0f, 0.7f);
    // Zero depth sits here, and the bar grows right for positive and left for negative values.
    const float centre = meter.getX() + meter.getWidth() / 2.0f;
    g.drawVerticalLine ((int)centre, meter.getY() + 1.0f, meter.getBottom() - 1.0f);

    // A switched-off LFO keeps the empty meter and its centre line but gets no bar.
    if (!params.enabled)
        return;
    const float half = meter.getWidth() / 2.0f - 2.0f;
    // The finite test comes first because jlimit would let a NaN through to the bar's geometry.
    const float live = std::isfinite (liveValue) ? juce::jlimit (-1.0f, 1.0f, liveValue) : 0.0f;
    // On a 92 px meter half is 44, so a live value of -0.5 gives v = -22: the bar starts 22 px
    // left of the centre and is 22 px wide.
    const float v = live * half;
    // At least 2 px wide, so a resting LFO still shows a sliver right of the centre.
    const float barX = v >= 0.0f ? centre : centre + v;
    g.setColour (accentGlacier.withAlpha (0.85f));
    g.fillRoundedRectangle (barX, meter.getY() + 2.0f, juce::jmax (std::abs (v), 2.0f), meter.getHeight() - 4.0f, 2.0f);
}

} // namespace Tindrel
