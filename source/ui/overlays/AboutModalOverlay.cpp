/*
 * Draws and runs a modal card that shows either product details or a table of shortcuts, depending
 * on mode. Opening stores the mode first, because resized() takes the card size and button layout
 * from it and paint() picks the matching content. resized() leaves the centred card in cardBounds,
 * which both painting and the click-outside test read, so it has to be current before either runs.
 * The two closing buttons, Escape, Return and a click outside the card all end in close(). Web
 * addresses come from the update manager, which also opens them.
 */
#include "AboutModalOverlay.h"

#include "OverlayCardSurface.h"
#include "OverlayPresentation.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/PlatformKeyNames.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"
#include "update/UpdateUrlPolicy.h"

#include <array>
#include <cmath>

namespace Tindrel
{
namespace
{
    // Both pointers refer to string literals, so a row owns nothing and the whole table can be
    // constexpr.
    struct ShortcutRow
    {
        const char* key;
        const char* description;
    };

    // The size is written out: an extra row fails to compile, while a missing one leaves null
    // pointers at the end that the paint loop would still visit. Key names go through
    // Theme::withPlatformKeyNames when painted, so the table needs no per-platform variants.
    constexpr std::array<ShortcutRow, 11> kRows{ {
        { "SPACE", "Play / Stop transport" },
        { "A - ; KEYS", "Play voices 1-10 live (Shift: Accent | Option: Ghost)" },
        { "CMD + Z / Y", "Undo / Redo mutations and randomizations (Cmd+Shift+Z)" },
        { "CMD + S", "Save User Preset in place (Cmd+Shift+S: Save As New)" },
        { "SMART HEART", "Clicking Heart on a mutated preset snapshots & favorites it" },
        { "KNOB LFO", "Hover any knob & click top-left wave icon (or right-click)" },
        { "RIGHT-CLICK", "Lock any knob from randomization or start MIDI Learn" },
        { "MIDI MAP", "Click any control or pad to learn CC / Note; Right-click or Delete to unmap" },
        { "DRAG NODE", "Audition sound & morph Material (X) / Tension (Y) live" },
        { "CLICK STEP", "Cycle velocity (Off / Ghost / Normal / Accent) | R-Click: Ratchet" },
        { "DRAG EDGE", "Resize polyrhythmic step loop length per lane" },
    } };

    struct Figure
    {
        const char* value;
        const char* caption;
    };

    // paintAboutContent() divides the card width by a literal 3, so a change in the number of
    // figures needs that layout changed too.
    constexpr std::array<Figure, 3> kFigures{ {
        { "38", "PROCEDURAL MODELS" },
        { "A / B / C / D", "POLYRHYTHM BANKS" },
        { "4-SLOT", "MODULAR FX RACK" },
    } };

    // Built on the first call and kept until exit, so each paint gets a reference to the same
    // object instead of building the shadow list again.
    const OverlayCardStyle& cardStyle()
    {
        static const OverlayCardStyle style{ 16.0f,
                                             { { juce::Colour (0xe8000000), 22.0f, { 0.0f, 12.0f }, 0.0f },
                                               { juce::Colour (0x90000000), 4.0f, { 0.0f, 2.0f }, 0.0f } },
                                             juce::Colour (0xff15161a),
                                             1.1f };
        return style;
    }

    // Sizes are fixed pixels and do not follow the editor size. The shortcut height has to hold
    // the table: row 11 starts at 66 + 31 * 10 = 376 and ends at 398, above the buttons at 482 -
    // 52 = 430. A twelfth row would end at 429, leaving one pixel.
    juce::Point<int> cardSizeFor (AboutModalOverlay::Mode mode)
    {
        return mode == AboutModalOverlay::Mode::About ? juce::Point<int> (480, 410) : juce::Point<int> (550, 482);
    }

