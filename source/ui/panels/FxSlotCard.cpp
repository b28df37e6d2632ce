/*
 * Shows one rack slot and turns clicks and knob moves into writes to the processor, which holds
 * the real slot. An edit starts from a fresh copy of the slot, changes a field or two and writes
 * the whole slot back; apart from plain knob moves, it then runs syncSlot, which refreshes the
 * controls and the params cache without firing their handlers. Painting, menu ticks, stepping and
 * MIDI captions read that cache, so it has to follow every change of effect or power. Locks travel
 * on their own path, as a fresh LockState that is edited and written back.
 */
#include "FxSlotCard.h"

#include "FxMetadata.h"
#include "dsp/lfo/KnobIndex.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/EditorMenus.h"
#include "ui/theme/EnclosingEditor.h"
#include "ui/theme/Theme.h"

#include <algorithm>

namespace Tindrel
{
namespace
{
    constexpr int kNumEffectTypes = 13; // MICRO CHOP .. TRANSIENT SNAP; 0 is the empty slot
    // Item ids are the slot type plus one, because a JUCE menu reports 0 when it is dismissed. The
    // empty slot (type 0) is item 1 and type 13 is item 14.
    constexpr int kEmptyMenuItem = 1;

    // Effect menu sub-menus in order; "Utility" and "Dynamics" stay at the top level.
    constexpr const char* kCats[] = { "Chop & Glitch", "Rhythmic", "Resonance", "Texture", "Space & Air", "Motion" };

    // Placeholders until the first syncSlot brings in the effect's own captions. This table and
    // kKnobFields are both indexed by knob number, so their order must match.
    constexpr const char* kDefaultKnobNames[] = { "PARAM 1", "PARAM 2", "PARAM 3", "MIX" };

    // The slot value knob k edits.
    constexpr float FxSlotParams::*kKnobFields[] = { &FxSlotParams::p1, &FxSlotParams::p2, &FxSlotParams::p3,
                                                     &FxSlotParams::mix };

    // Holds a stored type to the range the menu offers: -3 counts as the empty slot and 20 as type
    // 13.
    int clampedType (int storedType) noexcept
    {
        return std::clamp (storedType, 0, kNumEffectTypes);
    }

