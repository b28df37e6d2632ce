#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace orvan
{
// Takes the caller's handler out of its slot and posts it with the result to the
// message thread, so each handler runs at most once and never on a worker thread.
template <typename Result>
void postResultToMessageThread (juce::CriticalSection& callbackLock, std::function<void (Result)>& slot, const Result& result)
{
    std::function<void (Result)> handler;
    {
        const juce::ScopedLock lock (callbackLock);
        std::swap (handler, slot);
    }

    if (handler)
        juce::MessageManager::callAsync ([handler = std::move (handler), result] { handler (result); });
}
} // namespace orvan
