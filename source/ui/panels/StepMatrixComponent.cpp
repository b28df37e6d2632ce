/*
 * Builds the sequencer toolbar and the scrolled lane grid, and turns clicks into changes of the
 * processor's state. The setting handlers copy the processor's parameters, change one field and
 * write the copy back; most then call syncFromProcessor, which re-reads that state and updates the
 * controls silently. Playback comes the other way: updateTelemetry stores the engine's report and,
 * while following is on, moves the edited bank to the playing one. The grid is sized from the
 * viewport, so resized places the viewport before it calls updateGridSize.
 */
#include "StepMatrixComponent.h"

#include "StepGridCanvas.h"
#include "ui/theme/EditorMenus.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
namespace
{
    constexpr const char* kBankLetters[kNumBanks] = { "A", "B", "C", "D" };
    constexpr int kAddVoiceFirstId = 100;
    // An item id is 100 + 16 * role + model, so a role has room for 16 models; a 17th would take
    // the id of the next role's first model.
    constexpr int kAddVoiceIdsPerRole = 16;
    // Last id of six roles: 100 + 6 * 16 - 1 = 195. A seventh role's items would start at 196,
    // which applyAddVoiceMenuResult ignores.
    constexpr int kAddVoiceLastId = 195;

    // Variation amount of each destination bank A..D when filling the other banks.
    constexpr float kFillAmounts[kNumBanks] = { 0.25f, 0.39f, 0.53f, 0.67f };

    int clampBank (int bank) noexcept
    {
        return juce::jlimit (0, kNumBanks - 1, bank);
    }
} // namespace

// The grid is declared after the controls and the viewport, so these are already built when
// GridCanvas receives the panel. shownPlayingBank is declared later still and does not exist yet
// at that point.
StepMatrixComponent::StepMatrixComponent (TindrelAudioProcessor& processorToUse)
    : processor (processorToUse), grid (std::make_unique<GridCanvas> (*this))
{
    for (int i = 0; i < kNumBanks; ++i)
    {
        auto& button = bankButtons[(size_t)i];
        button.setButtonText (kBankLetters[i]);
        button.setWantsKeyboardFocus (false);
        button.onClick = [this, i] { selectBank (i); };
        addAndMakeVisible (button);
    }

    followButton.setClickingTogglesState (true);
    // Must match the initial value of followPlayingBank, which is true.
    followButton.setToggleState (true, juce::dontSendNotification);
    followButton.setWantsKeyboardFocus (false);
    followButton.setTooltip ("Auto-follow the active playing bank (turn off to edit other banks while playing)");
    followButton.onClick = [this] { toggleFollow(); };
    addAndMakeVisible (followButton);

    // Item ids are mode + 1 because a ComboBox keeps id 0 for "nothing selected".
    // syncFromProcessor and changeChainMode use the same offset.
    for (int mode = 0; mode < kNumChainModes; ++mode)
        chainBox.addItem (juce::String ("CHAIN: ") + kChainModeNames[mode], mode + 1);
    chainBox.setWantsKeyboardFocus (false);
    chainBox.onChange = [this] { changeChainMode(); };
    addAndMakeVisible (chainBox);

    copyNextButton.setWantsKeyboardFocus (false);
    copyNextButton.onClick = [this] { copyToNextBank(); };
    addAndMakeVisible (copyNextButton);

    fillButton.setWantsKeyboardFocus (false);
    fillButton.setTooltip ("Generate musical B, C, D variations from the current pattern bank");
    fillButton.onClick = [this] { fillOtherBanks(); };
    addAndMakeVisible (fillButton);

    bankDiceButton.accent = Theme::accentSapphire;
    bankDiceButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    bankDiceButton.setWantsKeyboardFocus (false);
    bankDiceButton.setTooltip ("Randomize current pattern bank");
    bankDiceButton.onClick = [this] { rerollBank(); };
    addAndMakeVisible (bankDiceButton);

    seqLockButton.setClickingTogglesState (true);
    seqLockButton.accent = Theme::accentAmber;
    seqLockButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    seqLockButton.setWantsKeyboardFocus (false);
    seqLockButton.setTooltip ("Lock Sequencer patterns from randomization & Mutate All");
    seqLockButton.onClick = [this] { toggleSequencerLock(); };
    addAndMakeVisible (seqLockButton);

    addSoundButton.setWantsKeyboardFocus (false);
    addSoundButton.onClick = [this] { openAddVoiceMenu(); };
    addAndMakeVisible (addSoundButton);

    // The false leaves deletion to the unique_ptr; with true the viewport would delete the grid as
    // well.
    viewport.setViewedComponent (grid.get(), false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff3a3c44));
    addAndMakeVisible (viewport);

    // Comes last because selecting the chain mode needs the items added to chainBox above.
    syncFromProcessor();
}

