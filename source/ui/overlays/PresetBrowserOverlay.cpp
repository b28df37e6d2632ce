/*
 * Lists factory and user presets on a card, narrows them by group and search text, and loads,
 * saves, deletes and marks them through the processor. rebuildFilteredList asks the library for
 * the user presets again; refilterRows only derives `rows` from the lists already held. Saving and
 * deleting therefore need the first, a change of group or search text just the second. Row indices
 * hold only until the next refilter, so the current preset is found again by its key. Changes of
 * preset or favourites are reported through onPresetChanged, and closing hides the card before
 * onClose runs.
 */
#include "PresetBrowserOverlay.h"

#include "OverlayPresentation.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

#include <algorithm>

namespace Tindrel
{
namespace
{
    // These limits still include the margin: the card itself grows to at most 916 - 56 = 860 by
    // 676 - 56 = 620 px.
    constexpr int kMaxCardWidth = 916;
    constexpr int kMaxCardHeight = 676;
    constexpr int kCardMargin = 56;
    constexpr int kSidebarWidth = 226;
    constexpr int kListTop = 63;
    // Leaves room for the name row, which at full size runs from 58 to 90 px below the card's top.
    constexpr int kListTopInSaveMode = 105;
    constexpr int kMinCanvasWidth = 320;
    constexpr int kCanvasBottomPadding = 8;

    void styleTextBox (juce::TextEditor& box, const juce::String& placeholder, float fontHeight, int leftIndent)
    {
        box.setTextToShowWhenEmpty (placeholder, Theme::textMuted.withAlpha (0.75f));
        box.setFont (Theme::makeFont (fontHeight, false));
        box.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::textColourId, Theme::textPrimary);
        box.setColour (juce::CaretComponent::caretColourId, Theme::accentGlacier);
        box.setJustification (juce::Justification::centredLeft);
        box.setIndents (leftIndent, 0);
    }

    // Key presses compare equal only with the same modifiers, so Ctrl+Up or Shift+Return do not
    // count here.
    bool isUnmodified (const juce::KeyPress& key, int keyCode)
    {
        return key == juce::KeyPress (keyCode);
    }
} // namespace

PresetBrowserOverlay::PresetBrowserOverlay (TindrelAudioProcessor& p) : processor (p)
{
    setWantsKeyboardFocus (true);

    searchBox.onArrowStep = [this] (int delta) { stepRelative (delta, false); };
    searchBox.onEnter = [this]
    {
        if (!saveMode)
            closeBrowser();
    };
    styleTextBox (searchBox, "Search presets, tags, BPM...", 13.5f, 6);
    searchBox.addListener (this);
    addAndMakeVisible (searchBox);

    clearSearchButton.setWantsKeyboardFocus (false);
    clearSearchButton.onClick = [this]
    {
        // The quiet clear sends no text change, so the list has to be filtered by hand afterwards.
        clearSearchQuietly();
        refilterForSearch();
        repaint();
    };
    // Added without being shown; it appears once the search box holds text. The name box and save
    // button below wait for save mode in the same way.
    addChildComponent (clearSearchButton);

    savePresetButton.setWantsKeyboardFocus (false);
    savePresetButton.onClick = [this] { toggleSaveMode(); };
    addAndMakeVisible (savePresetButton);

    styleTextBox (nameBox, "Enter preset name...", 13.0f, 8);
    nameBox.onReturnKey = [this] { commitSavePreset(); };
    addChildComponent (nameBox);

    saveButton.setToggleState (true, juce::dontSendNotification);
    saveButton.setWantsKeyboardFocus (false);
    saveButton.onClick = [this] { commitSavePreset(); };
    addChildComponent (saveButton);

    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.accent = Theme::accentSapphire;
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] { closeBrowser(); };
    addAndMakeVisible (closeButton);

    // The false keeps ownership of the canvas here, and the destructor detaches it so that the
    // viewport holds no pointer to it while the members go.
    viewport.setViewedComponent (&canvas, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff424552));
    addAndMakeVisible (viewport);

    canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    rebuildFilteredList();
}

PresetBrowserOverlay::~PresetBrowserOverlay()
{
    viewport.setViewedComponent (nullptr, false);
}

