/*
 * Builds the panel of morph pad, orbiter controls, sculpt filter and LFO cards and keeps them in
 * step with the processor. An edit in a control callback fetches the parameters or locks, changes
 * a field, writes the struct back and then refreshes the views and notifies the owner as needed.
 * In the other direction, syncFromProcessor copies stored state into the controls, and
 * updateTelemetry hands live values to the views. The card rectangles computed in resized are what
 * paint and the partial repaints work from.
 */
#include "SculptPanelComponent.h"

#include "MasterLfoCard.h"
#include "MorphTrianglePad.h"
#include "OrbitRadiusBar.h"
#include "SculptCaptionItems.h"
#include "SculptFilterCurve.h"
#include "SculptFrequencyScale.h"
#include "SculptKeyRow.h"
#include "dsp/lfo/KnobIndex.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/KnobValueFormat.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

namespace
{
    // The default 0.72 gives about 3457 Hz and reads "3.5k"; 0.5 gives about 959 Hz and reads
    // "959Hz".
    juce::String formatCutoff (double value)
    {
        const float hz = sculptScaleHz ((float)value);
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, 1) + "k";
        return juce::String (std::lround (hz)) + "Hz";
    }

    // The limits are exclusive, so exactly 0.42 already reads "BP". The single names surround 0,
    // 0.5 and 1, the points where the drawn curve is a pure low-, band- or high-pass.
    juce::String formatMorph (double value)
    {
        if (value < 0.2)
            return "LP";
        if (value < 0.42)
            return "LP/BP";
        if (value < 0.58)
            return "BP";
        if (value < 0.8)
            return "BP/HP";
        return "HP";
    }

    struct FilterKnobSpec
    {
        const char* name;
        double defaultValue;
        // A pointer to member lets one loop read and write the parameter of whichever knob it is
        // at, with no branch per knob.
        float MasterFxParams::*field;
        juce::String (*format) (double);
        const char* learnLabel;
    };

    // The order matters beyond the layout: a row's index is also the knob's lock index in fK, its
    // MIDI sub-index and its offset from kSculptCutoffKnobIndex. Moving a row would attach
    // existing locks and assignments to another knob.
    const std::array<FilterKnobSpec, 4> kFilterKnobSpecs{ {
        { "CUTOFF", 0.72, &MasterFxParams::sculptCutoff, formatCutoff, "Sculpt Cutoff" },
        { "RESO", 0.24, &MasterFxParams::sculptReso, Theme::formatPercent, "Sculpt Reso" },
        { "MORPH", 0.0, &MasterFxParams::sculptMorph, formatMorph, "Sculpt Morph" },
        { "DRIVE", 0.08, &MasterFxParams::sculptDrive, Theme::formatPercent, "Sculpt Drive" },
    } };

    // The title and the weight readout lie 10 to 24 pixels below the card's top, so a strip of
    // this height covers both.
    constexpr int kMorphReadoutHeight = 28;

    // Invoking an empty std::function throws, so this check lets the owner leave a callback unset.
    void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }
} // namespace

SculptPanelComponent::SculptPanelComponent (TindrelAudioProcessor& p)
    : processor (p), morphPad (std::make_unique<MorphTrianglePad> (p)), orbitRadiusBar (std::make_unique<OrbitRadiusBar> (p)),
      filterCurve (std::make_unique<SculptFilterCurve> (p))
{
    for (int i = 0; i < kNumMasterLfos; ++i)
        lfoCards[(size_t)i] = std::make_unique<LfoCard> (p, i);
    for (size_t i = 0; i < filterKnobs.size(); ++i)
    {
        const auto& spec = kFilterKnobSpecs[i];
        filterKnobs[i] = std::make_unique<Theme::OrvanKnob> (spec.name, 0.0, 1.0, spec.defaultValue, spec.format);
    }

    // The set-up methods dereference the knobs and cards, so they must run after the loops that
    // create them.
    setUpKeys();
    setUpOrbiter();
    setUpFilterKnobs();
    setUpLfoCards();

    for (juce::Component* child : std::initializer_list<juce::Component*>{ &morphLock, &morphDice, morphPad.get(), &orbitButton,
                                                                           &orbitRateBox, orbitRadiusBar.get(), &filterLock,
                                                                           &filterDice, &filterPower, filterCurve.get() })
        addAndMakeVisible (child);
    for (auto& knob : filterKnobs)
        addAndMakeVisible (*knob);
    for (auto& card : lfoCards)
        addAndMakeVisible (*card);

    // Comes last, so the controls take the stored state over the defaults they were built with.
    syncFromProcessor();
}

