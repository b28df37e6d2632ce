/*
 * Drives the about card through key presses, mouse events and button clicks, and checks its
 * visibility, layout, captions and link targets. The fixture joins the card to an update manager
 * whose launcher only writes to a list, so a link click can be checked without a browser. Button
 * clicks are posted messages, which clickButton pumps before the test looks at the outcome.
 */
#include "support/OverlayTestSupport.h"
#include "support/UpdateTestSupport.h"
#include "ui/overlays/AboutModalOverlay.h"
#include "ui/theme/TindrelLookAndFeel.h"

#include <gtest/gtest.h>

using Tindrel::AboutModalOverlay;
using namespace TindrelTest;

namespace
{
class AboutCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        card.setSize (1240, 780);
        card.onClose = [this] { ++closes; };
    }

    // Declaration order matters: the launcher inside pages keeps a reference to this list, and the
    // card is built on pages, so each must outlive what follows it.
    std::vector<juce::String> launched;
    orvan::SoftwareUpdateManager pages{ localUpdateSettings (nullptr), std::make_unique<RecordingLauncher> (launched) };
    AboutModalOverlay card{ pages };
    int closes = 0;
};

TEST_F (AboutCard, EscapeReturnCloseButtonsAndOutsideClicksAllCloseAndReport)
{
    const std::vector<std::function<void()>> closers{
        [this] { EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); },
        [this] { EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); },
        [this] { clickButton (*card.closeButton); },
        [this] { clickButton (card.doneButton); },
        [this] {
            // Well outside the card, whose left edge is at x = 345 or 380 in this window.
            card.mouseDown (mouseEventAt (card, { 3.0f, 3.0f }));
        },
    };
    for (size_t i = 0; i < closers.size(); ++i)
    {
        // Even entries close the about mode and odd ones the shortcuts mode, so both get
        // exercised.
        i % 2 == 0 ? card.openAbout() : card.openShortcuts();
        ASSERT_TRUE (card.isVisible());
        closers[i]();
        EXPECT_FALSE (card.isVisible()) << i;
        // An exact count catches a closer that reports twice as well as one that stays silent.
        EXPECT_EQ (closes, (int)i + 1);
    }

    card.openAbout();
    EXPECT_FALSE (card.keyPressed (juce::KeyPress ('a')));
    card.mouseDown (mouseEventAt (card, card.cardBounds.getCentre().toFloat()));
    EXPECT_TRUE (card.isVisible());
}

TEST_F (AboutCard, ModesSwitchTheCardSizeButtonsAndCaptions)
{
    card.openAbout();
    // Centred in 1240 x 780: (1240 - 480) / 2 = 380 and (780 - 410) / 2 = 185.
    EXPECT_EQ (card.cardBounds, juce::Rectangle<int> (380, 185, 480, 410));
    EXPECT_TRUE (card.webSiteButton.isVisible());
    EXPECT_EQ (card.doneButton.getButtonText(), "CLOSE");
    EXPECT_TRUE (card.doneButton.getToggleState());
    // Three equal buttons with 8 pixel gaps: 406 + 137 + 8 = 551, and 551 + 137 + 8 = 696.
    EXPECT_EQ (card.webSiteButton.getBounds(), juce::Rectangle<int> (406, 517, 137, 30));
    EXPECT_EQ (card.helpButton.getBounds(), juce::Rectangle<int> (551, 517, 137, 30));
    EXPECT_EQ (card.doneButton.getBounds(), juce::Rectangle<int> (696, 517, 137, 30));
    EXPECT_EQ (card.closeButton->getBounds(), juce::Rectangle<int> (824, 199, 24, 24));

    card.openShortcuts();
    EXPECT_EQ (card.cardBounds, juce::Rectangle<int> (345, 149, 550, 482));
    EXPECT_FALSE (card.webSiteButton.isVisible());
    EXPECT_EQ (card.doneButton.getButtonText(), "GOT IT");
    EXPECT_EQ (card.helpButton.getBounds(), juce::Rectangle<int> (369, 579, 130, 32));
    EXPECT_EQ (card.doneButton.getBounds(), juce::Rectangle<int> (763, 579, 108, 32));

    card.openAbout();
    EXPECT_TRUE (card.webSiteButton.isVisible());
}

TEST_F (AboutCard, ASmallWindowCentresTheCardOverflowingEvenly)
{
    card.setSize (300, 200);
    card.openAbout();
    // The same centring goes negative instead of clamping: (300 - 480) / 2 = -90 and (200 - 410) /
    // 2 = -105.
    EXPECT_EQ (card.cardBounds, juce::Rectangle<int> (-90, -105, 480, 410));
}

TEST_F (AboutCard, WithoutConfiguredPagesTheLinkButtonsOpenNothing)
{
    card.openAbout();
    EXPECT_EQ (card.webSiteButton.getButtonText(), "WEBSITE");
    clickButton (card.webSiteButton);
    clickButton (card.helpButton);
    EXPECT_TRUE (launched.empty());
    EXPECT_TRUE (card.isVisible());
}

TEST (AboutCardPages, TheSiteButtonShowsAndOpensTheConfiguredSite)
{
    auto settings = localUpdateSettings (nullptr);
    settings.siteUrl = "https://www.example.org/tindrel";
    settings.helpPageUrl = "https://www.example.org/tindrel/help";
    std::vector<juce::String> launched;
    orvan::SoftwareUpdateManager pages{ settings, std::make_unique<RecordingLauncher> (launched) };
    AboutModalOverlay card{ pages };

    // The caption is the host name alone, in capitals, without scheme or path.
    EXPECT_EQ (card.webSiteButton.getButtonText(), "WWW.EXAMPLE.ORG");
    clickButton (card.webSiteButton);
    clickButton (card.helpButton);
    EXPECT_EQ (launched, (std::vector<juce::String>{ "url " + settings.siteUrl, "url " + settings.helpPageUrl }));
}

TEST_F (AboutCard, PaintsBothModesAndRendersScreenshots)
{
    Tindrel::Theme::TindrelLookAndFeel lookAndFeel;
    card.setLookAndFeel (&lookAndFeel);
    card.openShortcuts();
    // The tiny and narrow sizes only have to paint without failing; the last size is the one that
    // gets saved.
    auto image = paintAtSizes (card, { { 0, 0 }, { 100, 700 }, { 600, 520 } });
    saveScreenshotIfAsked (image, "tindrel_shortcuts_card.png");
    card.openAbout();
    image = paintAtSizes (card, { { 9, 9 }, { 520, 440 } });
    saveScreenshotIfAsked (image, "tindrel_about_card.png");
    // The look and feel is local to this test while the card belongs to the fixture and dies
    // later, so the card must let go of it first.
    card.setLookAndFeel (nullptr);
}
} // namespace
