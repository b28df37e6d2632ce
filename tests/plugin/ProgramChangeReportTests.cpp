// Hosts keep their program lists in step only when told that the current program changed.

#include "SessionStateTestSupport.h"

#include <thread>

using namespace Tindrel;

namespace
{
struct ProgramChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The listener also hears about other kinds of change, such as latency or parameter names,
        // and those must not add to the count.
        if (!details.programChanged)
            return;
        ++reports;
        // One report on any other thread leaves this false for good, so a single check at the end
        // covers every report.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    int reports = 0;
    bool onMessageThread = true;
};

void runMessageLoop()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
}

juce::String documentWithPreset (int presetIdx)
{
    return "<TindrelStateV2 presetIdx=\"" + juce::String (presetIdx) + "\"/>";
}
} // namespace

TEST (ProgramChangeReport, EveryProgramChangeIsReportedOnTheMessageThread)
{
    TindrelAudioProcessor p;
    ProgramChangeListener listener;
    p.addListener (&listener);

    p.setCurrentProgram (4);
    EXPECT_EQ (listener.reports, 1);

    // The call on the message thread above reports before it returns. From another thread the
    // report has to travel through the message queue, so the loop runs before the count is read.
    std::thread hostThread ([&] { p.setCurrentProgram (5); });
    hostThread.join();
    runMessageLoop();
    EXPECT_EQ (listener.reports, 2);
    EXPECT_EQ (p.getCurrentProgram(), 5);

    // The program was 5, so a document naming 9 is a change and is reported once.
    SessionStateTesting::restoreXml (p, documentWithPreset (9));
    EXPECT_EQ (listener.reports, 3);
    SessionStateTesting::restoreXml (p, documentWithPreset (9)); // the same program: nothing to tell
    runMessageLoop();
    EXPECT_EQ (listener.reports, 3);
    EXPECT_TRUE (listener.onMessageThread);
    p.removeListener (&listener);
}