// Defined here, where GridCanvas is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
StepMatrixComponent::~StepMatrixComponent() = default;

void StepMatrixComponent::syncFromProcessor()
{
    const auto globals = processor.getGlobalParams();
    const auto locks = processor.getLockState();

    showEditedBank (globals.editPattern);
    // A notification here would run changeChainMode and write to the processor in the middle of a
    // refresh.
    chainBox.setSelectedId (globals.chainMode + 1, juce::dontSendNotification);
    addSoundButton.setEnabled (globals.activeVoiceCount < kNumVoices);
    seqLockButton.setToggleState (locks.seq, juce::dontSendNotification);
    bankDiceButton.setEnabled (!locks.seq);

    // A changed voice count changes the row height and the content height, so the grid is resized
    // before it is repainted.
    updateGridSize();
    grid->repaint();
    repaint();
}

void StepMatrixComponent::updateTelemetry (const ChamberVisualTelemetry& newTelemetry)
{
    // Stored first: the follow step below reads this copy, as do later calls of paint, selectBank
    // and toggleFollow.
    telemetry = newTelemetry;

    // In LOCK the engine plays the edited bank from the next block on: following the
    // bank reported now would only undo a bank chosen since the last block.
    const auto globals = processor.getGlobalParams();
    if (followPlayingBank && processor.isPlaying() && globals.chainMode != static_cast<int> (PatternChainMode::Lock))
    {
        const int playing = clampBank (telemetry.playingBank);
        // With bank A edited and B playing, 1 differs from 0, so B becomes the edited bank and its
        // key lights. When they already agree, nothing is written to the processor.
        if (playing != globals.editPattern)
        {
            setEditedBank (playing);
            showEditedBank (playing);
        }
    }

    grid->repaintChangedParts();
    // -1 matches no bank, so stopping counts as a change and the lit dot is cleared.
    if (shownPlayingBank.update (processor.isPlaying() ? telemetry.playingBank : -1))
        repaint (playingBankDotsArea());
}

juce::Rectangle<int> StepMatrixComponent::playingBankDotsArea() const
{
    const auto keys = bankButtons.front().getBounds().getUnion (bankButtons.back().getBounds());
    // Must enclose the dots drawn by paint, which span from 2 to 6.4 pixels below the keys; this
    // strip spans from 1 to 8.
    return { keys.getX(), keys.getBottom() + 1, keys.getWidth(), 7 };
}

StepMatrixLaneGeometry StepMatrixComponent::laneGeometryFor (int activeVoiceCount) const
{
    // The step width depends on the grid's current width, but the row height does not.
    // updateGridSize can therefore use the content height before it has set the new width.
    return StepMatrixLaneGeometry::make (activeVoiceCount, viewport.getHeight(), grid->getWidth());
}

void StepMatrixComponent::updateGridSize()
{
    const auto geometry = laneGeometryFor (processor.getGlobalParams().activeVoiceCount);
    const int fittedHeight = StepMatrixLaneGeometry::fittedHeight (viewport.getHeight());
    const int content = geometry.contentHeight();
    // Room for the scroll bar is taken off only when the rows do not fit. At viewport height 300,
    // 4 lanes of 64 make 256 and need no bar; 10 lanes are held at the minimum of 38, make 380 and
    // scroll.
    const int scrollBarAllowance = fittedHeight > content ? 0 : viewport.getScrollBarThickness();
    // Only the size: the grid's position is the viewport's scroll, which a resync must not reset.
    grid->setSize (juce::jmax (viewport.getWidth() - scrollBarAllowance, 400), juce::jmax (content + 2, fittedHeight));
}

