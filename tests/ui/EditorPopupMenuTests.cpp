#include "EditorTestSupport.h"

#include "support/DesktopWindowSupport.h"
#include "support/ScreenshotSupport.h"
#include "ui/panels/FxRackPanelComponent.h"
#include "ui/panels/FxSlotCard.h"
#include "ui/panels/StepMatrixComponent.h"

using namespace EditorTesting;
using namespace TindrelTest;

namespace
{
constexpr unsigned long escapeKey = 0xff1b; // XK_Escape
constexpr int menuBorder = 12;              // TindrelLookAndFeel::getPopupMenuBorderSize

// The editor inside a host's window on the test's X server, driven by the server's
// own pointer and keys, so menus, modal state and focus behave as a user meets them.
struct EditorOnDesktop : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        if (!canFakeInput())
            GTEST_SKIP() << "the X server offers no test input";
        hostWindow.setSize (editor->getWidth(), editor->getHeight());
        hostWindow.addAndMakeVisible (*editor);
        showOnDesktop (hostWindow);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop();
        EditorFixture::TearDown();
    }

    // The open menu windows, oldest first (JUCE names each window "menu").
    std::vector<juce::Component*> openMenus() const
    {
        std::vector<juce::Component*> menus;
        for (auto* child : editor->getChildren())
            if (child->getName() == "menu" && child->isVisible())
                menus.push_back (child);
        return menus;
    }

    bool waitForMenus (size_t count) const
    {
        return pumpUntil ([&] { return openMenus().size() == count; }, 1500);
    }

    static juce::Component* itemOf (juce::Component& menu, const juce::String& text)
    {
        for (auto* item : menu.getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
        return nullptr;
    }

    // Moves the pointer from one component's centre to another's in short steps, as a hand does.
    void glide (juce::Component& from, juce::Component& to)
    {
        const auto a = hostWindow.getLocalPoint (&from, from.getLocalBounds().getCentre());
        const auto b = hostWindow.getLocalPoint (&to, to.getLocalBounds().getCentre());
        const int steps = juce::jmax (1, juce::roundToInt (a.getDistanceFrom (b) / 40.0f));
        for (int i = 1; i <= steps; ++i)
            movePointerTo (hostWindow, a + (b - a) * i / steps);
    }

    juce::Component hostWindow;
};

juce::String modelOf (const VoiceParams& voice)
{
    return getModelName (voice.role, voice.model);
}

// Each pick goes through the real "+ ADD SOUND" menu: hover the role, move into its
// submenu, click the model. The submenu hangs level with its row on the side with
// room, and the click adds exactly that sound, once, and closes every menu.
TEST_F (EditorOnDesktop, AddSoundSubmenusHangBesideTheirRowAndAddExactlyThePickedSound)
{
    struct Pick
    {
        const char* role;
        const char* model;
    };
    const std::vector<Pick> picks{ { "FRICTION", "Wire Scrape" }, { "MASS", "Chest Thump" }, { "SNAP", "Ice Crack" } };

    auto& addSound = editor->getStepMatrix().addSoundButton;
    std::vector<juce::String> expected;
    for (int v = 0; v < processor.getActiveVoiceCount(); ++v)
        expected.push_back (modelOf (processor.getVoiceParams (v)));

    for (const auto& pick : picks)
    {
        SCOPED_TRACE (pick.model);
        clickCentreOf (addSound);
        ASSERT_TRUE (waitForMenus (1));
        auto* menu = openMenus()[0];
        auto* role = itemOf (*menu, pick.role);
        ASSERT_NE (role, nullptr);
        glide (addSound, *role);
        ASSERT_TRUE (waitForMenus (2));
        auto* submenu = openMenus()[1];
        auto* model = itemOf (*submenu, pick.model);
        ASSERT_NE (model, nullptr);

        // "+ ADD SOUND" sits at the right edge, so its submenus open to the left, bodies side by side.
        const auto firstItem = submenu->getChildren().getFirst()->getScreenBounds();
        EXPECT_EQ (firstItem.getY(), role->getScreenY());
        EXPECT_EQ (submenu->getRight(), menu->getX() + menuBorder);

        glide (*role, *model);
        clickCentreOf (*model);
        expected.push_back (pick.model);
        EXPECT_TRUE (waitForMenus (0));

        std::vector<juce::String> voices;
        for (int v = 0; v < processor.getActiveVoiceCount(); ++v)
            voices.push_back (modelOf (processor.getVoiceParams (v)));
        EXPECT_EQ (voices, expected);
    }
}