    void setUpIconKey (juce::Button& key, const juce::String& tooltip)
    {
        key.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        key.setTooltip (tooltip);
    }
} // namespace

// The index is clamped before anything uses it, since it later indexes the slot and lock arrays.
// The handlers capture `this`, which works because the buttons and knobs that hold them are
// members of the card.
FxRackPanelComponent::FxSlotCard::FxSlotCard (TindrelAudioProcessor& p, int slot)
    : processor (p), slotIndex (std::clamp (slot, 0, kNumFxSlots - 1))
{
    prevButton.setTooltip ("Previous Effect");
    nextButton.setTooltip ("Next Effect");
    prevButton.onClick = [this] { stepEffect (-1); };
    nextButton.onClick = [this] { stepEffect (+1); };
    nameButton.onClick = [this] { openEffectMenu(); };

    slotLock.setClickingTogglesState (true);
    slotLock.accent = Theme::accentAmber;
    setUpIconKey (slotLock, "Lock this FX slot from randomization");
    slotLock.onClick = [this] { slotLockToggled(); };

    diceButton.accent = Theme::accentSapphire;
    setUpIconKey (diceButton, "Randomize this FX slot");
    diceButton.onClick = [this] { randomizeSlot(); };

    powerButton.setClickingTogglesState (true);
    powerButton.accent = Theme::accentSapphire;
    setUpIconKey (powerButton, {});
    powerButton.onClick = [this] { powerToggled(); };

    // The list type is spelled out because the keys are of two classes, and a braced list of mixed
    // pointer types would not deduce.
    for (auto* key :
         std::initializer_list<juce::Button*>{ &prevButton, &nameButton, &nextButton, &slotLock, &diceButton, &powerButton })
    {
        key->setWantsKeyboardFocus (false);
        addAndMakeVisible (*key);
    }

    for (int k = 0; k < kNumKnobs; ++k)
    {
        auto knob = std::make_unique<Theme::OrvanKnob> (kDefaultKnobNames[k], 0.0, 1.0, 0.5, nullptr);
        // The knob number is captured by value, as the loop variable is gone by the time a handler
        // runs.
        knob->onValueChange = [this, k] (double v) { knobValueChanged (k, v); };
        knob->onLockToggled = [this, k] (bool b) { knobLockToggled (k, b); };
        knob->onMidiLearnRequested = [this, k]
        {
            // Knobs are numbered straight through the rack, slot by slot. visitMidiTargets builds
            // the same number, so a learn request and the overlay name the same target.
            if (onMidiLearnTarget)
                onMidiLearnTarget (makeMidiTarget (MidiTargetKind::FxSlotParam, kKnobsPerFxSlot * slotIndex + k));
        };
        knob->onLfoRequested = [this, k] (Theme::OrvanKnob& requested)
        {
            // The caption is built when the request comes, so it carries the current effect's
            // parameter name. The separator is a UTF-8 middle dot and needs fromUTF8, because
            // juce::String takes a plain char literal as ASCII.
            if (onKnobLfoRequest)
                onKnobLfoRequest (fxSlotKnobIndex (slotIndex, k),
                                  "FX " + juce::String (slotIndex + 1) + juce::String::fromUTF8 (" \xc2\xb7 ") + requested.name,
                                  requested);
        };
        addAndMakeVisible (*knob);
        knobs[(size_t)k] = std::move (knob);
    }
}

FxRackPanelComponent::FxSlotCard::~FxSlotCard() = default;

// `locked` is the combined state and only decides whether the dice works; `slotLocked` is the
// slot's own flag and is what the lock key shows. With the rack locked and the slot unlocked, the
// dice is greyed while the key stays off.
void FxRackPanelComponent::FxSlotCard::syncSlot (const FxSlotParams& p, bool locked, bool slotLocked,
                                                 const bool (&knobLocks)[kNumKnobs])
{
    params = p;
    const auto& meta = getFxMetadataForSlotType (p.type);
    nameButton.setButtonText (juce::String (slotIndex + 1) + "  " + meta.name);

    // An empty slot counts as off even if its enabled flag is set, so the power key and the knobs
    // follow both fields.
    const bool active = p.type != 0 && p.enabled;
    powerButton.setToggleState (active, juce::dontSendNotification);
    slotLock.setToggleState (slotLocked, juce::dontSendNotification);
    diceButton.setEnabled (!locked);

    for (int k = 0; k < kNumKnobs; ++k)
    {
        auto& knob = *knobs[(size_t)k];
        const juce::String caption (meta.paramLabels[k]);
        if (knob.name != caption)
        {
            knob.name = caption;
            knob.repaint();
        }
        // Without dontSendNotification the slider would call knobValueChanged and write the slot
        // back during a mere refresh.
        knob.slider.setValue (p.*kKnobFields[k], juce::dontSendNotification);
        knob.slider.setEnabled (active);
        knob.setLocked (knobLocks[k]);
    }
    repaint();
}

void FxRackPanelComponent::FxSlotCard::syncSlot (const FxSlotParams& p, const LockState& locks)
{
    const bool slotLocked = locks.fxSlot[slotIndex];
    syncSlot (p, slotLocked || locks.fxRack, slotLocked, locks.fxK[slotIndex]);
}

// Only the starting type comes from the cache; the other values come from the processor, so
// stepping keeps the knob settings. The new effect is switched on even if the old one was off.
void FxRackPanelComponent::FxSlotCard::stepEffect (int direction)
{
    // A stored type outside the table steps from the row it is shown as.
    const int current = clampedType (params.type);
    auto p = freshSlot();
    // Wraps within 1..13 and so never lands on the empty slot: from 13 forward, (13 + 1 + 12) % 13
    // + 1 = 1; from 1 back, (1 - 1 + 12) % 13 + 1 = 13. An empty slot enters at the end the step
    // comes from.
    if (current > 0)
        p.type = (current + direction + kNumEffectTypes - 1) % kNumEffectTypes + 1;
    else
        p.type = direction <= 0 ? kNumEffectTypes : 1;
    p.enabled = true;
    storeSlot (p);
}

juce::PopupMenu FxRackPanelComponent::FxSlotCard::buildEffectMenu() const
{
    const int current = clampedType (params.type);
    juce::PopupMenu menu;
    menu.addItem (kEmptyMenuItem, "Empty / Bypass", true, current == 0);
    menu.addSeparator();

    for (const auto* category : kCats)
    {
        // Types are sorted in by category text, so a type whose category matches no entry of kCats
        // gets no item here and must be added by hand, as Transient Snap is below.
        juce::PopupMenu sub;
        for (int type = 1; type <= kNumEffectTypes; ++type)
        {
            const auto& meta = getFxMetadata (static_cast<FxType> (type));
            if (juce::String (meta.category) == category)
                sub.addItem (type + 1, meta.name, true, type == current);
        }
        menu.addSubMenu (category, sub);
    }

    const int snap = static_cast<int> (FxType::TransientSnap);
    menu.addItem (snap + 1, getFxMetadata (FxType::TransientSnap).name, true, current == snap);
    return menu;
}

void FxRackPanelComponent::FxSlotCard::openEffectMenu()
{
    auto options =
        juce::PopupMenu::Options().withTargetComponent (&nameButton).withParentComponent (Theme::findEnclosingEditor (*this));
    // The menu's answer comes through a callback, and the card may be deleted before it arrives;
    // the safe pointer is null by then and the choice is dropped.
    Theme::showMenuInParent (buildEffectMenu(), options,
                             [safeThis = juce::Component::SafePointer<FxSlotCard> (this)] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->handleEffectMenuResult (result);
                             });
}

