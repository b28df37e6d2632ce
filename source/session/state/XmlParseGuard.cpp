/*
 * Scans the raw bytes once, without parsing or allocating, and refuses the text at a doctype or at
 * the first opening tag beyond the limit.
 */
#include "XmlParseGuard.h"

#include <cctype>
#include <cstring>

namespace Tindrel
{

namespace
{
    bool startsDoctype (const char* at, std::size_t remaining) noexcept
    {
        constexpr const char* kDoctype = "<!doctype";
        const auto length = std::strlen (kDoctype);
        // Checked before any byte is compared, since the text need not end in a null.
        if (remaining < length)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if (std::tolower ((unsigned char)at[i]) != kDoctype[i])
                return false;
        return true;
    }
} // namespace

bool isSafeToParseAsXml (const char* utf8, std::size_t numBytes) noexcept
{
    if (utf8 == nullptr)
        return numBytes == 0;

    int elements = 0;
    for (std::size_t i = 0; i < numBytes; ++i)
    {
        if (utf8[i] != '<')
            continue;
        if (startsDoctype (utf8 + i, numBytes - i))
            return false;
        // Closing tags, comments, CDATA and processing instructions open nothing.
        const char next = i + 1 < numBytes ? utf8[i + 1] : '\0';
        // Only opening tags reach the increment: "<a><b/></a>" counts 2, and the 1025th tag
        // refuses the text.
        if (next != '/' && next != '!' && next != '?' && ++elements > kMaxOutsideXmlElements)
            return false;
    }
    return true;
}

} // namespace Tindrel
