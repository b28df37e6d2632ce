#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tindrel::Theme
{
// The plug-in window a component sits in, so its menus open inside that window; null outside one.
inline juce::Component* findEnclosingEditor (juce::Component& component)
{
    return component.findParentComponentOfClass<juce::AudioProcessorEditor>();
}
} // namespace Tindrel::Theme
