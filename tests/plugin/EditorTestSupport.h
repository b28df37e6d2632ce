#pragma once

#include "engine/PluginProcessor.h"
#include "engine/lfo/KnobIndex.h"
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

// A prepared processor with its real editor, created through createEditor as a host would.
struct EditorFixture : ::testing::Test
{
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
        window.reset (processor.createEditor());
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
} // namespace EditorTesting
