#include "UpdateOverlay.h"

#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"
#include "update/UpdateUrlPolicy.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    constexpr float kCardHeight = 198.0f;

    juce::String apiHostName (const orvan::SoftwareUpdateManager& manager)
    {
        const auto host = orvan::UpdateUrlPolicy::getHostName (manager.getSettings().apiBaseUrl);
        return host.isEmpty() ? juce::String ("the update server") : host;
    }

    juce::String siteButtonLabel (const orvan::SoftwareUpdateManager& manager)
    {
        const auto host = orvan::UpdateUrlPolicy::getHostName (manager.getSettings().siteUrl);
        return "OPEN " + (host.isEmpty() ? juce::String ("WEBSITE") : host.toUpperCase());
    }

    juce::String megabytes (juce::int64 bytes)
    {
        return juce::String ((double)bytes / 1048576.0, 1) + " MB";
    }

    struct TitleStyle
    {
        float size;
        float top;
    };

    TitleStyle titleStyleFor (juce::int32 state)
    {
        switch (state)
        {
            case TindrelUpdateOverlay::UpToDate:
                return { 14.5f, 54.0f };
            case TindrelUpdateOverlay::Downloading:
                return { 14.2f, 52.0f };
            case TindrelUpdateOverlay::Error:
                return { 14.2f, 50.0f };
            case TindrelUpdateOverlay::UpdateAvailable:
            case TindrelUpdateOverlay::InstallerLaunched:
                return { 14.5f, 50.0f };
            default:
                return { 14.5f, 52.0f };
        }
    }

    void drawTextLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> card, float top, float height,
                       juce::Justification justification)
    {
        g.drawText (text, juce::Rectangle<float> (card.getX() + 24.0f, card.getY() + top, card.getWidth() - 48.0f, height),
                    justification);
    }
} // namespace

TindrelUpdateOverlay::TindrelUpdateOverlay (orvan::SoftwareUpdateManager& managerToUse, bool runsAsStandalone)
    : manager (managerToUse), isStandalone (runsAsStandalone)
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    setVisible (false);
}

TindrelUpdateOverlay::~TindrelUpdateOverlay()
{
    stopTimer();
}

void TindrelUpdateOverlay::showCard()
{
    manager.loadUpdateStateFromDisk();
    setVisible (true);
    toFront (false);
    grabKeyboardFocus();
    startTimerHz (30);
}

void TindrelUpdateOverlay::closeCard()
{
    stopTimer();
    setVisible (false);
}

void TindrelUpdateOverlay::openAndCheck()
{
    showCard();
    if (manager.downloadInProgress.load())
    {
        showRunningDownload();
        repaint();
        return;
    }

    state = Checking;
    message.clear();
    repaint();

    const auto generation = ++checkGeneration;
    manager.checkForUpdatesNowAsync (
        [safeThis = juce::Component::SafePointer<TindrelUpdateOverlay> (this), generation] (auto result)
        {
            if (safeThis != nullptr && safeThis->checkGeneration == generation)
                safeThis->applyCheckResult (result);
        });
}

void TindrelUpdateOverlay::applyCheckResult (const orvan::SoftwareUpdateManager::UpdateCheckResult& result)
{
    // Only the shown state changes: a card closed while checking stays closed.
    if (result.ok)
        state = result.updateAvailable ? UpdateAvailable : UpToDate;
    else if (manager.updateAvailable.load())
        state = UpdateAvailable; // a known update stays offered
    else
    {
        message = result.errorMessage;
        state = Error;
    }
    repaint();
}

void TindrelUpdateOverlay::openInstallPrompt()
{
    showCard();
    if (manager.downloadInProgress.load())
        showRunningDownload();
    else if (manager.updateAvailable.load())
        state = UpdateAvailable;
    else
        openAndCheck();
    repaint();
}

void TindrelUpdateOverlay::beginDirectDownload()
{
    ++checkGeneration; // a check still running must not replace the download on the card
    state = Downloading;
    message.clear();
    repaint();
    manager.startInstallerDownloadAsync (makeDownloadResultHandler());
}

void TindrelUpdateOverlay::showRunningDownload()
{
    state = Downloading;
    // The card that started the download may have closed with its window.
    manager.redirectInstallerDownload (makeDownloadResultHandler());
}

