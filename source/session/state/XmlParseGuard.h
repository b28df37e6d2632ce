#pragma once

// Documents from outside (host blocks, preset files) pass this before the
// framework's XML parser sees them. That parser recurses once per nesting level
// and expands DTD entities without limit, so a small, deeply nested or
// entity-laden text could exhaust the stack or memory.

#include <cstddef>

namespace Tindrel
{

// Our documents hold a few hundred elements at most, three levels deep.
constexpr int kMaxOutsideXmlElements = 1024;

// True when the UTF-8 text has no DTD and opens at most kMaxOutsideXmlElements
// elements. Every '<' that could start an element counts, wherever it stands,
// so no nesting the parser could reach goes unseen.
bool isSafeToParseAsXml (const char* utf8, std::size_t numBytes) noexcept;

} // namespace Tindrel