// Opens with the current preset in view. If the remembered group or search text hides it, the
// search is dropped and its own group is chosen; filtering is enough then, because the library was
// listed just before.
void PresetBrowserOverlay::open()
{
    setSaveMode (false);
    rebuildFilteredList();
    if (findCurrentPresetRow() < 0)
    {
        clearSearchQuietly();
        filterGroup = getCurrentPresetCategoryGroup();
        refilterRows();
    }
    setVisible (true);
    toFront (false);
    // The layout comes before the scrolling, which needs the viewport's final height to centre the
    // row. The overlay must also be visible by the time it asks for the keyboard focus.
    resized();
    scrollToCurrentPreset();
    grabKeyboardFocus();
    repaint();
}

// Finds the current preset in up to three steps: in the rows as they are, then in its own group
// after a fresh listing, then among all presets. If it is in none of them, stepping starts at the
// first row, or at the last when going backwards.
void PresetBrowserOverlay::stepRelative (int delta, bool wrap)
{
    if (rows.empty())
        rebuildFilteredList();

    int index = findCurrentPresetRow();
    if (index < 0)
    {
        // The header saves presets while the browser is hidden, so a current
        // preset missing from the list may be new on disk.
        clearSearchQuietly();
        filterGroup = getCurrentPresetCategoryGroup();
        rebuildFilteredList();
        index = findCurrentPresetRow();
    }
    if (index < 0)
    {
        filterGroup = FilterGroup::All;
        refilterRows();
        index = findCurrentPresetRow();
    }

    const int n = static_cast<int> (rows.size());
    if (n == 0)
        return;

    int target = 0;
    if (index < 0)
        target = delta < 0 ? n - 1 : 0;
    else if (wrap)
        target = ((index + delta) % n + n) % n;
    else
        target = std::clamp (index + delta, 0, n - 1);

    // A file that does not load is passed over, so it never stops the stepping.
    const int direction = delta < 0 ? -1 : 1;
    // Each pass tries to load the target before checking the count, so at most n rows are tried
    // even if none loads. Later tries move by one row whatever the size of `delta`, and without
    // wrapping they stop at the end of the list.
    for (int tries = 1; !loadRow (rows[(size_t)target]) && tries < n; ++tries)
    {
        const int next = wrap ? ((target + direction) % n + n) % n : target + direction;
        if (next < 0 || next >= n)
            break;
        target = next;
    }
    notifyPresetChanged();
    repaintList();
    if (isVisible())
        scrollToCurrentPreset();
}

void PresetBrowserOverlay::rebuildFilteredList()
{
    listedUserPresets = processor.getPresetLibrary().listUserPresets();
    refilterRows();
}

// Replaces all rows, which makes earlier indices and references into them void. The canvas height
// follows the row count.
void PresetBrowserOverlay::refilterRows()
{
    rows = buildBrowserRows (catalogue(), filterGroup, searchBox.getText());
    resizeCanvas();
    repaintList();
}

void PresetBrowserOverlay::refilterForSearch()
{
    // The old scroll offset means nothing in the new list and would cut its first row.
    refilterRows();
    scrollToCurrentPreset();
}

void PresetBrowserOverlay::selectRow (int index, bool close)
{
    if (!juce::isPositiveAndBelow (index, (int)rows.size()))
        return;
    const bool loaded = loadRow (rows[(size_t)index]);
    notifyPresetChanged();
    repaintList();
    // A row that did not load stays in view with its message.
    if (close && loaded)
        closeBrowser();
}

void PresetBrowserOverlay::jumpToCurrentPreset()
{
    // Has to be asked before refilterRows replaces the rows. A preset that was listed keeps the
    // chosen group and only loses the search text; one that was hidden brings up its own group.
    const bool wasListed = findCurrentPresetRow() >= 0;
    clearSearchQuietly();
    if (!wasListed)
        filterGroup = getCurrentPresetCategoryGroup();
    refilterRows();
    scrollToCurrentPreset();
    grabKeyboardFocus();
    repaint();
}