// Defined here, where the nested component classes are complete; in the panel's header they are
// not, and unique_ptr needs the full type to delete its object.
SculptPanelComponent::~SculptPanelComponent() = default;

// Lock and power keys toggle on click, so their handlers read a state that has already flipped.
// The dice do not toggle and simply run their action.
void SculptPanelComponent::setUpKeys()
{
    setUpHeaderKey (morphLock, Theme::accentAmber, true, "Lock 3-Pole Morph & Orbiter from randomization");
    setUpHeaderKey (morphDice, Theme::accentSapphire, false, "Randomize Morph position & Orbiter");
    setUpHeaderKey (filterLock, Theme::accentAmber, true, "Lock Master Sculpt Filter from randomization");
    setUpHeaderKey (filterDice, Theme::accentSapphire, false, "Randomize Master Sculpt Filter");
    setUpHeaderKey (filterPower, Theme::accentSapphire, true, "");

    morphLock.onClick = [this]
    {
        auto locks = processor.getLockState();
        locks.morph = morphLock.getToggleState();
        processor.setLockState (locks);
        // The sync also enables or disables the dice that this lock covers.
        syncFromProcessor();
    };
    morphDice.onClick = [this]
    {
        processor.randomizeMorph();
        // The trail points belong to the path before the jump, so they go before the refresh
        // repaints the pad.
        morphPad->orbitTrail.clear();
        syncFromProcessor();
        call (onMorphChanged);
        call (onChanged);
    };
    filterLock.onClick = [this]
    {
        auto locks = processor.getLockState();
        locks.filter = filterLock.getToggleState();
        processor.setLockState (locks);
        syncFromProcessor();
    };
    filterDice.onClick = [this]
    {
        processor.randomizeSculptFilter();
        syncFromProcessor();
        call (onChanged);
    };
    filterPower.onClick = [this]
    {
        auto master = processor.getMasterFxParams();
        master.sculptOn = filterPower.getToggleState();
        processor.setMasterFxParams (master);
        // A full sync is needed because the power state also decides whether the knob sliders are
        // enabled.
        syncFromProcessor();
        call (onChanged);
    };
}

void SculptPanelComponent::setUpOrbiter()
{
    morphPad->onChanged = [this]
    {
        // Repainting an area of the panel redraws the children in it too, so the radius bar also
        // shows a radius set by the wheel over the pad.
        repaint (morphCardBounds);
        call (onMorphChanged);
    };

    orbitButton.setTooltip ("Autonomous Yvanti-style Lissajous Orbiter across Foley / Signal / Warp (scroll on pad for radius)");
    orbitButton.setWantsKeyboardFocus (false);
    orbitButton.setClickingTogglesState (true);
    orbitButton.onClick = [this]
    {
        auto master = processor.getMasterFxParams();
        master.orbitOn = orbitButton.getToggleState();
        processor.setMasterFxParams (master);
        morphPad->orbitTrail.clear();
        repaint (morphCardBounds);
        call (onChanged);
    };

    addCaptionItems (orbitRateBox, kRateNames);
    orbitRateBox.setWantsKeyboardFocus (false);
    // Only the session changes: no other view shows the orbit rate.
    orbitRateBox.onChange = [this]
    {
        auto master = processor.getMasterFxParams();
        // Item ids start at 1 and rate indices at 0. With nothing selected the id is 0, which
        // would give -1 and is clamped to the first rate.
        master.orbitRate = juce::jlimit (0, kNumRates - 1, orbitRateBox.getSelectedId() - 1);
        processor.setMasterFxParams (master);
    };

    orbitRadiusBar->onChanged = [this]
    {
        // A drag on the bar may have switched the orbiter on, so the button has to follow. Without
        // dontSendNotification its click handler would run, write the parameters again and clear
        // the trail.
        orbitButton.setToggleState (processor.getMasterFxParams().orbitOn, juce::dontSendNotification);
        morphPad->repaint();
        // Switching the orbiter on moves the readout from the stored macros to the live position,
        // so it is redrawn as well.
        repaintMorphReadout();
        call (onChanged);
    };
}