    // Leaves the hairline colour set on the graphics context, so callers must choose their own
    // colour before drawing anything else.
    void drawHairline (juce::Graphics& g, float y, float left, float right)
    {
        g.setColour (Theme::hairline.withAlpha (0.8f));
        g.drawLine (left, y, right, y, 1.0f);
    }
} // namespace

AboutModalOverlay::AboutModalOverlay (orvan::SoftwareUpdateManager& pageOpener) : pages (pageOpener)
{
    setWantsKeyboardFocus (true);

    closeButton = std::make_unique<Theme::HardwareIconButton> ("CloseModal", Theme::HardwareIconButton::IconKind::Close);
    closeButton->onClick = [this] { close(); };

    // The caption is worked out once, here. A site address that yields no host name falls back to
    // a generic word, so the button is not left blank.
    const auto siteHost = orvan::UpdateUrlPolicy::getHostName (pages.getSettings().siteUrl);
    webSiteButton.setButtonText (siteHost.isEmpty() ? juce::String ("WEBSITE") : siteHost.toUpperCase());
    // The address is looked up at the click, not captured, so the page opened follows the settings
    // held at that moment.
    webSiteButton.onClick = [this] { pages.openInBrowser (pages.getSettings().siteUrl); };
    helpButton.onClick = [this] { pages.openInBrowser (pages.getSettings().helpPageUrl); };
    // A TextButton does not toggle on click by default, so this state stays on for the life of the
    // card.
    doneButton.setToggleState (true, juce::dontSendNotification); // drawn lit
    doneButton.onClick = [this] { close(); };

    // The casts give the braced list a single element type; without them the mix of button classes
    // would not compile. closeButton must already exist at this point because it is dereferenced.
    for (juce::Button* button : { static_cast<juce::Button*> (closeButton.get()), static_cast<juce::Button*> (&webSiteButton),
                                  static_cast<juce::Button*> (&helpButton), static_cast<juce::Button*> (&doneButton) })
    {
        // Buttons that took the focus on a click would receive the key presses first, while
        // keyPressed() on the overlay is what handles Escape and Return.
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    setVisible (false);
}

AboutModalOverlay::~AboutModalOverlay() = default;

void AboutModalOverlay::openAbout()
{
    open (Mode::About);
}

void AboutModalOverlay::openShortcuts()
{
    open (Mode::Shortcuts);
}

// The mode must be stored before presentOverlay(), since layout and painting both branch on it.
// The help button serves both faces; the website button belongs to the about card alone.
void AboutModalOverlay::open (Mode newMode)
{
    mode = newMode;
    webSiteButton.setVisible (mode == Mode::About);
    helpButton.setVisible (true);
    doneButton.setButtonText (mode == Mode::About ? "CLOSE" : "GOT IT");
    presentOverlay (*this);
}

void AboutModalOverlay::close()
{
    dismissOverlay (*this, onClose);
}

void AboutModalOverlay::resized()
{
    const auto area = getLocalBounds();
    const auto size = cardSizeFor (mode);
    // In a 1000 x 700 overlay the about card lands at x = (1000 - 480) / 2 = 260 and y = (700 -
    // 410) / 2 = 145. An overlay smaller than the card gives a negative offset, so the card
    // overhangs on both sides.
    cardBounds = { area.getX() + (area.getWidth() - size.x) / 2, area.getY() + (area.getHeight() - size.y) / 2, size.x, size.y };

    const auto x = cardBounds.getX();
    const auto y = cardBounds.getY();
    const auto w = cardBounds.getWidth();
    const auto h = cardBounds.getHeight();
    closeButton->setBounds (x + w - 36, y + 14, 24, 24);

    if (mode == Mode::About)
    {
        // The 68 is two 26 px margins plus two 8 px gaps. At width 480 each button gets 412 / 3 =
        // 137 px, and the three start at 26, 171 and 316 from the card's left edge.
        const auto buttonWidth = (w - 68) / 3;
        const auto top = y + h - 78;
        webSiteButton.setBounds (x + 26, top, buttonWidth, 30);
        helpButton.setBounds (x + 26 + buttonWidth + 8, top, buttonWidth, 30);
        doneButton.setBounds (x + 26 + 2 * (buttonWidth + 8), top, buttonWidth, 30);
        return;
    }

    // The website button gets no bounds here because open() hides it in this mode. With a 550 x
    // 482 card the limits below do not bite: the buttons are 130 and 108 px wide and 32 px high.
    const auto top = y + h - 52;
    const auto height = juce::jmin (32, h - 40);
    const auto helpWidth = juce::jmin (w - 48, 130);
    helpButton.setBounds (x + 24, top, helpWidth, height);
    const auto doneWidth = juce::jmin (w - 48 - helpWidth, 108);
    doneButton.setBounds (x + w - 24 - doneWidth, top, doneWidth, height);
}

// Presses on a button go to that button, so only the backdrop and bare card areas arrive here, and
// bare card is ignored.
void AboutModalOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (!cardBounds.contains (event.getPosition()))
        close();
}

// Only the key code is compared, so modifiers held with Escape or Return make no difference. Other
// keys return false and can travel on to the parent.
bool AboutModalOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (code != juce::KeyPress::escapeKey && code != juce::KeyPress::returnKey)
        return false;
    close();
    return true;
}