void PresetBrowserOverlay::scrollToCurrentPreset()
{
    const int index = findCurrentPresetRow();
    // Half of the height one row leaves free, so the row lands in the middle. Rows near the top
    // would give a negative offset and are held at 0; a preset that is not listed shows the top of
    // the list.
    const int centringOffset = std::max (0, viewport.getHeight() - RowListCanvas::kRowHeight) / 2;
    viewport.setViewPosition (0, index < 0 ? 0 : std::max (0, RowListCanvas::kRowHeight * index - centringOffset));
}

FilterGroup PresetBrowserOverlay::getCurrentPresetCategoryGroup() const
{
    // Checked first, because the program number below is looked up in the factory list only.
    if (processor.isUserPresetActive())
        return FilterGroup::User;
    const int index = processor.getCurrentProgram();
    const auto& factory = processor.getFactoryPresets();
    if (!juce::isPositiveAndBelow (index, (int)factory.size()))
        return FilterGroup::All;
    return getFilterGroupForCategory (factory[(size_t)index].category);
}

PresetCatalogue PresetBrowserOverlay::catalogue() const
{
    return { processor.getFactoryPresets(), listedUserPresets, processor.getPresetLibrary().favorites };
}

int PresetBrowserOverlay::countForGroup (FilterGroup group) const
{
    return countPresetsInGroup (catalogue(), group);
}

void PresetBrowserOverlay::commitSavePreset()
{
    // A name of nothing but spaces or a failed save returns here, leaving save mode and the typed
    // text as they were.
    const auto name = nameBox.getText().trim();
    if (name.isEmpty() || !processor.saveCurrentAsUserPreset (name))
        return;
    setSaveMode (false);
    filterGroup = FilterGroup::User;
    rebuildFilteredList();
    notifyPresetChanged();
    // Leaving save mode moves the list back up from 105 to 63 px, which takes a new layout.
    resized();
    repaint();
}

void PresetBrowserOverlay::toggleFavoriteOfRow (int index)
{
    if (!juce::isPositiveAndBelow (index, (int)rows.size()))
        return;
    processor.getPresetLibrary().toggleFavorite (rows[(size_t)index].favoriteKey);
    // In the favourites group a toggled row may have to leave the list; in other groups the rows
    // stay the same and only need painting.
    if (filterGroup == FilterGroup::Favorites)
        refilterRows();
    else
        repaintList();
    notifyPresetChanged();
}

void PresetBrowserOverlay::deleteUserRow (int index)
{
    // Factory rows and indices outside the list are turned away before the processor is asked to
    // delete anything.
    if (!juce::isPositiveAndBelow (index, (int)rows.size()) || !rows[(size_t)index].isUser)
        return;
    const auto name = rows[(size_t)index].name;
    processor.deleteUserPreset (name);
    rebuildFilteredList();
    notifyPresetChanged();
}

void PresetBrowserOverlay::loadRowFromClick (int index)
{
    if (!juce::isPositiveAndBelow (index, (int)rows.size()))
        return;
    loadRow (rows[(size_t)index]);
    notifyPresetChanged();
    repaintList();
    // Takes the focus back from the text boxes, so that the arrow keys go on from the clicked row.
    grabKeyboardFocus();
}

// Gives -1 when the group or search text hides the current preset, or when it is not in the list
// at all.
int PresetBrowserOverlay::findCurrentPresetRow() const
{
    const auto key = processor.getCurrentPresetFavoriteKey();
    const auto found = std::find_if (rows.begin(), rows.end(), [&key] (const BrowserRow& row) { return row.favoriteKey == key; });
    return found == rows.end() ? -1 : static_cast<int> (found - rows.begin());
}

void PresetBrowserOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    if (!cardBounds.contains (position))
    {
        closeBrowser();
        return;
    }
    // The search field is wider than the text box inside it, so a click on its left padding also
    // has to focus the box.
    if (searchBounds.contains (position))
    {
        searchBox.grabKeyboardFocus();
        repaint();
        return;
    }
    if (currentPresetBounds.contains (position))
    {
        jumpToCurrentPreset();
        return;
    }
    // The number serves both as index into groupBounds and as FilterGroup value, so the two have
    // to keep the same order.
    for (int group = 0; group < kNumFilterGroups; ++group)
    {
        if (groupBounds[group].contains (position))
        {
            filterGroup = static_cast<FilterGroup> (group);
            refilterRows();
            scrollToCurrentPreset();
            grabKeyboardFocus();
            repaint();
            return;
        }
    }
}