void SculptPanelComponent::setUpFilterKnobs()
{
    filterCurve->onChanged = [this]
    {
        // A drag on the curve changes cutoff and resonance together and switches the filter on, so
        // knobs and power key are refreshed from the processor.
        syncFilterKnobs();
        call (onChanged);
    };

    for (size_t i = 0; i < filterKnobs.size(); ++i)
    {
        auto& knob = *filterKnobs[i];
        const auto& spec = kFilterKnobSpecs[i];
        const int sub = (int)i;
        // Turning a knob edits the value only; it never switches the filter on.
        knob.onValueChange = [this, field = spec.field] (double v)
        {
            auto master = processor.getMasterFxParams();
            master.*field = (float)v;
            processor.setMasterFxParams (master);
            // The curve reads its values from the processor while painting, so it is repainted
            // after the parameters are stored.
            filterCurve->repaint();
            call (onChanged);
        };
        knob.onLockToggled = [this, i] (bool locked)
        {
            auto locks = processor.getLockState();
            locks.fK[i] = locked;
            processor.setLockState (locks);
        };
        knob.onMidiLearnRequested = [this, sub]
        {
            if (onMidiLearnTarget)
                onMidiLearnTarget (makeMidiTarget (MidiTargetKind::SculptKnob, sub));
        };
        knob.onLfoRequested = [this, sub] (Theme::OrvanKnob& requested)
        {
            // This is the numbering updateKnobLfoVisuals uses: the third knob, MORPH, is the base
            // index plus 2. The label holds a middle dot as UTF-8 bytes, hence fromUTF8.
            if (onKnobLfoRequest)
                onKnobLfoRequest (kSculptCutoffKnobIndex + sub, juce::String::fromUTF8 ("Sculpt \xc2\xb7 ") + requested.name,
                                  requested);
        };
    }
}

void SculptPanelComponent::setUpLfoCards()
{
    for (auto& card : lfoCards)
    {
        card->onChanged = [this]
        {
            syncFilterKnobs();
            call (onChanged);
        };
        card->onMidiLearnTarget = [this] (const MidiTarget& target)
        {
            if (onMidiLearnTarget)
                onMidiLearnTarget (target);
        };
    }
}

void SculptPanelComponent::repaintMorphReadout()
{
    repaint (morphCardBounds.withHeight (juce::jmin (kMorphReadoutHeight, morphCardBounds.getHeight())));
}

void SculptPanelComponent::syncFilterKnobs()
{
    const auto master = processor.getMasterFxParams();
    // Set silently, as the click handler would write the parameters and start another sync from
    // inside this one.
    filterPower.setToggleState (master.sculptOn, juce::dontSendNotification);
    for (size_t i = 0; i < filterKnobs.size(); ++i)
    {
        auto& knob = *filterKnobs[i];
        knob.slider.setValue (master.*(kFilterKnobSpecs[i].field), juce::dontSendNotification);
        // With the filter off the sliders are disabled; the power key or a drag on the curve leads
        // back here and enables them.
        knob.slider.setEnabled (master.sculptOn);
        knob.repaint();
    }
    // The title colour and the card's look depend on sculptOn, so the card is redrawn along with
    // the knobs.
    repaint (filterCardBounds);
}