void AboutModalOverlay::paint (juce::Graphics& g)
{
    // The dimming covers the whole overlay and must come before the card, which would otherwise be
    // dimmed too.
    g.fillAll (juce::Colour (0xbe08080c));

    const auto card = cardBounds.toFloat();
    paintOverlayCard (g, card, cardStyle());

    if (mode == Mode::About)
        paintAboutContent (g, card);
    else
        paintShortcutsContent (g, card);
}

void AboutModalOverlay::paintAboutContent (juce::Graphics& g, juce::Rectangle<float> card) const
{
    const auto X = card.getX();
    const auto Y = card.getY();
    const auto W = card.getWidth();
    const auto H = card.getHeight();
    const auto cx = X + W / 2.0f;

    // The second point only sets the radius, 185 - 74 = 111 px. Sideways the glow has faded out
    // well within the ellipse's 150 px half-width.
    g.setGradientFill (juce::ColourGradient (Theme::accentSapphire.withAlpha (0.14f), cx, Y + 74.0f,
                                             juce::Colours::transparentBlack, cx, Y + 185.0f, true));
    g.fillEllipse (cx - 150.0f, Y - 10.0f, 300.0f, 180.0f);

    Theme::drawTindrelLogoLockup (g, cx - 66.758621f, Y + 68.0f, 40.0f);

    const juce::Rectangle<float> pill (cx - 126.0f, Y + 106.0f, 252.0f, 22.0f);
    g.setColour (Theme::accentSapphire.withAlpha (0.16f));
    g.fillRoundedRectangle (pill, 11.0f);
    g.setColour (Theme::accentGlacier.withAlpha (0.38f));
    g.drawRoundedRectangle (pill, 11.0f, 0.85f);
    g.setFont (Theme::makeFont (9.5f, true).withExtraKerningFactor (0.06f));
    g.setColour (Theme::accentGlacier);
    g.drawText ("VERSION 1.0.0   |   ZERO-SAMPLE ENGINE", pill, juce::Justification::centred);

    g.setFont (Theme::makeFont (12.2f, false));
    g.setColour (Theme::textRow.withAlpha (0.92f));
    g.drawFittedText ("100% procedural frequency, foley, and experimental percussion\n"
                      "instrument built to spark unconventional rhythmic worlds.",
                      juce::Rectangle<float> (X + 34.0f, Y + 144.0f, W - 68.0f, 42.0f).toNearestInt(),
                      juce::Justification::centred, 3);

    // The 72 is two 26 px margins plus two 10 px gaps, so a 480 px card gives wells of 408 / 3 =
    // 136 px starting at 26, 172 and 318.
    const auto wellWidth = (W - 72.0f) / 3.0f;
    for (size_t i = 0; i < kFigures.size(); ++i)
    {
        const auto wellX = X + 26.0f + (float)i * (wellWidth + 10.0f);
        Theme::drawRecessedWell (g, { wellX, Y + 204.0f, wellWidth, 62.0f }, 9.0f, false, Theme::accentGlacier);
        g.setFont (Theme::makeFont (15.0f, true));
        g.setColour (Theme::textPrimary);
        g.drawText (kFigures[i].value, juce::Rectangle<float> (wellX, Y + 215.0f, wellWidth, 20.0f),
                    juce::Justification::centred);
        g.setFont (Theme::makeFont (8.4f, true).withExtraKerningFactor (0.05f));
        g.setColour (Theme::textMuted);
        g.drawText (kFigures[i].caption, juce::Rectangle<float> (wellX, Y + 242.0f, wellWidth, 14.0f),
                    juce::Justification::centred);
    }

    drawHairline (g, Y + H - 36.0f, X + 26.0f, X + W - 26.0f);

    g.setColour (Theme::textMuted);
    const juce::Point<float> emblem (cx - 129.5f, Y + H - 18.0f);
    constexpr float offset = 4.3792f;
    constexpr float radius = 3.91f;
    // Four rings sit left, right, above and below the centre. Neighbouring centres are about 6.2
    // px apart, less than two radii (7.82), so the rings interlock.
    for (const auto& centre : { emblem.translated (-offset, 0.0f), emblem.translated (offset, 0.0f),
                                emblem.translated (0.0f, -offset), emblem.translated (0.0f, offset) })
        g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 1.3294f);

    g.setFont (Theme::makeFont (9.5f, true).withExtraKerningFactor (0.08f));
    // Fitted on one line, so a wider system font squeezes the footer instead of cutting it.
    g.drawFittedText ("ORVAN AUDIO   |   CREATIVE TOOLS FOR MUSICAL WORLDS", (int)std::trunc (cx - 116.0f),
                      (int)std::trunc (Y + H - 26.0f), 270, 16, juce::Justification::centredLeft, 1, 0.7f);
}