void FxRackPanelComponent::FxSlotCard::handleEffectMenuResult (int result)
{
    // Drops 0, the dismissed menu, and any id beyond the last type. Item 5 then stores type 4 and
    // switches it on, while item 1 stores type 0 switched off.
    if (result < kEmptyMenuItem || result > kNumEffectTypes + 1)
        return;
    auto p = freshSlot();
    p.type = result - 1;
    p.enabled = result != kEmptyMenuItem;
    storeSlot (p);
}

// Separate from syncSlot because the live value moves without any edit to the slot. It reads the
// processor afresh for each knob and leaves the params cache alone.
void FxRackPanelComponent::FxSlotCard::updateKnobLfoVisuals()
{
    for (int k = 0; k < kNumKnobs; ++k)
    {
        const int knobIndex = fxSlotKnobIndex (slotIndex, k);
        const auto config = processor.getKnobLfoConfig (knobIndex);
        knobs[(size_t)k]->setLfoIndicator (config.enabled, config.shape, processor.getKnobLfoLiveValue (knobIndex));
    }
}

void FxRackPanelComponent::FxSlotCard::visitMidiTargets (const juce::Component* overlay, const FxMidiTargetVisitor& visit) const
{
    if (overlay == nullptr)
        return;

    const auto prefix = "FX " + juce::String (slotIndex + 1) + " ";
    // A child's bounds are in this card's coordinates, so the card is the source of the
    // conversion, not the child.
    const auto boundsOf = [this, overlay] (const juce::Component& child)
    { return overlay->getLocalArea (this, child.getBounds()).toFloat(); };

    visit (boundsOf (diceButton), makeMidiTarget (MidiTargetKind::FxSlotRandomize, slotIndex), prefix + "Randomize", 5.0f, true);
    visit (boundsOf (powerButton), makeMidiTarget (MidiTargetKind::FxSlotPower, slotIndex), prefix + "Power", 5.0f, true);

    const auto& meta = getFxMetadataForSlotType (params.type);
    for (int k = 0; k < kNumKnobs; ++k)
        visit (boundsOf (*knobs[(size_t)k]), makeMidiTarget (MidiTargetKind::FxSlotParam, kKnobsPerFxSlot * slotIndex + k),
               prefix + meta.paramLabels[k], 6.0f, false);
}

// Reads only the params cache and never the processor, so a change shows after the next syncSlot.
void FxRackPanelComponent::FxSlotCard::paint (juce::Graphics& g)
{
    const bool active = params.enabled && params.type != 0;
    const auto inset = getLocalBounds().toFloat().reduced (1.0f);
    Theme::drawHardwareCard (g, inset, 12.0f, active, false, Theme::accentSapphire);

    g.setColour (Theme::hairline.withAlpha (0.7f));
    // The header ends at y 32 and the knobs start at y 42 (see resized), so the line runs through
    // the middle of that gap.
    g.drawLine (inset.getX() + 10.0f, 37.0f, inset.getRight() - 10.0f, 37.0f);

    // The text starts 9 px right of the next key, whose right edge is at x 214 in resized. Moving
    // the header keys means moving this offset too.
    if (clampedType (params.type) != 0)
    {
        g.setFont (Theme::makeFont (8.5f, true));
        g.setColour (active ? Theme::accentGlacier.withAlpha (0.85f) : Theme::textDim);
        g.drawText (juce::String (getFxMetadataForSlotType (params.type).category).toUpperCase(),
                    juce::Rectangle<float> (inset.getX() + 222.0f, 11.0f, 118.0f, 18.0f), juce::Justification::centredLeft);
    }
}