void SculptPanelComponent::syncFromProcessor()
{
    syncFilterKnobs();
    const auto master = processor.getMasterFxParams();
    const auto locks = processor.getLockState();

    morphLock.setToggleState (locks.morph, juce::dontSendNotification);
    morphDice.setEnabled (!locks.morph);
    filterLock.setToggleState (locks.filter, juce::dontSendNotification);
    filterDice.setEnabled (!locks.filter);
    for (size_t i = 0; i < filterKnobs.size(); ++i)
        filterKnobs[i]->setLocked (locks.fK[i]);

    orbitButton.setToggleState (master.orbitOn, juce::dontSendNotification);
    // The stored index is clamped before the shift to an id, so a rate of -1 selects id 1 instead
    // of leaving the box empty.
    orbitRateBox.setSelectedId (juce::jlimit (0, kNumRates - 1, master.orbitRate) + 1, juce::dontSendNotification);
    orbitRadiusBar->repaint();

    for (size_t j = 0; j < lfoCards.size(); ++j)
        lfoCards[j]->syncLfo (master.lfos[j], locks.lfo[j]);

    morphPad->repaint();
    filterCurve->repaint();
    repaint();
}

void SculptPanelComponent::updateTelemetry (const ChamberVisualTelemetry& t)
{
    // A copy is kept because paint takes the live morph weights from it, possibly long after this
    // call.
    telemetry = t;
    morphPad->setTelemetry (t);
    filterCurve->telemetry = t;
    const auto master = processor.getMasterFxParams();
    // Stored values are compared as they are and live ones as display steps, so LFO movement too
    // small to show causes no repaint. The curve has the new telemetry either way, ready for the
    // next paint.
    if (shownFilter.update ({ master.sculptOn, master.sculptCutoff, master.sculptReso, master.sculptMorph,
                              Theme::displayStep (t.liveCutoff), Theme::displayStep (t.liveMorph) }))
        filterCurve->repaint();

    for (size_t j = 0; j < lfoCards.size(); ++j)
    {
        auto& card = *lfoCards[j];
        card.liveValue = t.liveLfoValue[j];
        // Only the meter and a 2-pixel margin are redrawn, which spares the rest of the card on
        // each change.
        if (shownLfoValues[j].update (Theme::displayStep (card.liveValue)))
            card.repaint (card.meterBounds.expanded (2));
    }

    // With the orbiter off the readout shows the stored macros, which telemetry does not move, so
    // the comparison is skipped and its remembered steps stay as they are.
    if (master.orbitOn && shownOrbitReadout.update ({ Theme::displayStep (t.liveSignal), Theme::displayStep (t.liveAlien) }))
        repaintMorphReadout();
}

void SculptPanelComponent::updateKnobLfoVisuals()
{
    for (size_t i = 0; i < filterKnobs.size(); ++i)
    {
        const int knobIndex = kSculptCutoffKnobIndex + (int)i;
        const auto config = processor.getKnobLfoConfig (knobIndex);
        filterKnobs[i]->setLfoIndicator (config.enabled, config.shape, processor.getKnobLfoLiveValue (knobIndex));
    }
}

