/*
 * Scans the text once and answers false as soon as open brackets pass the limit, so the parser
 * need not be started.
 */
#include "JsonParseGuard.h"

namespace orvan
{
bool isSafeToParseAsJson (const juce::String& text) noexcept
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            // The escaped character is skipped, so in "a\"[" the inner quote does not end the
            // string and the bracket is not counted.
            if (c == '\\' && !p.isEmpty())
                ++p;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxJsonNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace orvan