void FxRackPanelComponent::FxSlotCard::resized()
{
    // Clamped at zero, so a card smaller than its margins lays out empty rectangles rather than
    // negative ones.
    const int innerWidth = std::max (getWidth() - 20, 0);
    const int innerHeight = std::max (getHeight() - 16, 0);
    juce::Rectangle<int> inner (10, 8, innerWidth, innerHeight);

    auto header = inner.removeFromTop (std::min (innerHeight, 24));
    prevButton.setBounds (header.removeFromLeft (22));
    header.removeFromLeft (2);
    nameButton.setBounds (header.removeFromLeft (156));
    header.removeFromLeft (2);
    nextButton.setBounds (header.removeFromLeft (22));
    powerButton.setBounds (header.removeFromRight (24));
    header.removeFromRight (4);
    diceButton.setBounds (header.removeFromRight (24));
    header.removeFromRight (4);
    slotLock.setBounds (header.removeFromRight (24));

    inner.removeFromTop (10);
    // Whole pixels only: an inner width of 383 gives four knobs of 95 px and leaves 3 px free at
    // the right.
    const int knobWidth = innerWidth / kNumKnobs;
    for (int k = 0; k < kNumKnobs; ++k)
        knobs[(size_t)k]->setBounds (inner.getX() + k * knobWidth, inner.getY(), knobWidth, inner.getHeight());
}

// Edits start here rather than from params because the whole slot is written back, and a stale
// copy would undo changes made elsewhere since the last sync.
FxSlotParams FxRackPanelComponent::FxSlotCard::freshSlot() const
{
    return processor.getMasterFxParams().slots[(size_t)slotIndex];
}

// The processor is written first, so whoever hears the change report already reads the new slot.
void FxRackPanelComponent::FxSlotCard::storeSlot (const FxSlotParams& p)
{
    processor.setFxSlotParams (slotIndex, p);
    syncWithFreshLocks (p);
    notifyChanged();
}

void FxRackPanelComponent::FxSlotCard::syncWithFreshLocks (const FxSlotParams& p)
{
    syncSlot (p, processor.getLockState());
}

// No sync here, as the knob already shows the value being dragged. The cache keeps the old number
// until the next sync, but this card's own code reads only type and enabled from it.
void FxRackPanelComponent::FxSlotCard::knobValueChanged (int knob, double value)
{
    auto p = freshSlot();
    p.*kKnobFields[knob] = static_cast<float> (value);
    processor.setFxSlotParams (slotIndex, p);
    notifyChanged();
}

// Starts from the current locks, since setLockState replaces the whole record, including the
// rack's and the other slots' flags.
void FxRackPanelComponent::FxSlotCard::knobLockToggled (int knob, bool locked)
{
    auto locks = processor.getLockState();
    locks.fxK[slotIndex][knob] = locked;
    processor.setLockState (locks);
}

void FxRackPanelComponent::FxSlotCard::slotLockToggled()
{
    auto locks = processor.getLockState();
    // The key toggles itself before onClick runs, so this is the new state.
    locks.fxSlot[slotIndex] = slotLock.getToggleState();
    processor.setLockState (locks);
    // Unlocking the slot does not free the dice while the rack lock still holds.
    diceButton.setEnabled (!locks.fxRack && !locks.fxSlot[slotIndex]);
}

// The processor picks the new values, so the slot is read back before it is shown.
void FxRackPanelComponent::FxSlotCard::randomizeSlot()
{
    processor.randomizeFxSlot (slotIndex);
    syncWithFreshLocks (freshSlot());
    notifyChanged();
}

void FxRackPanelComponent::FxSlotCard::powerToggled()
{
    auto p = freshSlot();
    p.enabled = powerButton.getToggleState();
    // An empty slot has nothing to power, and syncSlot would put the key straight back to off. It
    // therefore takes the first effect; switching off keeps the type, so the effect returns on the
    // next press.
    if (p.enabled && p.type == 0)
        p.type = static_cast<int> (FxType::MicroChop);
    storeSlot (p);
}

} // namespace Tindrel
