#include "FxRackPanelComponent.h"

#include "FxSlotCard.h"
#include "plugin/PluginProcessor.h"
#include "session/FxRackPresets.h"
#include "ui/theme/Theme.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{
namespace
{
    constexpr double kFullDryLevel = 1.0;
    // Below this many percent the rack is heard as effects only.
    constexpr int kFxOnlyPercent = 3;
} // namespace

FxRackPanelComponent::FxRackPanelComponent (TindrelAudioProcessor& p) : processor (p)
{
    drySlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    drySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    drySlider.setRange (0.0, 1.0, 0.005);
    drySlider.setValue (kFullDryLevel, juce::dontSendNotification);
    drySlider.setDoubleClickReturnValue (true, kFullDryLevel, juce::ModifierKeys::altModifier);
    drySlider.setWantsKeyboardFocus (false);
    drySlider.setTooltip (
        juce::String::fromUTF8 ("Master Dry Signal Level \xe2\x80\x94 turn all the way left (0%) to hear pure effects only"));
    drySlider.onValueChange = [this] { dryLevelChanged(); };

    presetBox.setTextWhenNothingSelected ("FX Rack Presets...");
    const auto& rackPresets = getFxRackPresets();
    for (size_t i = 0; i < rackPresets.size(); ++i)
        presetBox.addItem (rackPresets[i].name, static_cast<int> (i) + 1);
    presetBox.setWantsKeyboardFocus (false);
    presetBox.onChange = [this] { rackPresetChosen(); };

    randomizeButton.setWantsKeyboardFocus (false);
    randomizeButton.onClick = [this] { randomizeRack(); };

    rackLock.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    rackLock.setClickingTogglesState (true);
    rackLock.accent = Theme::accentAmber;
    rackLock.setTooltip ("Lock entire FX Rack from randomization & Mutate All");
    rackLock.setWantsKeyboardFocus (false);
    rackLock.onClick = [this] { rackLockToggled(); };

    addAndMakeVisible (drySlider);
    addAndMakeVisible (presetBox);
    addAndMakeVisible (rackLock);
    addAndMakeVisible (randomizeButton);

    for (int slot = 0; slot < kNumFxSlots; ++slot)
    {
        auto card = std::make_unique<FxSlotCard> (processor, slot);
        forwardFrom (*card);
        addAndMakeVisible (*card);
        slotCards[(size_t)slot] = std::move (card);
    }

    syncFromProcessor();
}

FxRackPanelComponent::~FxRackPanelComponent() = default;

void FxRackPanelComponent::syncFromProcessor()
{
    const auto master = processor.getMasterFxParams();
    const auto locks = processor.getLockState();
    drySlider.setValue (master.dryLevel, juce::dontSendNotification);
    rackLock.setToggleState (locks.fxRack, juce::dontSendNotification);
    randomizeButton.setEnabled (!locks.fxRack);
    for (int slot = 0; slot < kNumFxSlots; ++slot)
        slotCards[(size_t)slot]->syncSlot (master.slots[(size_t)slot], locks);
    repaintDryLabel();
}

void FxRackPanelComponent::visitMidiTargets (const juce::Component* overlay, const FxMidiTargetVisitor& visit) const
{
    if (overlay == nullptr || !isVisible())
        return;

    const auto toOverlay = [this, overlay] (juce::Rectangle<int> area) { return overlay->getLocalArea (this, area).toFloat(); };

    auto dryArea = drySlider.getBounds();
    if (dryArea.isEmpty())
        dryArea = dryLabelBounds;
    else if (!dryLabelBounds.isEmpty())
        dryArea = dryArea.getUnion (dryLabelBounds);

    // Kinds without a sub carry their own caption.
    const auto visitCaptioned = [&] (juce::Rectangle<int> area, MidiTargetKind kind)
    { visit (toOverlay (area), makeMidiTarget (kind), getMidiTargetKindCaption ((int)kind), 6.0f, false); };
    visitCaptioned (dryArea, MidiTargetKind::FxRackDryLevel);
    visitCaptioned (randomizeButton.getBounds(), MidiTargetKind::RandomizeFxRack);

    for (const auto& card : slotCards)
        card->visitMidiTargets (overlay, visit);
}