TEST_F (EditorOnDesktop, EffectSlotSubmenusOpenToTheRightWhereThereIsRoom)
{
    clickCentreOf (textButton ("MASTER & FX"));
    auto* card = findChild<FxRackPanelComponent::FxSlotCard> (*editor);
    ASSERT_NE (card, nullptr);
    clickCentreOf (card->nameButton);
    ASSERT_TRUE (waitForMenus (1));
    auto* menu = openMenus()[0];
    auto* category = itemOf (*menu, "Rhythmic");
    ASSERT_NE (category, nullptr);
    glide (card->nameButton, *category);
    ASSERT_TRUE (waitForMenus (2));
    auto* submenu = openMenus()[1];
    EXPECT_EQ (submenu->getX(), menu->getRight() - menuBorder);
    EXPECT_EQ (submenu->getChildren().getFirst()->getScreenY(), category->getScreenY());
}

// The largest difference of one colour channel; the faint edge of a menu's shadow stays below 4.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max (
        { std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// Every menu shows only its rounded body: outside it, the corners show the editor.
TEST_F (EditorOnDesktop, MenusAreSeeThroughOutsideTheirRoundedBody)
{
    struct Opener
    {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Opener> openers{
        { "add sound", [&] { clickCentreOf (editor->getStepMatrix().addSoundButton); } },
        { "settings", [&] { clickCentreOf (namedButton ("Audio")); } },
        { "knob", [&] { clickCentreOf (knob ("MATERIAL"), 3); } },
        { "effect slot",
          [&]
          {
              clickCentreOf (textButton ("MASTER & FX"));
              clickCentreOf (findChild<FxRackPanelComponent::FxSlotCard> (*editor)->nameButton);
          } },
    };
    for (const auto& opener : openers)
    {
        SCOPED_TRACE (opener.name);
        opener.open();
        ASSERT_TRUE (waitForMenus (1));
        auto* menu = openMenus()[0];
        const auto area = menu->getBounds();
        const auto shown = editor->createComponentSnapshot (area);
        menu->setVisible (false);
        const auto behind = editor->createComponentSnapshot (area);
        menu->setVisible (true);
        saveScreenshotIfAsked (shown, juce::String ("menu-") + opener.name + ".png");

        // JUCE's square frame would mark the outermost pixels, its opaque window the rest.
        const auto right = area.getWidth() - 1;
        const auto bottom = area.getHeight() - 1;
        for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (2, 2), juce::Point<int> (right, 0),
                                   juce::Point<int> (0, bottom), juce::Point<int> (right - 2, bottom - 2) })
            EXPECT_LE (channelDistance (shown.getPixelAt (corner.x, corner.y), behind.getPixelAt (corner.x, corner.y)), 3)
                << corner.toString();

        typeKey (escapeKey);
        EXPECT_TRUE (waitForMenus (0));
        clickCentreOf (textButton ("KIT & GROOVE"));
    }
}

juce::FileChooserDialogBox* openSaveDialog()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
            return box;
    return nullptr;
}

// Waits for the save dialog to take the keyboard, as a user's first key press would, then cancels it with Escape.
bool cancelSaveDialogOnceItHasTheKeys()
{
    const auto dialogHasTheKeys = []
    {
        auto* dialog = openSaveDialog();
        return dialog != nullptr && dialog->hasKeyboardFocus (true);
    };
    if (!pumpUntil (dialogHasTheKeys, 3000))
        return false;
    typeKey (escapeKey);
    return pumpUntil ([] { return openSaveDialog() == nullptr; }, 3000);
}

// After the save dialog closes the popover has the keyboard again: Escape closes it.
TEST_F (EditorOnDesktop, ExportPopoverTakesTheKeysBackWhenItsSaveDialogCloses)
{
    auto& popover = editor->getExportPopover();
    clickCentreOf (textButton ("EXPORT"));
    ASSERT_TRUE (pumpUntil ([&] { return popover.isVisible(); }, 1000));
    clickCentreOf (popover.wavSaveButton);
    ASSERT_TRUE (cancelSaveDialogOnceItHasTheKeys());
    EXPECT_TRUE (popover.isVisible());

    typeKey (escapeKey);
    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
}

// After a take's save dialog closes the editor has the keyboard again, for its shortcuts.
TEST_F (EditorOnDesktop, TheEditorTakesTheKeysBackWhenATakesSaveDialogCloses)
{
    editor->toggleRecordWithSaveDialog();
    runBlocks (8);
    editor->toggleRecordWithSaveDialog();
    ASSERT_TRUE (cancelSaveDialogOnceItHasTheKeys());
    EXPECT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (true); }, 1000));
}
} // namespace