std::function<void (orvan::SoftwareUpdateManager::InstallerDownloadResult)> TindrelUpdateOverlay::makeDownloadResultHandler()
{
    return [safeThis = juce::Component::SafePointer<TindrelUpdateOverlay> (this)] (auto result)
    {
        if (safeThis != nullptr)
            safeThis->applyDownloadResult (result);
    };
}

void TindrelUpdateOverlay::applyDownloadResult (const orvan::SoftwareUpdateManager::InstallerDownloadResult& result)
{
    if (result.cancelled)
    {
        closeCard();
        return;
    }

    if (result.ok && result.installerFile.existsAsFile())
    {
        installerFile = result.installerFile;
        if (manager.openInstaller (installerFile))
            state = InstallerLaunched;
        else
        {
            // Never claim a launch that did not happen.
            message = "The downloaded installer could not be opened. Use SHOW FILE or download it in your browser.";
            state = Error;
        }
    }
    else
    {
        message = result.errorMessage;
        state = Error;
    }

    // The card comes back even when it was sent to the background.
    setVisible (true);
    toFront (false);
    startTimerHz (30);
    repaint();
}

void TindrelUpdateOverlay::handleButtonClick (int slot)
{
    if (!isButtonLive (slot))
        return;

    switch (state)
    {
        case UpdateAvailable:
            if (slot == 0)
                beginDirectDownload();
            else
            {
                if (slot == 1)
                    manager.openInBrowser (manager.getUpdateDownloadUrl());
                closeCard();
            }
            break;
        case Downloading:
            if (slot == 2)
                manager.cancelInstallerDownload();
            closeCard();
            break;
        case InstallerLaunched:
            if (slot == 1)
                manager.revealInstaller (installerFile);
            else if (slot == 0 && isStandalone)
            {
                if (auto* application = juce::JUCEApplicationBase::getInstance())
                    application->systemRequestedQuit();
            }
            else
                closeCard();
            break;
        case Error:
            if (slot == 0)
                openAndCheck();
            else
            {
                if (slot == 1)
                    manager.openInBrowser (manager.getUpdateDownloadUrl());
                closeCard();
            }
            break;
        default:
            closeCard(); // Checking's CLOSE leaves the check running; UpToDate's DONE
            break;
    }
}

juce::Rectangle<float> TindrelUpdateOverlay::getCardBounds() const
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const auto cardWidth = juce::jmax (0.0f, juce::jmin (width - 40.0f, 462.0f));
    return { (width - cardWidth) / 2.0f, (height - kCardHeight) / 2.0f, cardWidth, kCardHeight };
}

juce::Rectangle<float> TindrelUpdateOverlay::getButtonBounds (int slot) const
{
    const auto card = getCardBounds();
    const auto buttonWidth = juce::jmax (0.0f, (card.getWidth() - 48.0f - 20.0f) / 3.0f);
    return { card.getX() + 24.0f + (float)slot * (buttonWidth + 10.0f), card.getY() + 152.0f, buttonWidth, 30.0f };
}

std::array<juce::String, 3> TindrelUpdateOverlay::getButtonLabels() const
{
    switch (state)
    {
        case Checking:
            return { juce::String(), juce::String(), "CLOSE" };
        case UpToDate:
            return { "DONE", juce::String(), juce::String() };
        case UpdateAvailable:
            return { "DOWNLOAD & INSTALL", "OPEN IN BROWSER", "LATER" };
        case Downloading:
            return { juce::String(), "BACKGROUND", "CANCEL" };
        case InstallerLaunched:
            if (isStandalone)
                return { "QUIT TINDREL", "SHOW FILE", "CLOSE" };
            return { "DONE", "SHOW FILE", juce::String() };
        case Error:
            return { "RETRY", siteButtonLabel (manager), "CLOSE" };
        default:
            return {};
    }
}

bool TindrelUpdateOverlay::isButtonLive (int slot) const
{
    return slot >= 0 && slot < 3 && getButtonLabels()[(size_t)slot].isNotEmpty();
}

juce::String TindrelUpdateOverlay::getTitleText() const
{
    const auto latest = manager.getLatestVersionDisplayLabel();
    switch (state)
    {
        case Checking:
            return "Checking for Updates...";
        case UpToDate:
            return "Tindrel Is Up to Date";
        case UpdateAvailable:
            return "Tindrel " + latest + " Is Available";
        case Downloading:
            return "Downloading Tindrel " + latest + "...";
        case InstallerLaunched:
            return "Installer Launched";
        case Error:
            return "Update Check Unavailable";
        default:
            return {};
    }
}