void AboutModalOverlay::paintShortcutsContent (juce::Graphics& g, juce::Rectangle<float> card) const
{
    const auto X = card.getX();
    const auto Y = card.getY();
    const auto W = card.getWidth();

    Theme::drawTindrelLogoLockup (g, X + 24.0f, Y + 30.0f, 20.0f);

    g.setFont (Theme::makeFont (11.5f, true).withExtraKerningFactor (0.06f));
    g.setColour (Theme::textMuted);
    g.drawText ("KEYBOARD & WORKFLOW SHORTCUTS", (int)std::trunc (X + 104.0f), (int)std::trunc (Y + 20.0f), 280, 20,
                juce::Justification::centredLeft);

    drawHairline (g, Y + 52.0f, X + 20.0f, X + W - 20.0f);

    // Rows are 31 px apart with 22 px wells, which leaves 9 px between them.
    for (size_t row = 0; row < kRows.size(); ++row)
    {
        const auto y = Y + 66.0f + 31.0f * (float)row;
        const juce::Rectangle<float> keyWell (X + 24.0f, y, 108.0f, 22.0f);
        Theme::drawRecessedWell (g, keyWell, 5.5f, false, Theme::accentGlacier);
        g.setFont (Theme::makeFont (9.0f, true));
        g.setColour (Theme::accentGlacier);
        g.drawText (Theme::withPlatformKeyNames (kRows[row].key), keyWell, juce::Justification::centred);

        g.setFont (Theme::makeFont (11.5f, false));
        g.setColour (Theme::textRow);
        // The text starts at 146 and is W - 168 = 382 px wide, ending 22 px before the card's
        // right edge. drawText() shortens a longer description with an ellipsis.
        g.drawText (Theme::withPlatformKeyNames (kRows[row].description), (int)std::trunc (X + 146.0f), (int)std::trunc (y),
                    (int)W - 168, 22, juce::Justification::centredLeft);
    }
}
} // namespace Tindrel
