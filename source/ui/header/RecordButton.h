#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel
{
// The master recorder key: click starts or stops a live recording, right-click opens
// a small menu; while recording it pulses and shows the elapsed time. Its state is
// the processor's recorder, never a flag of its own.
class RecordButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit RecordButton (TindrelAudioProcessor& processor);
    ~RecordButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onToggleRecording;
    std::function<void()> onOpenRecordingsFolder;
    TindrelAudioProcessor& processor;
    bool hovered = false;

private:
    void showRecorderMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordButton)
};
} // namespace Tindrel