// Hands the sink one entry per learnable control, with its area converted to the overlay's
// coordinates. Without an overlay there is nothing to convert to, and a hidden panel offers no
// targets.
void SculptPanelComponent::forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink& sink) const
{
    if (overlay == nullptr || !isVisible())
        return;

    const auto inOverlay = [overlay] (const juce::Component& control, juce::Rectangle<int> area)
    { return overlay->getLocalArea (&control, area).toFloat(); };
    const auto add =
        [&] (const juce::Component& control, MidiTargetKind kind, int sub, const juce::String& label, float corner, bool compact)
    { sink (inOverlay (control, control.getLocalBounds()), makeMidiTarget (kind, sub), label, corner, compact); };
    // Kinds without a sub carry their own caption.
    const auto addCaptioned = [&] (const juce::Component& control, MidiTargetKind kind, bool compact)
    { add (control, kind, 0, getMidiTargetKindCaption ((int)kind), 6.0f, compact); };

    const int padWidth = morphPad->getWidth();
    // The pad is split into two targets with a 4-pixel gap: at width 200 they cover 0 to 98 and
    // 102 to 200. Very narrow pads yield width 0, not a negative one.
    const int halfWidth = juce::jmax (padWidth / 2 - 2, 0);
    const auto padHalf = [&] (int x, MidiTargetKind kind)
    {
        sink (inOverlay (*morphPad, { x, 0, halfWidth, morphPad->getHeight() }), makeMidiTarget (kind),
              getMidiTargetKindCaption ((int)kind), 8.0f, false);
    };
    padHalf (0, MidiTargetKind::MorphSignal);
    padHalf (padWidth / 2 + 2, MidiTargetKind::MorphWarp);
    addCaptioned (morphDice, MidiTargetKind::RandomizeMorph, true);
    addCaptioned (orbitButton, MidiTargetKind::MorphOrbiter, true);
    addCaptioned (orbitRateBox, MidiTargetKind::OrbitRate, true);
    addCaptioned (*orbitRadiusBar, MidiTargetKind::OrbitRadius, false);
    addCaptioned (filterDice, MidiTargetKind::RandomizeSculptFilter, true);
    addCaptioned (filterPower, MidiTargetKind::SculptFilterPower, true);
    // The index passed as sub matches the one in onMidiLearnRequested, so both ways of learning
    // address the same knob.
    for (size_t i = 0; i < filterKnobs.size(); ++i)
        add (*filterKnobs[i], MidiTargetKind::SculptKnob, (int)i, kFilterKnobSpecs[i].learnLabel, 6.0f, false);

    for (const auto& card : lfoCards)
        card->forEachMidiTarget (overlay, sink);
}

void SculptPanelComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int innerWidth = juce::jmax (w - 20, 0);
    const int cardHeight = juce::jmax (h - 20, 0);

    // Each width and gap is capped by what is left, so a narrow panel shrinks to zero widths,
    // never negative ones. At w = 950 the inner width is 930: morph 269, gap 10, filter 325, gap
    // 10 and LFO 316, ending at 940.
    const int morphWidth = juce::jmin (innerWidth, (int)(0.29 * innerWidth));
    const int gap1 = juce::jmin (innerWidth - morphWidth, 10);
    const int filterX = 10 + morphWidth + gap1;
    const int filterWidth = juce::jmin (innerWidth - morphWidth - gap1, (int)(0.35 * innerWidth));
    const int rest = innerWidth - morphWidth - gap1 - filterWidth;
    const int gap2 = juce::jmin (rest, 10);
    const int lfoX = filterX + filterWidth + gap2;
    const int lfoWidth = rest - gap2;

    morphCardBounds = { 10, 10, morphWidth, cardHeight };
    filterCardBounds = { filterX, 10, filterWidth, cardHeight };

    // At h = 300 the cards are 280 high, so each LFO card gets 135: the first spans 10 to 145, the
    // second 155 to 290.
    const int firstLfoHeight = juce::jmax ((cardHeight - 10) / 2, 0);
    lfoCards[0]->setBounds (lfoX, 10, lfoWidth, firstLfoHeight);
    lfoCards[1]->setBounds (lfoX, firstLfoHeight + 20, lfoWidth, juce::jmax (cardHeight - firstLfoHeight - 10, 0));

    juce::Rectangle<int> morphInner (20, 18, juce::jmax (morphWidth - 20, 0), juce::jmax (cardHeight - 16, 0));
    auto morphHeader = morphInner.removeFromTop (24);
    layOutKeysFromRight (morphHeader, { &morphDice, &morphLock }, 24, 5);
    morphInner.removeFromTop (6);
    // Header and bottom row are cut off first and the pad gets the remainder, so a low panel
    // shrinks the pad before the controls.
    auto bottomRow = morphInner.removeFromBottom (24);
    morphInner.removeFromBottom (6);
    morphPad->setBounds (morphInner);
    orbitButton.setBounds (bottomRow.removeFromLeft (56));
    bottomRow.removeFromLeft (5);
    orbitRateBox.setBounds (bottomRow.removeFromLeft (68));
    bottomRow.removeFromLeft (6);
    orbitRadiusBar->setBounds (bottomRow);

    juce::Rectangle<int> filterInner (filterX + 10, 18, juce::jmax (filterWidth - 20, 0), juce::jmax (cardHeight - 16, 0));
    // Integer division may leave up to three pixels unused at the right end of the knob row.
    const int knobWidth = filterInner.getWidth() / 4;
    auto filterHeader = filterInner.removeFromTop (24);
    layOutKeysFromRight (filterHeader, { &filterPower, &filterDice, &filterLock }, 24, 5);
    filterInner.removeFromTop (6);
    auto knobRow = filterInner.removeFromBottom (86);
    filterInner.removeFromBottom (6);
    filterCurve->setBounds (filterInner);
    for (auto& knob : filterKnobs)
        knob->setBounds (knobRow.removeFromLeft (knobWidth));
}