juce::String TindrelUpdateOverlay::getBodyText() const
{
    switch (state)
    {
        case Checking:
            return "Contacting " + apiHostName (manager) + " for the latest Tindrel release manifest.";
        case UpToDate:
            return "You are running the latest release (" + orvan::SoftwareUpdateManager::getInstalledVersionLabel() + ").";
        case UpdateAvailable:
        {
            const auto notes = manager.getLatestReleaseNotes();
            return notes.isNotEmpty()
                       ? notes
                       : juce::String ("Includes the latest procedural percussion models, presets, and stability improvements.");
        }
        case Downloading:
            return formatProgressLine (manager.downloadProgress.load(), manager.downloadedBytes.load(),
                                       manager.downloadTotalBytes.load());
        case InstallerLaunched:
            return isStandalone ? "The Tindrel Installer is now open. Quit Tindrel before finishing installation so the "
                                  "updated app can replace this version cleanly."
                                : "The Tindrel Installer is now open. Once installation finishes, restart your DAW to load "
                                  "the updated plugin.";
        case Error:
            return message.isNotEmpty() ? message : "Unable to connect to " + apiHostName (manager) + ".";
        default:
            return {};
    }
}

juce::String TindrelUpdateOverlay::formatProgressLine (float progress, juce::int64 downloadedBytes, juce::int64 totalBytes)
{
    const auto safeProgress = std::isfinite (progress) ? (double)progress : 0.0;
    const auto percent = juce::jlimit (0, 100, (int)std::round (safeProgress * 100.0));
    auto text = juce::String (percent) + "%";
    if (totalBytes > 0)
        text << "  (" << megabytes (downloadedBytes) << " / " << megabytes (totalBytes) << ")";
    else if (downloadedBytes > 0)
        text << "  (" << megabytes (downloadedBytes) << ")";
    return text;
}

int TindrelUpdateOverlay::findLiveButtonAt (juce::Point<float> position) const
{
    for (int slot = 0; slot < 3; ++slot)
        if (isButtonLive (slot) && getButtonBounds (slot).contains (position))
            return slot;
    return -1;
}

void TindrelUpdateOverlay::mouseMove (const juce::MouseEvent& event)
{
    const auto slot = findLiveButtonAt (event.position);
    if (slot != hoveredButton)
    {
        hoveredButton = slot;
        repaint();
    }
}

void TindrelUpdateOverlay::mouseDown (const juce::MouseEvent& event)
{
    const auto slot = findLiveButtonAt (event.position);
    if (slot >= 0)
        handleButtonClick (slot);
    else if (!getCardBounds().contains (event.position) && state != Downloading)
        closeCard();
}

bool TindrelUpdateOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        closeCard();
    return true; // the card swallows the keyboard while it has the focus
}

void TindrelUpdateOverlay::timerCallback()
{
    animationPhase += 0.045f;
    if (animationPhase > 1.0f)
        animationPhase -= 1.0f;
    if (state == Checking || state == Downloading)
        repaint();
}

void TindrelUpdateOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xcc060609));

    const auto card = getCardBounds();
    Theme::drawHardwareCard (g, card, 14.0f, true, false, Theme::accentSapphire);

    const auto headerColour = state == UpdateAvailable || state == Downloading ? Theme::accentGlacier : Theme::textMuted;
    g.setFont (Theme::makeFont (9.4f, true).withExtraKerningFactor (0.14f));
    g.setColour (headerColour);
    drawTextLine (g, juce::String (juce::CharPointer_UTF8 ("TINDREL \xc2\xb7 ORVAN SOFTWARE UPDATE")), card, 18.0f, 14.0f,
                  juce::Justification::centredLeft);
    g.setFont (Theme::makeFont (9.2f, false).withExtraKerningFactor (0.04f));
    g.setColour (Theme::textDim);
    drawTextLine (g, "Installed: " + orvan::SoftwareUpdateManager::getInstalledVersionLabel(), card, 18.0f, 14.0f,
                  juce::Justification::centredRight);

    g.setColour (Theme::hairline);
    g.drawLine (card.getX() + 24.0f, card.getY() + 38.0f, card.getRight() - 24.0f, card.getY() + 38.0f, 1.0f);

    const auto title = titleStyleFor (state);
    g.setFont (Theme::makeFont (title.size, true).withExtraKerningFactor (0.04f));
    g.setColour (Theme::textPrimary);
    drawTextLine (g, getTitleText(), card, title.top, 22.0f, juce::Justification::centredLeft);

    paintBody (g, card);

    const auto labels = getButtonLabels();
    drawButtonRow (g, labels[0], labels[1], labels[2]);
}

