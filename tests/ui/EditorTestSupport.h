#pragma once

#include "dsp/lfo/KnobIndex.h"
#include "plugin/PluginProcessor.h"
#include "support/UpdateTestSupport.h"
#include "ui/PluginEditor.h"
#include "ui/theme/OrvanKnob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace EditorTesting
{
using namespace Tindrel;

// Depth-first search of the editor's component tree.
template <typename ComponentType>
ComponentType* findChild (juce::Component& root, const std::function<bool (ComponentType&)>& matches = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (!matches || matches (*typed)))
            return typed;
        if (auto* found = findChild<ComponentType> (*child, matches))
            return found;
    }
    return nullptr;
}

// Pumps the message loop until `done` holds, a tick at a time; false when it never did.
inline bool pumpUntil (const std::function<bool()>& done, int maxMilliseconds = 3000)
{
    for (int waited = 0; waited < maxMilliseconds; waited += 10)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return done();
}

// Records every area a component is asked to repaint (its own or a child's), so a
// test can tell that a change was shown at once rather than on some later tick.
// The component owns the spy once installed.
class RepaintSpy : public juce::CachedComponentImage
{
public:
    static RepaintSpy& installOn (juce::Component& component)
    {
        auto* spy = new RepaintSpy (component);
        component.setCachedComponentImage (spy);
        spy->areas.clear(); // installing repaints the whole component
        return *spy;
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        areas.push_back (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    bool sawRepaint() const { return !areas.empty(); }
    bool sawArea (juce::Rectangle<int> area) const { return std::find (areas.begin(), areas.end(), area) != areas.end(); }

    std::vector<juce::Rectangle<int>> areas;

private:
    explicit RepaintSpy (juce::Component& component) : owner (component) {}

    juce::Component& owner;
};
// The top level of a popup menu, one line per entry: "---" for a separator, "[TITLE]" for a section
// header, a trailing " >" for a submenu, " (ticked)" and " (disabled)" for the item states.
inline std::vector<juce::String> describeMenu (const juce::PopupMenu& menu)
{
    std::vector<juce::String> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.push_back ("---");
        else if (item.isSectionHeader)
            lines.push_back ("[" + item.text + "]");
        else
            lines.push_back (item.text + (item.subMenu != nullptr ? " >" : "") + (item.isTicked ? " (ticked)" : "") +
                             (item.isEnabled ? "" : " (disabled)"));
    }
    return lines;
}

// Counts the closes an overlay reports and still hands each to the editor.
inline void countCloses (std::function<void()>& onClose, int& closes)
{
    onClose = [&closes, editorsClose = onClose]
    {
        ++closes;
        editorsClose();
    };
}

// A prepared processor with its real editor, created through createEditorIfNeeded as a host would.
struct EditorFixture : ::testing::Test
{
    EditorFixture() = default;
    EditorFixture (orvan::UpdateSettings updates, std::unique_ptr<orvan::ExternalLauncher> launcher)
        : processor (std::move (updates), std::move (launcher))
    {
    }

    TindrelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    TindrelAudioProcessorEditor* editor = nullptr;
    juce::AudioBuffer<float> buffer{ 2, 256 };

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        openEditor();
    }

    void TearDown() override
    {
        window.reset();
        processor.releaseResources();
    }

    void openEditor()
    {
        window.reset(); // a host closes the old window first
        window.reset (processor.createEditorIfNeeded());
        editor = dynamic_cast<TindrelAudioProcessorEditor*> (window.get());
        ASSERT_NE (editor, nullptr);
    }

    void runBlocks (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }
    }

    // About 50 ms of message loop: two or three ticks of the editor's 45 Hz timer.
    static void runMessageLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    Theme::OrvanKnob& knob (const juce::String& name)
    {
        auto* found = findChild<Theme::OrvanKnob> (*editor, [&] (Theme::OrvanKnob& k) { return k.name == name; });
        EXPECT_NE (found, nullptr) << name.toStdString();
        return *found;
    }

    juce::TextButton& textButton (const juce::String& caption)
    {
        auto* found = findChild<juce::TextButton> (*editor, [&] (juce::TextButton& b) { return b.getButtonText() == caption; });
        EXPECT_NE (found, nullptr) << caption.toStdString();
        return *found;
    }

    juce::Button& namedButton (const juce::String& name)
    {
        auto* found = findChild<juce::Button> (*editor, [&] (juce::Button& b) { return b.getName() == name; });
        EXPECT_NE (found, nullptr) << name.toStdString();
        return *found;
    }

    // The combo box whose first item reads `firstItem`.
    juce::ComboBox& comboBox (const juce::String& firstItem)
    {
        auto* found = findChild<juce::ComboBox> (*editor, [&] (juce::ComboBox& c) { return c.getItemText (0) == firstItem; });
        EXPECT_NE (found, nullptr) << firstItem.toStdString();
        return *found;
    }

    template <typename Widget>
    Widget& widget()
    {
        auto* found = findChild<Widget> (*editor);
        EXPECT_NE (found, nullptr);
        return *found;
    }
};

// The update service on 127.0.0.1 and the desktop opener's log; built before the processor uses them.
struct LocalUpdateService
{
    LocalUpdateService() { TindrelTest::removeUpdateFiles(); }
    ~LocalUpdateService() { TindrelTest::removeUpdateFiles(); }

    TindrelTest::HttpTestServer server;
    std::vector<juce::String> launched;
};

// The editor of a processor whose updater asks the local service and opens nothing.
struct EditorWithUpdateService : LocalUpdateService, EditorFixture
{
    static constexpr const char* kNewerRelease = R"({"ok": true, "latest_version": "1.0.1", "latest_build": 52})";

    EditorWithUpdateService()
        : EditorFixture (TindrelTest::localUpdateSettings (&server), std::make_unique<TindrelTest::RecordingLauncher> (launched))
    {
    }

    orvan::SoftwareUpdateManager& updates() { return processor.getUpdateManager(); }

    // The editor's timer has seen the manager's latest change.
    bool badgeShows (const juce::String& text)
    {
        auto& badge = editor->getStatusBadgeButton();
        return pumpUntil ([&] { return badge.isVisible() && badge.getButtonText() == text; });
    }
};
} // namespace EditorTesting