void StepMatrixComponent::resized()
{
    auto area = getLocalBounds().reduced (10, 8);
    auto toolbar = area.removeFromTop (28);

    for (auto& button : bankButtons)
    {
        button.setBounds (toolbar.removeFromLeft (32));
        toolbar.removeFromLeft (4);
    }
    toolbar.removeFromLeft (4);
    followButton.setBounds (toolbar.removeFromLeft (66));
    toolbar.removeFromLeft (8);
    chainBox.setBounds (toolbar.removeFromLeft (138));
    toolbar.removeFromLeft (8);
    copyNextButton.setBounds (toolbar.removeFromLeft (94));
    toolbar.removeFromLeft (6);
    fillButton.setBounds (toolbar.removeFromLeft (74));
    toolbar.removeFromLeft (6);
    bankDiceButton.setBounds (toolbar.removeFromLeft (28));
    toolbar.removeFromLeft (4);
    seqLockButton.setBounds (toolbar.removeFromLeft (28));
    addSoundButton.setBounds (toolbar.removeFromRight (108));

    // These 9 pixels also hold the playing-bank dots, which paint draws below the keys; a smaller
    // gap would let the viewport cover them.
    area.removeFromTop (9);
    viewport.setBounds (area.withTrimmedBottom (2));
    updateGridSize();
}

void StepMatrixComponent::paint (juce::Graphics& g)
{
    const bool playing = processor.isPlaying();
    for (int i = 0; i < kNumBanks; ++i)
    {
        const auto bounds = bankButtons[(size_t)i].getBounds().toFloat();
        const bool isPlayingBank = playing && telemetry.playingBank == i;
        g.setColour (isPlayingBank ? Theme::accentGlacier : juce::Colour (0xff282a32));
        g.fillEllipse (bounds.getCentreX() - 2.2f, bounds.getBottom() + 2.0f, 4.4f, 4.4f);
    }
}

void StepMatrixComponent::showEditedBank (int bank)
{
    // Out-of-range banks light the nearest key, as the processor clamps them when playing.
    const int shown = clampBank (bank);
    for (int i = 0; i < kNumBanks; ++i)
        bankButtons[(size_t)i].setToggleState (i == shown, juce::dontSendNotification);
}

// Changes only the processor's value, keeping the other global parameters. The keys stay as they
// are until the caller runs showEditedBank or syncFromProcessor.
void StepMatrixComponent::setEditedBank (int bank)
{
    auto globals = processor.getGlobalParams();
    globals.editPattern = bank;
    processor.setGlobalParams (globals);
}

// Choosing a bank other than the playing one turns following off when the chain is running outside
// Lock. With A playing, choosing C stops following, while choosing A leaves it on.
void StepMatrixComponent::selectBank (int bank)
{
    const auto globals = processor.getGlobalParams();
    // Editing another bank while the chain walks would be undone by the next follow step.
    if (globals.chainMode != static_cast<int> (PatternChainMode::Lock) && processor.isPlaying() && bank != telemetry.playingBank)
    {
        followPlayingBank = false;
        followButton.setToggleState (false, juce::dontSendNotification);
    }
    setEditedBank (bank);
    syncFromProcessor();
}

void StepMatrixComponent::toggleFollow()
{
    // The button has already flipped itself when onClick runs, so its state is copied, not
    // inverted. Switching on jumps to the last reported bank at once; switching off keeps the
    // edited bank.
    followPlayingBank = followButton.getToggleState();
    if (!followPlayingBank)
        return;
    setEditedBank (clampBank (telemetry.playingBank));
    syncFromProcessor();
}

void StepMatrixComponent::flipFollowPlayingBank()
{
    followPlayingBank = !followPlayingBank;
    // Set silently, so toggleFollow does not run. If following is now on, the next updateTelemetry
    // can move the edited bank.
    followButton.setToggleState (followPlayingBank, juce::dontSendNotification);
    repaint();
}