void TindrelUpdateOverlay::paintBody (juce::Graphics& g, juce::Rectangle<float> card) const
{
    const auto textArea = [card] (float top, float height)
    { return juce::Rectangle<float> (card.getX() + 24.0f, card.getY() + top, card.getWidth() - 48.0f, height).toNearestInt(); };
    const auto barArea = [card] (float top, float height)
    { return juce::Rectangle<float> (card.getX() + 24.0f, card.getY() + top, card.getWidth() - 48.0f, height); };
    const auto body = getBodyText();

    switch (state)
    {
        case Checking:
            g.setFont (Theme::makeFont (11.2f, false));
            g.setColour (Theme::textMuted);
            drawTextLine (g, body, card, 78.0f, 18.0f, juce::Justification::centredLeft);
            drawProgressBar (g, barArea (112.0f, 7.0f), -1.0f);
            break;
        case UpToDate:
            g.setFont (Theme::makeFont (11.4f, false));
            g.setColour (Theme::textRow);
            g.drawFittedText (body, textArea (82.0f, 40.0f), juce::Justification::topLeft, 2);
            break;
        case Downloading:
            g.setFont (Theme::makeFont (10.8f, false));
            g.setColour (Theme::textMuted);
            drawTextLine (g, body, card, 80.0f, 18.0f, juce::Justification::centredLeft);
            drawProgressBar (g, barArea (108.0f, 8.0f), manager.downloadProgress.load());
            break;
        default:
            g.setFont (Theme::makeFont (11.2f, false));
            g.setColour (Theme::textRow);
            g.drawFittedText (body, textArea (78.0f, 54.0f), juce::Justification::topLeft, 3);
            break;
    }
}

void TindrelUpdateOverlay::drawProgressBar (juce::Graphics& g, juce::Rectangle<float> r, float progress) const
{
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    g.setColour (juce::Colour (0xff0b0c10));
    g.fillRoundedRectangle (r, h / 2.0f);
    g.setColour (juce::Colour (0xff2b2d36));
    g.drawRoundedRectangle (r.getX() + 0.4f, r.getY() + 0.4f, juce::jmax (0.0f, w - 0.8f), juce::jmax (0.0f, h - 0.8f), h / 2.0f,
                            0.8f);

    const auto fillY = r.getY() + 1.0f;
    const auto fillHeight = h - 2.0f;
    if (progress < 0.0f)
    {
        const auto segment = 0.32f * w;
        const auto sweep = (float)std::sin (juce::MathConstants<double>::twoPi * animationPhase) * 0.5f + 0.5f;
        g.setColour (Theme::accentGlacier.withAlpha (0.85f));
        g.fillRoundedRectangle (r.getX() + sweep * (w - segment), fillY, segment, fillHeight, fillHeight / 2.0f);
        return;
    }

    const auto safeProgress = std::isfinite (progress) ? progress : 0.0f;
    const auto fillWidth = juce::jmin (juce::jmax (juce::jmin (safeProgress, 1.0f) * w, 6.0f), w - 2.0f);
    g.setColour (Theme::accentGlacier);
    g.fillRoundedRectangle (r.getX() + 1.0f, fillY, juce::jmax (0.0f, fillWidth), fillHeight, fillHeight / 2.0f);
}

void TindrelUpdateOverlay::drawButtonRow (juce::Graphics& g, const juce::String& first, const juce::String& second,
                                          const juce::String& third) const
{
    const std::array<const juce::String*, 3> labels{ &first, &second, &third };
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto& label = *labels[(size_t)slot];
        if (label.isEmpty())
            continue;

        const auto area = getButtonBounds (slot);
        const auto hovered = hoveredButton == slot;
        const auto primary = slot == 0;
        Theme::drawHardwareButton (g, area, primary, hovered, primary ? Theme::accentSapphire : Theme::textMuted, 7.0f, true);

        g.setFont (Theme::makeFont (9.6f, primary).withExtraKerningFactor (0.06f));
        g.setColour (primary ? juce::Colours::white : (hovered ? Theme::textPrimary : Theme::textRow));
        g.drawText (label, area, juce::Justification::centred);
    }
}
} // namespace Tindrel
