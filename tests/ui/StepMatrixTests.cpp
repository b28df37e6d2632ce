/*
 * Tests the step matrix panel around its grid: bank buttons, chain mode, follow, fill and copy,
 * the add-voice menu, grid layout and painting. Tests act by calling a control's handler or by
 * feeding telemetry, then compare the processor's global parameters and banks with what the
 * controls show. Changes made directly on the processor reach the controls through
 * syncFromProcessor, so tests that bypass the panel call it before looking at a button. Playing
 * state comes from the processor, while the playing bank arrives in the telemetry.
 */
#include "StepMatrixTestSupport.h"

#include "plugin/PluginProcessor.h"
#include "ui/panels/StepGridCanvas.h"
#include "ui/panels/StepMatrixComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tindrel
{
namespace
{
    using namespace PanelTests;

    class StepMatrixTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            panel = std::make_unique<StepMatrixComponent> (*processor);
            panel->setBounds (0, 0, 1000, 420);
        }

        // Changes two fields of a copy and leaves the other globals as they were. The sync at the
        // end brings the buttons in line before a test reads them.
        void setGlobals (int editPattern, int chainMode)
        {
            auto globals = processor->getGlobalParams();
            globals.editPattern = editPattern;
            globals.chainMode = chainMode;
            processor->setGlobalParams (globals);
            panel->syncFromProcessor();
        }

        // Gives the lit bank, -1 for none and -2 for more than one, so comparing with a bank index
        // also proves that no other button is lit.
        int litBank() const
        {
            int lit = -1;
            for (int i = 0; i < kNumBanks; ++i)
                if (panel->bankButtons[(size_t)i].getToggleState())
                    lit = lit == -1 ? i : -2;
            return lit;
        }

        // addVoice reports a full kit with a negative result, which ends the loop. The panel is
        // not told.
        void fillVoices()
        {
            while (processor->addVoice (VoiceRole::Snap, 1) >= 0)
            {
            }
        }

        std::unique_ptr<TindrelAudioProcessor> processor = std::make_unique<TindrelAudioProcessor>();
        std::unique_ptr<StepMatrixComponent> panel;
    };

    TEST_F (StepMatrixTest, SyncShowsEditedBankChainModeAndSequencerLock)
    {
        setGlobals (2, static_cast<int> (PatternChainMode::Drunk));
        EXPECT_EQ (litBank(), 2);
        EXPECT_EQ (panel->chainBox.getSelectedId(), 6);
        EXPECT_TRUE (panel->bankDiceButton.isEnabled());

        // Imitates a click in two steps: the toggle state is flipped silently, then the handler
        // runs and finds the new state already in place, as it would after a real click.
        panel->seqLockButton.setToggleState (true, juce::dontSendNotification);
        panel->seqLockButton.onClick();
        EXPECT_TRUE (processor->getLockState().seq);
        EXPECT_TRUE (panel->seqLockButton.getToggleState());
        EXPECT_FALSE (panel->bankDiceButton.isEnabled());

        panel->seqLockButton.setToggleState (false, juce::dontSendNotification);
        panel->seqLockButton.onClick();
        EXPECT_FALSE (processor->getLockState().seq);
        EXPECT_TRUE (panel->bankDiceButton.isEnabled());
    }

    TEST_F (StepMatrixTest, AddSoundIsDisabledOnlyWithTenVoices)
    {
        EXPECT_TRUE (panel->addSoundButton.isEnabled());
        fillVoices();
        panel->syncFromProcessor();
        EXPECT_FALSE (panel->addSoundButton.isEnabled());
    }

    TEST_F (StepMatrixTest, BankSelectTurnsFollowOffOnlyWhileTheChainWalksAndPlays)
    {
        struct Case
        {
            PatternChainMode chain;
            bool playing;
            int clickedBank;
            bool followAfter;
        };
        // Follow has to give way only if the next telemetry would pull the editor back to another
        // bank. That needs a chain that moves, a running transport and a click on a bank other
        // than the playing one; each later row takes away one of the three.
        const Case cases[] = {
            { PatternChainMode::Forward, true, 2, false },
            { PatternChainMode::Lock, true, 2, true },
            { PatternChainMode::Forward, false, 2, true },
            { PatternChainMode::Forward, true, 0, true }, // the playing bank itself
        };
        for (const auto& c : cases)
        {
            // Set again for each case, since an earlier one may have turned follow off. The flag
            // and the button are separate and both need resetting.
            panel->followPlayingBank = true;
            panel->followButton.setToggleState (true, juce::dontSendNotification);
            setGlobals (0, static_cast<int> (c.chain));
            processor->setPlaying (c.playing);

            panel->bankButtons[(size_t)c.clickedBank].onClick();

            EXPECT_EQ (panel->followPlayingBank, c.followAfter);
            EXPECT_EQ (panel->followButton.getToggleState(), c.followAfter);
            EXPECT_EQ (processor->getGlobalParams().editPattern, c.clickedBank);
            EXPECT_EQ (litBank(), c.clickedBank);
        }
    }

    TEST_F (StepMatrixTest, EditedBankFollowsThePlayingBankOnlyWhileTheTransportPlays)
    {
        setGlobals (0, static_cast<int> (PatternChainMode::Forward)); // a chain that moves the playing bank itself
        ChamberVisualTelemetry telemetry;
        telemetry.playingBank = 3;

        // Follow is on, but the transport is stopped, so the reported bank 3 must not move the
        // edited bank.
        panel->updateTelemetry (telemetry);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 0);

        processor->setPlaying (true);
        panel->updateTelemetry (telemetry);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 3);
        EXPECT_EQ (litBank(), 3);

        telemetry.playingBank = 7; // out of range: the last bank
        panel->updateTelemetry (telemetry);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 3);

        // With follow off, the playing bank 1 must be ignored although the transport still runs.
        panel->followPlayingBank = false;
        telemetry.playingBank = 1;
        panel->updateTelemetry (telemetry);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 3);
    }

    TEST_F (StepMatrixTest, LockedChainKeepsAPressedBankBeforeTheEngineHasPlayedIt)
    {
        setGlobals (0, static_cast<int> (PatternChainMode::Lock));
        processor->setPlaying (true);
        ChamberVisualTelemetry telemetry; // the last block still played bank A
        telemetry.playingBank = 0;
        panel->updateTelemetry (telemetry);

        panel->bankButtons[2].onClick();
        // The same stale telemetry arrives again and still names bank 0. Copying it would undo the
        // press, so the edited bank must stay at 2 with follow still on.
        panel->updateTelemetry (telemetry);
        EXPECT_TRUE (panel->followPlayingBank);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 2);
        EXPECT_EQ (litBank(), 2);
    }

    TEST_F (StepMatrixTest, TurningFollowOnJumpsToThePlayingBank)
    {
        ChamberVisualTelemetry telemetry;
        telemetry.playingBank = 2;
        panel->followPlayingBank = false;
        // The panel must remember bank 2 from this update although follow is off, because the
        // click below has no other source for it. The transport is stopped here, so the jump
        // doesn't depend on playback.
        panel->updateTelemetry (telemetry);

        panel->followButton.setToggleState (true, juce::dontSendNotification);
        panel->followButton.onClick();
        EXPECT_TRUE (panel->followPlayingBank);
        EXPECT_EQ (processor->getGlobalParams().editPattern, 2);
        EXPECT_EQ (litBank(), 2);
    }

    TEST_F (StepMatrixTest, CopyToNextFromBankDWrapsToA)
    {
        setGlobals (3, 0);
        // Makes bank D differ at one cell, so the comparison after the copy has a known edit to
        // find.
        processor->setStepCell (3, 0, 5, { 3, 4, 1.0f, 0.0f });
        panel->copyNextButton.onClick();
        EXPECT_EQ (processor->getGlobalParams().editPattern, 0);
        EXPECT_EQ (processor->getPatternBank (0), processor->getPatternBank (3));
        EXPECT_EQ (litBank(), 0);
    }

    TEST_F (StepMatrixTest, FillOtherBanksVariesEachDestinationAndStartsTheChain)
    {
        // A second processor makes the expected banks by direct calls. This works only if equal
        // calls on equally prepared processors give equal results, so both start from the same
        // globals and edit bank 1.
        TindrelAudioProcessor reference;
        for (auto* p : { processor.get(), &reference })
        {
            auto globals = p->getGlobalParams();
            globals.editPattern = 1;
            globals.chainMode = static_cast<int> (PatternChainMode::Lock);
            p->setGlobalParams (globals);
        }
        // Bank 1 is the source and is skipped. The other three each have their own amount: 0.25
        // for A, 0.53 for C and 0.67 for D.
        reference.createVariationInBank (1, 0, 0.25f);
        reference.createVariationInBank (1, 2, 0.53f);
        reference.createVariationInBank (1, 3, 0.67f);
        panel->syncFromProcessor();

        panel->fillButton.onClick();

        for (int bank = 0; bank < kNumBanks; ++bank)
            EXPECT_EQ (processor->getPatternBank (bank), reference.getPatternBank (bank)) << "bank " << bank;
        // Lock would never reach the filled banks, so it is changed to Forward. A chain that
        // already moves, such as PingPong below, is kept.
        EXPECT_EQ (processor->getGlobalParams().chainMode, static_cast<int> (PatternChainMode::Forward));

        setGlobals (1, static_cast<int> (PatternChainMode::PingPong));
        panel->fillButton.onClick();
        EXPECT_EQ (processor->getGlobalParams().chainMode, static_cast<int> (PatternChainMode::PingPong));
    }

    TEST_F (StepMatrixTest, ChainBoxWritesTheModeAndIsReselectedSilently)
    {
        // The synchronous notification runs the handler before the call returns, so the processor
        // can be read on the next line.
        panel->chainBox.setSelectedId (6, juce::sendNotificationSync);
        EXPECT_EQ (processor->getGlobalParams().chainMode, static_cast<int> (PatternChainMode::Drunk));

        setGlobals (0, static_cast<int> (PatternChainMode::Reverse));
        EXPECT_EQ (panel->chainBox.getSelectedId(), 3);
        // Reselecting the box during the sync must not write a mode back; the value set by the
        // test has to survive.
        EXPECT_EQ (processor->getGlobalParams().chainMode, static_cast<int> (PatternChainMode::Reverse));
    }

    TEST_F (StepMatrixTest, RerollBankIsOneUndoStep)
    {
        panel->bankDiceButton.onClick();
        EXPECT_TRUE (processor->canUndo());
    }

    TEST_F (StepMatrixTest, AddVoiceMenuListsEveryModelUnderItsRole)
    {
        const auto entries = flattenMenu (StepMatrixComponent::buildAddVoiceMenu());
        // Five roles with six models and one with eight make 38 entries.
        ASSERT_EQ (entries.size(), 38u);
        EXPECT_EQ (entries.front().id, 100);
        EXPECT_EQ (entries.front().text, juce::String (getModelName (0, 0)));
        // Ids are 100 + 16 x role + model. Three roles of six fill indices 0 to 17, so index 24 is
        // the seventh model of role 3, with id 154.
        EXPECT_EQ (entries[24].id, 100 + 16 * 3 + 6); // the resonator role has eight models
        EXPECT_EQ (entries.back().id, 100 + 16 * 5 + 5);
        for (const auto& entry : entries)
            EXPECT_TRUE (entry.enabled && !entry.ticked);
    }

    TEST_F (StepMatrixTest, AddVoiceResultAddsSelectsAndNotifies)
    {
        int selected = -1, changes = 0;
        panel->onVoiceSelected = [&] (int voice) { selected = voice; };
        panel->onVoicesChanged = [&] { ++changes; };

        // Id 155 splits into role 3 and model 7, as 155 - 100 = 3 x 16 + 7. The new voice joins
        // six others and gets index 6.
        panel->applyAddVoiceMenuResult (100 + 16 * 3 + 7);
        EXPECT_EQ (processor->getActiveVoiceCount(), 7);
        EXPECT_EQ (processor->getVoiceParams (6).role, static_cast<int> (VoiceRole::Resonator));
        EXPECT_EQ (processor->getVoiceParams (6).model, 7);
        EXPECT_EQ (panel->selectedLane, 6);
        EXPECT_EQ (selected, 6);
        EXPECT_EQ (changes, 1);

        // A dismissal, ids outside the menu and a full kit change nothing.
        for (const int id : { 0, 99, 100 + 16 * 0 + 6, 195, 196 })
            panel->applyAddVoiceMenuResult (id);
        // None of those ids leads to a listed model: 99 is below the base, 106 is role 0 with
        // model 6, one past its last, 195 is role 5 with model 15 and 196 would be role 6.
        EXPECT_EQ (processor->getActiveVoiceCount(), 7);

        fillVoices();
        // Id 101 is a valid choice, so only the full kit can be the reason that nothing is
        // notified.
        panel->applyAddVoiceMenuResult (101);
        EXPECT_EQ (changes, 1);
    }

    TEST_F (StepMatrixTest, GridRowsFitTheViewportAndScrollWhenCrowded)
    {
        panel->setBounds (0, 0, 1000, 600);
        const auto geometry = panel->laneGeometryFor (processor->getActiveVoiceCount());
        EXPECT_EQ (geometry.rowHeight, 64); // six voices in a tall viewport stop growing at 64
        EXPECT_EQ (panel->grid->getHeight(), panel->viewport.getHeight());
        EXPECT_EQ (panel->grid->getWidth(), panel->viewport.getWidth());

        fillVoices();
        panel->setBounds (0, 0, 1000, 200);
        const auto crowded = panel->laneGeometryFor (kNumVoices);
        EXPECT_EQ (crowded.rowHeight, 38);
        // Ten rows at the minimum of 38 px plus 2 px make 382, more than the viewport can show.
        // The vertical scroll bar then takes its thickness off the grid's width.
        EXPECT_EQ (panel->grid->getHeight(), 10 * 38 + 2);
        EXPECT_EQ (panel->grid->getWidth(), panel->viewport.getWidth() - panel->viewport.getScrollBarThickness());

        panel->setBounds (0, 0, 120, 60);
        // The grid stops shrinking at 400 px, however narrow the panel gets.
        EXPECT_EQ (panel->grid->getWidth(), 400);
    }

    TEST_F (StepMatrixTest, ScrolledGridKeepsItsPlaceWhenThePanelResyncs)
    {
        fillVoices();
        panel->setBounds (0, 0, 1000, 200);
        panel->viewport.setViewPosition (0, 150);
        // Confirms that the offset was accepted. A viewport clamps a position past its content,
        // and the checks below would then compare with the wrong number.
        ASSERT_EQ (panel->viewport.getViewPositionY(), 150);

        panel->bankButtons[1].onClick();
        EXPECT_EQ (panel->viewport.getViewPositionY(), 150);
        panel->syncFromProcessor();
        EXPECT_EQ (panel->viewport.getViewPositionY(), 150);

        // Fewer lanes: the view stays inside the shorter grid.
        while (processor->getActiveVoiceCount() > 4)
            processor->removeVoice (0);
        panel->syncFromProcessor();
        // Offset 150 no longer fits the shorter grid, so the view must end at the largest offset
        // left, the grid height less the viewport height.
        EXPECT_EQ (panel->viewport.getViewPositionY(), panel->grid->getHeight() - panel->viewport.getHeight());
    }

    TEST_F (StepMatrixTest, PaintsAtAnySize)
    {
        processor->setPlaying (true);
        ChamberVisualTelemetry telemetry;
        telemetry.voiceLevel.fill (0.5f);
        telemetry.laneStep.fill (3);
        panel->updateTelemetry (telemetry);
        auto voice = processor->getVoiceParams (1);
        voice.muted = true;
        // NaN, an unknown role and a cell with level 9 and ratchet 200 put values outside the
        // normal ranges into the paint code, which must not use them unchecked as an index or a
        // size.
        voice.fxSend = std::numeric_limits<float>::quiet_NaN();
        voice.role = 42;
        processor->setVoiceParams (1, voice);
        processor->setStepCell (0, 0, 2, { 9, 200, 1.0f, 0.0f });

        for (const auto size : { juce::Point (1, 1), juce::Point (30, 20), juce::Point (1000, 420), juce::Point (1900, 900) })
        {
            panel->setSize (size.x, size.y);
            const auto image = renderComponent (*panel);
            // The main point is that painting returns at each size, down to a single pixel; the
            // width only confirms that the resize took effect.
            EXPECT_EQ (image.getWidth(), size.x);
        }
    }

    TEST_F (StepMatrixTest, RendersAScreenshot)
    {
        processor->setPlaying (true);
        ChamberVisualTelemetry telemetry;
        // One level for each of the six starting voices, so the meters differ in the picture.
        telemetry.voiceLevel = { 0.8f, 0.1f, 0.4f, 0.0f, 0.2f, 0.6f };
        telemetry.laneStep.fill (4);
        panel->updateTelemetry (telemetry);
        processor->setLaneLength (0, 2, 12);
        processor->setStepCell (0, 1, 1, { 2, 3, 1.0f, 0.0f });
        auto voice = processor->getVoiceParams (3);
        voice.muted = true;
        voice.fxSend = 0.0f;
        processor->setVoiceParams (3, voice);
        panel->setSize (1000, 420);
        TindrelTest::saveScreenshotIfAsked (renderComponent (*panel), "tindrel-step-matrix.png");
    }
} // namespace
} // namespace Tindrel