bool PresetBrowserOverlay::keyPressed (const juce::KeyPress& key)
{
    if (isUnmodified (key, juce::KeyPress::escapeKey))
    {
        closeBrowser();
        return true;
    }
    if (isUnmodified (key, juce::KeyPress::upKey) || isUnmodified (key, juce::KeyPress::downKey))
    {
        stepRelative (isUnmodified (key, juce::KeyPress::upKey) ? -1 : 1, false);
        return true;
    }
    if (isUnmodified (key, juce::KeyPress::returnKey) && !saveMode)
    {
        closeBrowser();
        return true;
    }
    const bool searchFocused = searchBox.hasKeyboardFocus (true);
    // With the focus in the search box or in save mode, the space key is left for typing.
    if (isUnmodified (key, juce::KeyPress::spaceKey) && !saveMode && !searchFocused)
    {
        processor.setPlaying (!processor.isPlaying());
        notifyPresetChanged();
        return true;
    }
    if (saveMode)
        return false;

    const auto character = key.getTextCharacter();
    // Codes 33 to 126 are the printable characters without the space. Typing one anywhere outside
    // the search box starts a search; the character is inserted by hand because the key press came
    // here and not to the box.
    if (character >= 33 && character <= 126 && !searchFocused && !key.getModifiers().isCommandDown())
    {
        searchBox.grabKeyboardFocus();
        searchBox.insertTextAtCaret (juce::String::charToString (character));
        repaint();
        return true;
    }
    return false;
}

void PresetBrowserOverlay::resized()
{
    // The outer maximum keeps sizes from going negative in a tiny editor. At 1200 by 800 the card
    // is 860 by 620 at 170, 90; at 600 px wide it is 544.
    const int cardWidth = std::max (0, std::min (getWidth(), kMaxCardWidth) - kCardMargin);
    const int cardHeight = std::max (0, std::min (getHeight(), kMaxCardHeight) - kCardMargin);
    cardBounds = { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
    const int cardX = cardBounds.getX();
    const int cardY = cardBounds.getY();

    const int rowX = cardX + 16;
    const int innerWidth = std::max (0, cardWidth - 32);
    const int rowTop = cardY + 12;
    const int innerHeight = std::max (0, cardHeight - 24);
    const int rowHeight = std::min (innerHeight, 36);

    // Cut from the right, and the search field takes what is left: of 828 px inside a full-size
    // card, 32 + 8 + 124 + 12 go to the buttons and gaps, leaving 652.
    juce::Rectangle<int> header (rowX, rowTop, innerWidth, rowHeight);
    const auto closeColumn = header.removeFromRight (32);
    closeButton.setBounds (closeColumn.getX(), cardY + 14, closeColumn.getWidth(), std::max (0, rowHeight - 4));
    header.removeFromRight (8);
    const auto saveColumn = header.removeFromRight (124);
    savePresetButton.setBounds (saveColumn.getX(), cardY + 13, saveColumn.getWidth(), std::max (0, rowHeight - 2));
    header.removeFromRight (12);
    searchBounds = header;
    const int searchWidth = searchBounds.getWidth();
    // The box starts 32 px into the field and ends 28 px before its right edge, just clear of the
    // clear button, which begins 26 px from that edge.
    searchBox.setBounds (cardX + 48, rowTop, searchWidth > 60 ? searchWidth - 60 : 0, rowHeight);
    clearSearchButton.setBounds (searchBounds.getRight() - 26, searchBounds.getY() + 8, 20, 20);

    const int nameGap = std::min (innerHeight - rowHeight, 10);
    const int nameTop = cardY + 12 + rowHeight + nameGap;
    juce::Rectangle<int> nameRow (rowX, nameTop, innerWidth, std::min (innerHeight - rowHeight - nameGap, 32));
    saveButton.setBounds (nameRow.removeFromRight (84));
    nameRow.removeFromRight (10);
    nameBounds = nameRow;
    nameBox.setBounds (cardX + 22, nameTop + 2, std::max (0, nameRow.getWidth() - 12), std::max (0, nameRow.getHeight() - 4));

    const int listTop = saveMode ? kListTopInSaveMode : kListTop;
    const int sidebarWidth = std::min (cardWidth, kSidebarWidth);
    sidebarBounds = { cardX + 1, cardY + listTop, std::max (0, sidebarWidth - 2), std::max (0, cardHeight - listTop - 2) };
    viewport.setBounds (cardX + sidebarWidth + 9, cardY + listTop + 8, std::max (0, cardWidth - sidebarWidth - 20),
                        std::max (0, cardHeight - listTop - 18));
    // Comes last because the canvas size depends on the viewport bounds set above.
    resizeCanvas();
}

void PresetBrowserOverlay::textEditorTextChanged (juce::TextEditor&)
{
    clearSearchButton.setVisible (searchBox.getText().isNotEmpty());
    refilterForSearch();
}

// Escape reported by a text box backs out one step at a time, save mode first and then the
// browser, whereas keyPressed closes at once.
void PresetBrowserOverlay::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (!saveMode)
    {
        closeBrowser();
        return;
    }
    setSaveMode (false);
    resized();
    repaint();
}