void FxRackPanelComponent::paint (juce::Graphics& g)
{
    const auto bay =
        juce::Rectangle<float> (0.0f, 0.0f, (float)std::max (getWidth() - 1, 0), (float)std::max (getHeight() - 1, 0));
    g.setColour (Theme::bgRackBay);
    g.fillRoundedRectangle (bay, 13.0f);
    g.setColour (Theme::hairline.withAlpha (0.75f));
    g.drawRoundedRectangle (bay.translated (0.5f, 0.5f), 13.0f, 0.9f);

    g.setFont (Theme::makeFont (10.0f, true));
    g.setColour (Theme::textMuted);
    g.drawText ("MODULAR CREATIVE FX RACK (SERIAL 1 -> 4)", juce::Rectangle<int> (14, 10, 320, 16),
                juce::Justification::centredLeft);

    const int percent = static_cast<int> (std::lround (100.0 * drySlider.getValue()));
    const bool fxOnly = percent < kFxOnlyPercent;
    const auto label = dryLabelBounds;
    g.setFont (Theme::makeFont (8.0f, true));
    g.setColour (fxOnly ? Theme::accentGlacier : Theme::textMuted);
    g.drawText ("DRY", label.withHeight (11), juce::Justification::centredLeft);

    g.setFont (Theme::makeFont (10.5f, true));
    g.setColour (fxOnly ? Theme::accentGlacier : Theme::textPrimary);
    g.drawText (fxOnly ? juce::String ("FX ONLY") : juce::String (percent) + "%",
                juce::Rectangle<int> (label.getX(), label.getY() + 11, label.getWidth(), 14), juce::Justification::centredLeft);
}

void FxRackPanelComponent::resized()
{
    const int innerWidth = std::max (getWidth() - 20, 0);
    const int innerHeight = std::max (getHeight() - 16, 0);
    const int headerHeight = std::min (innerHeight, 26);

    auto header = juce::Rectangle<int> (10, 8, innerWidth, headerHeight);
    rackLock.setBounds (header.removeFromRight (26));
    header.removeFromRight (6);
    randomizeButton.setBounds (header.removeFromRight (142));
    header.removeFromRight (8);
    presetBox.setBounds (header.removeFromRight (195));
    header.removeFromRight (14);
    dryLabelBounds = header.removeFromRight (56);
    header.removeFromRight (3);
    const auto dryColumn = header.removeFromRight (28);
    drySlider.setBounds (dryColumn.getX(), 7, dryColumn.getWidth(), headerHeight + 2);

    const int gap = std::min (innerHeight - headerHeight, 8);
    const int top = headerHeight + gap + 8;
    const int cardWidth = std::max ((innerWidth - 10) / 2, 0);
    const int cardHeight = std::max ((innerHeight - headerHeight - gap - 10) / 2, 0);
    for (int slot = 0; slot < kNumFxSlots; ++slot)
    {
        const int column = slot % 2;
        const int row = slot / 2;
        slotCards[(size_t)slot]->setBounds (10 + column * (cardWidth + 10), top + row * (cardHeight + 10), cardWidth, cardHeight);
    }
}

void FxRackPanelComponent::dryLevelChanged()
{
    auto master = processor.getMasterFxParams();
    master.dryLevel = static_cast<float> (drySlider.getValue());
    processor.setMasterFxParams (master);
    repaintDryLabel();
    notifyChanged();
}

void FxRackPanelComponent::rackPresetChosen()
{
    const int id = presetBox.getSelectedId();
    if (id < 1)
        return;
    processor.loadFxRackPreset (id - 1);
    syncFromProcessor();
    notifyChanged();
}

void FxRackPanelComponent::rackLockToggled()
{
    auto locks = processor.getLockState();
    locks.fxRack = rackLock.getToggleState();
    processor.setLockState (locks);
    syncFromProcessor();
}

void FxRackPanelComponent::randomizeRack()
{
    processor.randomizeAllFx();
    presetBox.setSelectedId (0, juce::dontSendNotification);
    syncFromProcessor();
    notifyChanged();
}

void FxRackPanelComponent::repaintDryLabel()
{
    repaint (dryLabelBounds.expanded (4));
}

} // namespace Tindrel