void SculptPanelComponent::paint (juce::Graphics& g)
{
    using namespace Theme;
    const auto bay = getLocalBounds().toFloat();
    const juce::Rectangle<float> outline (bay.getX() + 0.5f, bay.getY() + 0.5f, juce::jmax (bay.getWidth() - 1.0f, 0.0f),
                                          juce::jmax (bay.getHeight() - 1.0f, 0.0f));
    g.setColour (bgRackBay);
    g.fillRoundedRectangle (outline.withPosition (bay.getPosition()), 13.0f);
    g.setColour (hairline.withAlpha (0.75f));
    g.drawRoundedRectangle (outline, 13.0f, 0.9f);

    const auto master = processor.getMasterFxParams();
    const auto morphCard = morphCardBounds;
    drawHardwareCard (g, morphCard.toFloat(), 12.0f, true, false, accentSapphire);
    g.setFont (makeFont (9.5f, true));
    g.setColour (textMuted);
    g.drawText ("3-POLE MORPH", morphCard.getX() + 12, morphCard.getY() + 10, 100, 14, juce::Justification::centredLeft);

    // The orbiter's live position while it runs, the stored macros otherwise.
    const auto globals = processor.getGlobalParams();
    const auto weights = master.orbitOn ? MorphTrianglePad::weightsFor (telemetry.liveSignal, telemetry.liveAlien)
                                        : MorphTrianglePad::weightsFor (globals.globalSignal, globals.globalAlien);
    // Each weight is rounded on its own, so three weights of one third read 33 each and add up to
    // 99.
    const auto percent = [] (float v) { return juce::String (std::lround (100.0f * v)); };
    g.setFont (makeFont (8.8f, true));
    g.setColour (master.orbitOn ? accentGlacier : textRow.withAlpha (0.75f));
    // The text ends 70 pixels from the card's right edge, just clear of the two header keys, which
    // reach 63 pixels in.
    g.drawText ("F" + percent (weights.foleyWeight) + "  S" + percent (weights.signalWeight) + "  W" +
                    percent (weights.warpWeight),
                morphCard.getRight() - 172, morphCard.getY() + 10, 102, 14, juce::Justification::centredRight);

    const auto filterCard = filterCardBounds;
    drawHardwareCard (g, filterCard.toFloat(), 12.0f, master.sculptOn, false, accentSapphire);
    g.setFont (makeFont (9.5f, true));
    g.setColour (master.sculptOn ? textPrimary : textMuted);
    g.drawText ("MASTER SCULPT FILTER", filterCard.getX() + 12, filterCard.getY() + 10, 190, 14,
                juce::Justification::centredLeft);
}

} // namespace Tindrel
