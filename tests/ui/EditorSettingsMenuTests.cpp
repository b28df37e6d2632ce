/*
 * Checks the editor's settings menu from both ends: the lines it lists in a given state, and what
 * follows when a command id is handed back as if its item had been chosen. Listings go through
 * buildSettingsMenu and describeMenu into plain strings, so ticks and disabled items are compared
 * as text. Commands go straight to handleSettingsMenuResult, then the overlays, the processor, the
 * hooks or the rendered audio are examined. The standalone hooks are globals, which the fixture
 * fills on request and empties after each test. Table-driven tests keep one editor for the whole
 * table, so later rows build on what earlier rows left behind.
 */
#include "EditorTestSupport.h"

#include "ui/StandaloneAppHooks.h"
#include "ui/header/PresetPillButton.h"

using namespace EditorTesting;
using TindrelTest::HttpTestReply;

namespace
{
using Lines = std::vector<juce::String>;

// The settings menu of an editor whose updater asks the local service.
struct SettingsMenu : EditorWithUpdateService
{
    void TearDown() override
    {
        // The hooks are globals whose lambdas capture this fixture. Left set, they would point
        // into a destroyed object and make the next test's menu look standalone.
        gOpenStandaloneAudioSettings = nullptr;
        gResetStandaloneAudioDevice = nullptr;
        gRelaunchStandaloneApp = nullptr;
        EditorWithUpdateService::TearDown();
    }

    // Built anew on each call, so a listing reflects the state at that moment and never an earlier
    // one.
    Lines menuNow() { return describeMenu (editor->buildSettingsMenu()); }

    // Feeds the manager a parsed reply directly, with no request to the server. The reply names
    // 1.0.1 build 52, which is newer than the running 1.0.0 build 49.
    void announceNewerRelease() { updates().updateVersionInfoFromResponse (juce::JSON::parse (kNewerRelease)); }

    // Each hook counts its calls, so a test sees which one an item reached.
    void setStandaloneHooks()
    {
        gOpenStandaloneAudioSettings = [this] { ++hookCalls[0]; };
        gResetStandaloneAudioDevice = [this] { ++hookCalls[1]; };
        gRelaunchStandaloneApp = [this] { ++hookCalls[2]; };
    }

    // Renders one block of 256 samples, about 5.3 ms at 48 kHz, and returns the largest magnitude
    // over both channels. Each call advances the processor, so two calls measure two successive
    // blocks.
    float peakOfNextBlock()
    {
        runBlocks (1);
        return buffer.getMagnitude (0, buffer.getNumSamples());
    }

