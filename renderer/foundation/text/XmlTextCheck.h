#pragma once

// What TinyXML cannot be handed safely, checked before it parses outside text: it steps over a
// UTF-8 sequence by the length its lead byte announces, so a truncated sequence (a lead byte at
// the end of the text) makes it read past the text; and it parses nested elements by recursion,
// so nesting thousands of levels deep overflows the stack. Any thread; no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace util::xml {

// Deeper than any XML file of ours nests, far below what overflows a thread's stack.
inline constexpr std::size_t MaxElementDepth = 64;

// Why TinyXML must not parse the text ("the text is not UTF-8 at byte 7", "elements are nested
// deeper than 64 levels"), or nothing when it may. The depth is counted as TinyXML reads the
// elements (comments, CDATA sections and quoted attribute values hold no elements); where the two
// could differ the count is the higher.
std::optional<std::string> refusedXmlText(std::string_view text, std::size_t maxDepth = MaxElementDepth);

} // namespace util::xml