void PresetBrowserOverlay::textEditorFocusLost (juce::TextEditor&)
{
    repaint();
}

void PresetBrowserOverlay::closeBrowser()
{
    dismissOverlay (*this, onClose);
}

// Switches only the flag and the two controls. Callers follow it with resized(), since the list
// top depends on the flag.
void PresetBrowserOverlay::setSaveMode (bool shouldSave)
{
    saveMode = shouldSave;
    nameBox.setVisible (shouldSave);
    saveButton.setVisible (shouldSave);
}

void PresetBrowserOverlay::toggleSaveMode()
{
    setSaveMode (!saveMode);
    if (saveMode)
    {
        nameBox.setText (processor.getCurrentPresetDisplayName() + " Copy", false);
        // Selected in full, so typing replaces the suggested name and Return accepts it.
        nameBox.selectAll();
        nameBox.grabKeyboardFocus();
    }
    resized();
    repaint();
}

// The text is set without a change message, so textEditorTextChanged does not run: the button is
// hidden here, and the caller has to refilter.
void PresetBrowserOverlay::clearSearchQuietly()
{
    if (searchBox.isEmpty())
        return;
    searchBox.setText ({}, false);
    clearSearchButton.setVisible (false);
}

// Factory rows always count as loaded. A user preset that fails is remembered by name, which makes
// getRowDetail show the message in place of its tags until a later load succeeds.
bool PresetBrowserOverlay::loadRow (const BrowserRow& row)
{
    if (!row.isUser)
    {
        processor.loadPreset (row.factoryIndex);
        return true;
    }
    const bool loaded = processor.loadUserPreset (row.name);
    if (loaded)
        unreadableUserPresets.erase (row.name);
    else
        unreadableUserPresets.insert (row.name);
    return loaded;
}

bool PresetBrowserOverlay::isUnreadableRow (const BrowserRow& row) const
{
    return row.isUser && unreadableUserPresets.count (row.name) > 0;
}

juce::String PresetBrowserOverlay::getRowDetail (const BrowserRow& row) const
{
    return isUnreadableRow (row) ? juce::String ("Could not be loaded: the file is not a readable preset") : row.tags;
}

void PresetBrowserOverlay::resizeCanvas()
{
    // At least as high as the viewport, so a short or empty list still fills the visible area;
    // longer lists get 8 px below the last row.
    canvas.setSize (std::max (kMinCanvasWidth, viewport.getMaximumVisibleWidth()),
                    std::max (viewport.getHeight(), RowListCanvas::kRowHeight * (int)rows.size() + kCanvasBottomPadding));
}

void PresetBrowserOverlay::repaintList()
{
    canvas.repaint();
    repaint();
}

void PresetBrowserOverlay::notifyPresetChanged() const
{
    if (onPresetChanged)
        onPresetChanged();
}

} // namespace Tindrel