    // Slots 0, 1 and 2 count audio settings, device reset and relaunch. The counts add up over a
    // whole test.
    std::array<int, 3> hookCalls{};
};

// True when `expected` appears in `lines` in this order, other lines allowed between.
bool appearInOrder (const Lines& lines, const Lines& expected)
{
    // The search resumes just after the previous match, so a line expected twice must be present
    // twice. For lines A, B, A the expectation A, A holds, while B, B fails on its second search.
    auto position = lines.begin();
    for (const auto& line : expected)
    {
        position = std::find (position, lines.end(), line);
        if (position == lines.end())
            return false;
        ++position;
    }
    return true;
}

// One line per entry, for failure messages.
std::string joined (const Lines& lines)
{
    return juce::StringArray (lines.data(), (int)lines.size()).joinIntoString ("\n").toStdString();
}

TEST_F (SettingsMenu, InAPluginHostListsEveryCommandInOrderWithItsStates)
{
    // Read from the processor because the count is part of an item's caption. The check that it is
    // above zero makes sure the caption with a number is the one being tested.
    const int modulatedKnobs = processor.getActiveKnobLfoCount(); // the default session modulates some knobs
    ASSERT_GT (modulatedKnobs, 0);
    const Lines expected{
        "[AUDIO & ENGINE]",
        "Panic / Silence All Voices",
        "---",
        "[WORKFLOW & MIDI]",
        "Undo Mutation  (Ctrl+Z) (disabled)",
        "Redo Mutation  (Ctrl+Shift+Z) (disabled)",
        "Save as User Preset  (Ctrl+S)",
        "Save Preset As New...  (Ctrl+Shift+S)",
        "---",
        "Tempo Lock",
        "Auto-Follow A/B/C/D Banks (ticked)",
        "MIDI Map Mode",
        "Clear All Knob LFOs (" + juce::String (modulatedKnobs) + ")",
        "Unlock All Parameters & Modules",
        "WAV / MIDI Export Length >",
        "Open Recordings Folder",
        "Open User Presets Folder",
        "Reset to Default Session",
        "---",
        "[UPDATES  -  TINDREL v1.0.0 (Build 49)]",
        "Check for Updates...",
        "Automatically Check for Updates (ticked)",
        "---",
        "[HELP]",
        "Keyboard Shortcuts",
        "Help & User Guide",
        "---",
        "About Tindrel",
    };
    // Whole-list equality also catches additions: without hooks or a known release, no standalone
    // or install item may appear.
    EXPECT_EQ (menuNow(), expected) << joined (menuNow());
}

TEST_F (SettingsMenu, StandaloneHooksAndKnownUpdatesAddTheirItems)
{
    // One row of the table: arrange changes the state, expectedInOrder must appear in that order
    // with gaps allowed, and absent lists exact lines that must not occur.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        Lines expectedInOrder;
        Lines absent;
    };
    // Rows run in this order on one editor and nothing is undone between them. The download row
    // announces no release itself: its "Install Update" line depends on the release announced by
    // the row before.
    const std::vector<Case> cases{
        { "standalone application",
          [this] { setStandaloneHooks(); },
          { "[AUDIO & ENGINE]", "Audio & MIDI Settings...", "Reset Audio Engine", "Panic / Silence All Voices", "---",
            "Relaunch Tindrel", "About Tindrel" },
          {} },
        { "update known",
          [this] { announceNewerRelease(); },
          { "Update Available: Tindrel v1.0.1 (Build 52) - Install...", "---", "[AUDIO & ENGINE]",
            "Install Update (v1.0.1 (Build 52))...", "Automatically Check for Updates (ticked)" },
          { "Check for Updates..." } },
        { "download running at 42.5 %",
          [this]
          {
              // A progress of 0.425 is 42.5 %, and the menu is expected to show 43%, so the figure
              // is rounded and not cut off.
              updates().downloadProgress = 0.425f;
              updates().downloadInProgress = true;
          },
          { "Downloading Update (43%) - Show Progress...", "---", "[AUDIO & ENGINE]", "Install Update (v1.0.1 (Build 52))..." },
          { "Update Available: Tindrel v1.0.1 (Build 52) - Install..." } },
        { "auto-check off, follow off",
          [this]
          {
              // Ends the download left by the previous row, then chooses 52 and 21, which switch
              // automatic checks and bank following from on to off.
              updates().downloadInProgress = false;
              editor->handleSettingsMenuResult (52);
              editor->handleSettingsMenuResult (21);
          },
          { "Auto-Follow A/B/C/D Banks", "Automatically Check for Updates" },
          { "Auto-Follow A/B/C/D Banks (ticked)", "Automatically Check for Updates (ticked)" } },
    };
    for (const auto& c : cases)
    {
        c.arrange();
        const auto lines = menuNow();
        EXPECT_TRUE (appearInOrder (lines, c.expectedInOrder)) << c.name << "\n" << joined (lines);
        // Absent lines are compared whole, so "(ticked)" counts: the unticked caption may be
        // present while the ticked one is forbidden.
        for (const auto& line : c.absent)
            EXPECT_EQ (std::find (lines.begin(), lines.end(), line), lines.end()) << c.name << ": " << line;
    }
    editor->handleSettingsMenuResult (52); // automatic checks back on for the next test
}

