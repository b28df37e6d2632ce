#pragma once

#include "PresetBrowserRowCanvas.h"
#include "PresetBrowserRows.h"
#include "PresetBrowserSearchBox.h"
#include "ui/theme/HardwareIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

namespace Tindrel
{

class TindrelAudioProcessor;

// The editor's modal preset library: filter groups, search, the preset list with
// favourite hearts and user-preset deletion, and saving the session as a user
// preset. It also owns stepping to the previous or next preset, which works
// through the filtered list whether or not the browser is shown.
// Message thread only; it owns no preset data.
class PresetBrowserOverlay : public juce::Component, public juce::TextEditor::Listener
{
public:
    explicit PresetBrowserOverlay (TindrelAudioProcessor&);
    ~PresetBrowserOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    void open();
    // Hides the browser and reports it through onClose.
    void closeBrowser();
    // Loads the previous (-1) or next (+1) row of the filtered list; `wrap` runs
    // past either end, otherwise the end row loads again.
    void stepRelative (int delta, bool wrap);

    // Reads the user presets from disk again, then refilters.
    void rebuildFilteredList();
    void selectRow (int index, bool close);
    void jumpToCurrentPreset();
    void scrollToCurrentPreset();
    FilterGroup getCurrentPresetCategoryGroup() const;
    int countForGroup (FilterGroup) const;
    void commitSavePreset();
    void paintSidebar (juce::Graphics&);

    // The list's click actions on row `index`.
    void toggleFavoriteOfRow (int index);
    void deleteUserRow (int index);
    void loadRowFromClick (int index);

    // Row of the current preset, or -1 when it is not listed.
    int findCurrentPresetRow() const;

    // A user row whose file failed to load when last chosen.
    bool isUnreadableRow (const BrowserRow&) const;
    // The second line's text after the category: the tags, or why the row did not load.
    juce::String getRowDetail (const BrowserRow&) const;

    std::function<void()> onPresetChanged;
    std::function<void()> onClose;

    TindrelAudioProcessor& processor;
    FilterGroup filterGroup = FilterGroup::All;
    bool saveMode = false;
    juce::Rectangle<int> cardBounds, searchBounds, nameBounds, sidebarBounds;
    juce::Rectangle<int> currentPresetBounds;
    juce::Rectangle<int> groupBounds[kNumFilterGroups];
    SearchTextEditor searchBox;
    juce::TextButton clearSearchButton{ "x" };
    juce::TextButton savePresetButton{ "+ SAVE PRESET" };
    juce::TextEditor nameBox;
    juce::TextButton saveButton{ "SAVE" };
    Theme::HardwareIconButton closeButton{ "CloseBrowser", Theme::HardwareIconButton::IconKind::Close };
    juce::Viewport viewport;
    RowListCanvas canvas{ *this };
    std::vector<BrowserRow> rows;

private:
    // The presets as last listed from disk: listing reads the folder, too slow
    // for each paint or keystroke.
    PresetCatalogue catalogue() const;
    std::vector<UserPresetEntry> listedUserPresets;
    std::set<juce::String> unreadableUserPresets;
    // Filters the listed presets by group and search text.
    void refilterRows();
    // Refilters for a new search text and scrolls to the current preset, or to the top.
    void refilterForSearch();

    void setSaveMode (bool shouldSave);
    void toggleSaveMode();
    // Clears the search text without a change notification.
    void clearSearchQuietly();
    // False when a user preset's file did not load; the session is then untouched.
    bool loadRow (const BrowserRow& row);
    void resizeCanvas();
    void repaintList();
    void notifyPresetChanged() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserOverlay)
};

} // namespace Tindrel
