/*
 * Splits addresses strictly and decides which may be fetched or opened. The public checks rest on
 * parseAbsoluteUrl, which refuses anything malformed instead of repairing it; isPermitted then
 * judges scheme and host. resolveRedirect only assembles an address, and whether that may be used
 * is a separate question for isPermitted. Nothing here keeps state, so calls need no order.
 */
#include "UpdateUrlPolicy.h"

#include <optional>

namespace orvan
{
namespace
{
    // Scheme and host are lower-cased for comparison, while authority stays as written, including
    // the port. An IPv6 host keeps its brackets.
    struct UrlParts
    {
        juce::String scheme;
        juce::String authority;
        juce::String host;
    };

    bool isSafeUrlCharacter (juce::juce_wchar c)
    {
        // No white space, control characters or characters a shell or a URL parser
        // could read differently from us.
        return c > 0x20 && c < 0x7f && juce::String ("\\\"'`<>{}|^").indexOfChar (c) < 0;
    }

    bool isValidPort (const juce::String& port)
    {
        // The length limit comes before the conversion, so the number is at most 99999 and cannot
        // overflow. "0" and "65536" are both refused.
        return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789") && port.getIntValue() >= 1 &&
               port.getIntValue() <= 65535;
    }

    // Expects a lower-case name; capitals would be refused.
    bool isValidHostName (const juce::String& host)
    {
        return host.isNotEmpty() && host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-_") && !host.startsWithChar ('.') &&
               !host.startsWithChar ('-');
    }

    std::optional<UrlParts> parseAbsoluteUrl (const juce::String& url)
    {
        for (auto c : url)
            if (!isSafeUrlCharacter (c))
                return std::nullopt;

        const auto schemeEnd = url.indexOf ("://");
        // Covers both a missing "://" (-1) and an empty scheme (0).
        if (schemeEnd <= 0)
            return std::nullopt;

        UrlParts parts;
        parts.scheme = url.substring (0, schemeEnd).toLowerCase();
        const auto afterScheme = url.substring (schemeEnd + 3);
        auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
        parts.authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);

        // User information ("user@host") is refused: parsers disagree on which side is the host.
        if (parts.authority.isEmpty() || parts.authority.containsChar ('@'))
            return std::nullopt;

        juce::String port;
        // IPv6 needs its own branch because its colons are not port separators. "[::1]:8080" gives
        // host "[::1]", rest ":8080" and port "8080".
        if (parts.authority.startsWithChar ('['))
        {
            const auto close = parts.authority.indexOfChar (']');
            if (close < 0)
                return std::nullopt;
            parts.host = parts.authority.substring (0, close + 1).toLowerCase();
            const auto rest = parts.authority.substring (close + 1);
            if (rest.isNotEmpty() && !rest.startsWithChar (':'))
                return std::nullopt;
            port = rest.substring (1);
            // A lone ":" after the bracket leaves an empty port, which isValidPort refuses.
            if (rest.isNotEmpty() && !isValidPort (port))
                return std::nullopt;
            if (!parts.host.substring (1, parts.host.length() - 1).containsOnly ("0123456789abcdef:."))
                return std::nullopt;
        }
        else
        {
            parts.host = parts.authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
            if (parts.authority.containsChar (':') && !isValidPort (parts.authority.fromFirstOccurrenceOf (":", false, false)))
                return std::nullopt;
            if (!isValidHostName (parts.host))
                return std::nullopt;
        }

        return parts;
    }

    bool isLoopbackIpv4 (const juce::String& host)
    {
        // Only the plain dotted form: "127.1" or "0x7f.0.0.1" are not taken as loopback.
        juce::StringArray octets;
        octets.addTokens (host, ".", "");
        if (octets.size() != 4)
            return false;

        for (const auto& octet : octets)
        {
            if (octet.isEmpty() || octet.length() > 3 || !octet.containsOnly ("0123456789"))
                return false;
            // A leading zero is refused because some parsers read such a number as octal: "010"
            // could mean 10 or 8.
            if (octet.length() > 1 && octet.startsWithChar ('0'))
                return false;
            if (octet.getIntValue() > 255)
                return false;
        }
        return octets[0] == "127";
    }
} // namespace

juce::String UpdateUrlPolicy::getHostName (const juce::String& url)
{
    const auto parts = parseAbsoluteUrl (url.trim());
    if (!parts || (parts->scheme != "https" && parts->scheme != "http"))
        return {};
    return parts->host;
}

bool UpdateUrlPolicy::isLoopbackHost (const juce::String& host)
{
    const auto lower = host.toLowerCase();
    return lower == "localhost" || lower == "[::1]" || isLoopbackIpv4 (lower);
}

// Does not trim, so surrounding blanks make an address fail; callers pass trimmed text.
bool UpdateUrlPolicy::isPermitted (const juce::String& url)
{
    const auto parts = parseAbsoluteUrl (url);
    if (!parts)
        return false;
    if (parts->scheme == "https")
        return true;
    return parts->scheme == "http" && isLoopbackHost (parts->host);
}

juce::String UpdateUrlPolicy::resolveRedirect (const juce::String& current, const juce::String& location)
{
    const auto target = location.trim();
    if (target.isEmpty())
        return {};

    const auto parts = parseAbsoluteUrl (current);
    if (!parts)
        return {};

    const auto schemeEnd = target.indexOf ("://");
    if (schemeEnd > 0 && !target.substring (0, schemeEnd).containsAnyOf ("/?#"))
        return target;
    if (target.startsWith ("//"))
        return parts->scheme + ":" + target;

    // Lower-casing the scheme keeps its length, so origin.length() below still marks where the
    // path starts in current.
    const auto origin = parts->scheme + "://" + parts->authority;
    if (target.startsWithChar ('/'))
        return origin + target;

    const auto path =
        current.substring (origin.length()).upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    if (target.startsWithChar ('?'))
        return origin + path + target;

    // Keeps the path up to its last slash: "/a/b" with target "c" gives "/a/c". An address without
    // a path gives an empty directory, and "/" must then separate host and target.
    const auto directory = path.upToLastOccurrenceOf ("/", true, false);
    return origin + (directory.isEmpty() ? juce::String ("/") : directory) + target;
}
} // namespace orvan