// Runs each command id through the handler and checks its effect. The order of rows matters: redo
// (19) needs the undo (18) before it, and the expected hook counts grow from row to row.
TEST_F (SettingsMenu, EachItemDoesWhatItSays)
{
    auto& about = editor->getAboutOverlay();
    auto& card = editor->getUpdateOverlay();
    auto& matrix = editor->getStepMatrix();
    auto& pill = widget<PresetPillButton>();
    setStandaloneHooks();

    struct Case
    {
        int id;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        { 30, [] {},
          [&]
          {
              EXPECT_TRUE (about.isVisible());
              EXPECT_EQ (about.mode, AboutModalOverlay::Mode::Shortcuts);
              EXPECT_EQ (about.doneButton.getButtonText(), "GOT IT");
              about.doneButton.triggerClick();
              runMessageLoop();
              EXPECT_FALSE (about.isVisible());
          } },
        { 41, [] {},
          [&]
          {
              EXPECT_TRUE (about.isVisible());
              EXPECT_EQ (about.mode, AboutModalOverlay::Mode::About);
              // The card is 480 x 410, so its corner lies at (1240 - 480) / 2 = 380 and (800 -
              // 410) / 2 = 195.
              EXPECT_EQ (about.cardBounds, juce::Rectangle<int> (380, 195, 480, 410)); // centred in 1240 x 800
              EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
              EXPECT_FALSE (about.isVisible());
          } },
        { 21, [] {},
          [&]
          {
              EXPECT_FALSE (matrix.followPlayingBank);
              EXPECT_FALSE (matrix.followButton.getToggleState());
              // Choosing the item a second time proves it is a toggle and leaves following
              // switched on for the remaining rows.
              editor->handleSettingsMenuResult (21);
              EXPECT_TRUE (matrix.followPlayingBank);
              EXPECT_TRUE (matrix.followButton.getToggleState());
          } },
        { 18, [&] { processor.mutateAll(); },
          [&]
          {
              EXPECT_TRUE (processor.canRedo());
              // Undo changes the session behind the controls, so the knob is compared with the
              // processor to show that the window was refreshed too.
              EXPECT_NEAR (knob ("MATERIAL").slider.getValue(), processor.getVoiceParams (0).material, 1e-3);
          } },
        { 19, [] {},
          [&]
          {
              // Redo consumes the single step that row 18 had undone, so undo becomes possible
              // again and redo does not.
              EXPECT_TRUE (processor.canUndo());
              EXPECT_FALSE (processor.canRedo());
              EXPECT_NEAR (knob ("MATERIAL").slider.getValue(), processor.getVoiceParams (0).material, 1e-3);
          } },
        { 28, [] {},
          [&]
          {
              // Over a factory preset the save asks for a name first.
              EXPECT_TRUE (pill.isQuickSaveOpen());
              // The name field opens already filled with the processor's suggestion.
              EXPECT_EQ (pill.nameEditor.getText(), processor.suggestNextMutationName());
              pill.nameEditor.onEscapeKey();
          } },
        { 29, [] {},
          [&]
          {
              EXPECT_TRUE (pill.isQuickSaveOpen());
              // Each save row dismisses the name field again, so that the next check of an open
              // field depends on its own command.
              pill.nameEditor.onEscapeKey();
          } },
        { 10, [] {},
          [&] {
              EXPECT_EQ (hookCalls, (std::array<int, 3>{ 1, 0, 0 }));
          } },
        { 11,
          [&]
          {
              // The audible block comes first. Without it the silence check below would also pass
              // on a voice that never sounded.
              processor.triggerAudition (0, 1.0f);
              EXPECT_GT (peakOfNextBlock(), 1e-3f);
          },
          [&]
          {
              EXPECT_EQ (hookCalls, (std::array<int, 3>{ 1, 1, 0 }));
              EXPECT_LT (peakOfNextBlock(), 1e-6f); // silenced as well
          } },
        { 12,
          [&]
          {
              processor.triggerAudition (1, 1.0f);
              EXPECT_GT (peakOfNextBlock(), 1e-3f);
          },
          [&] { EXPECT_LT (peakOfNextBlock(), 1e-6f); } },
        { 40, [] {},
          [&] {
              // All three counts are compared, so a command reaching the wrong hook fails as well
              // as one reaching none.
              EXPECT_EQ (hookCalls, (std::array<int, 3>{ 1, 1, 1 }));
          } },
        { 50, [&] { announceNewerRelease(); },
          [&]
          {
              // What is known is shown at once; nothing is asked of the service.
              EXPECT_TRUE (card.isVisible());
              EXPECT_EQ (card.state, TindrelUpdateOverlay::UpdateAvailable);
              EXPECT_TRUE (server.getRequests().empty());
              EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
              EXPECT_FALSE (card.isVisible());
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        c.arrange();
        editor->handleSettingsMenuResult (c.id);
        c.check();
    }
}

TEST_F (SettingsMenu, CheckForUpdatesAsksTheLocalServiceAndOffersTheRelease)
{
    // The reply has to be in place before the command runs, since the command itself starts the
    // request.
    server.setReply ("/v1/version", HttpTestReply::json (kNewerRelease));
    auto& card = editor->getUpdateOverlay();

    editor->handleSettingsMenuResult (51);
    EXPECT_TRUE (card.isVisible());
    // Examined before the message loop is pumped, while the card still waits for its answer.
    EXPECT_EQ (card.state, TindrelUpdateOverlay::Checking);
    EXPECT_EQ (card.getBounds(), editor->getLocalBounds());

    ASSERT_TRUE (pumpUntil ([&] { return card.state != TindrelUpdateOverlay::Checking; }, 10000));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::UpdateAvailable);
    EXPECT_EQ (card.getTitleText(), "Tindrel v1.0.1 (Build 52) Is Available");
    const auto requests = server.getRequests();
    // Exactly one request is expected. ASSERT stops the test here, so the index below never reads
    // an empty list.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].target, "/v1/version?product=tindrel");

    // The header and the menu learn of the release from the manager's change counter.
    EXPECT_TRUE (badgeShows ("UPDATE v1.0.1 (Build 52)"));
    // badgeShows has already pumped the loop until the header caught up, and the menu is built
    // anew here.
    EXPECT_TRUE (appearInOrder (
        menuNow(), { "Update Available: Tindrel v1.0.1 (Build 52) - Install...", "Install Update (v1.0.1 (Build 52))..." }));
    // Offering a release must not open anything on the desktop; the recording launcher would have
    // logged it.
    EXPECT_TRUE (launched.empty());
}
} // namespace
