#pragma once

#include <juce_core/juce_core.h>

namespace orvan
{
// Addresses taken from replies, the state file or redirects are only fetched or
// opened when they pass these checks: HTTPS anywhere, plain HTTP only on loopback.
struct UpdateUrlPolicy
{
    // Lower-case host of an absolute http(s) address; empty when the address is malformed.
    static juce::String getHostName (const juce::String& url);

    static bool isLoopbackHost (const juce::String& host);

    static bool isPermitted (const juce::String& url);

    // The absolute address a redirect's Location header points to, relative to `current`.
    static juce::String resolveRedirect (const juce::String& current, const juce::String& location);
};
} // namespace orvan