void StepMatrixComponent::changeChainMode()
{
    auto globals = processor.getGlobalParams();
    // With no item selected the id is 0, which gives -1 and is clamped to mode 0.
    globals.chainMode = juce::jlimit (0, kNumChainModes - 1, chainBox.getSelectedId() - 1);
    processor.setGlobalParams (globals);
    repaint();
}

void StepMatrixComponent::copyToNextBank()
{
    const int from = clampBank (processor.getGlobalParams().editPattern);
    // Wraps around: copying from D (3) goes to A (0). The copy then becomes the edited bank.
    const int to = (from + 1) % kNumBanks;
    processor.copyPatternBank (from, to);
    setEditedBank (to);
    syncFromProcessor();
}

// Fills each bank but the edited one, whichever that is. The amount belongs to the destination:
// from C, the banks A, B and D get 0.25, 0.39 and 0.67. A chain mode other than Lock is kept.
void StepMatrixComponent::fillOtherBanks()
{
    const int edited = clampBank (processor.getGlobalParams().editPattern);
    for (int destination = 0; destination < kNumBanks; ++destination)
        if (destination != edited)
            processor.createVariationInBank (edited, destination, kFillAmounts[destination]);

    // The variations are only heard when the chain walks through the banks.
    auto globals = processor.getGlobalParams();
    if (globals.chainMode == static_cast<int> (PatternChainMode::Lock))
        globals.chainMode = static_cast<int> (PatternChainMode::Forward);
    processor.setGlobalParams (globals);
    syncFromProcessor();
}

void StepMatrixComponent::rerollBank()
{
    // The dice button is disabled while the sequencer lock is on, so a click cannot get here then.
    processor.mutateGroove (true);
    syncFromProcessor();
}

void StepMatrixComponent::toggleSequencerLock()
{
    auto locks = processor.getLockState();
    locks.seq = seqLockButton.getToggleState();
    processor.setLockState (locks);
    // The resync also enables or disables the bank dice to match the new lock state.
    syncFromProcessor();
}

juce::PopupMenu StepMatrixComponent::buildAddVoiceMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Add Zero-Sample Procedural Voice");
    for (int role = 0; role < kNumRoles; ++role)
    {
        juce::PopupMenu models;
        for (int model = 0; model < getModelCount (role); ++model)
            models.addItem (kAddVoiceFirstId + kAddVoiceIdsPerRole * role + model, getModelName (role, model));
        menu.addSubMenu (kRoleNames[role], models);
    }
    return menu;
}

void StepMatrixComponent::openAddVoiceMenu()
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&addSoundButton)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>());
    // The result arrives later through the callback, and the panel may have been deleted by then;
    // the SafePointer turns null in that case and the choice is dropped.
    Theme::showMenuInParent (buildAddVoiceMenu(), options,
                             [safeThis = juce::Component::SafePointer (this)] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->applyAddVoiceMenuResult (result);
                             });
}

void StepMatrixComponent::applyAddVoiceMenuResult (int id)
{
    // A dismissed menu gives 0 and leaves here too.
    if (id < kAddVoiceFirstId || id > kAddVoiceLastId)
        return;
    // Undoes the id formula of buildAddVoiceMenu: 135 gives 35 / 16 = 2 for the role and 35 % 16 =
    // 3 for the model.
    const int role = (id - kAddVoiceFirstId) / kAddVoiceIdsPerRole;
    const int model = (id - kAddVoiceFirstId) % kAddVoiceIdsPerRole;
    // Ids between one role's last model and the next role's first are no item.
    if (model >= getModelCount (role))
        return;

    const int index = processor.addVoice (static_cast<VoiceRole> (role), model);
    // A negative index means no voice was added: the selection stays and no callback runs.
    if (index < 0)
        return;

    // The new lane is selected before the resync, so the repaint already finds it. The callbacks
    // come last, when the panel matches the processor, and either may be unset.
    selectedLane = index;
    processor.triggerAudition (index, 0.9f);
    syncFromProcessor();
    if (onVoiceSelected)
        onVoiceSelected (index);
    if (onVoicesChanged)
        onVoicesChanged();
}
} // namespace Tindrel
