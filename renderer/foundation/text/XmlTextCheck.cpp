#include "foundation/text/XmlTextCheck.h"

namespace util::xml {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The offset of the first byte that starts no whole UTF-8 sequence, or npos.
std::size_t firstInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return i;
        }
        if (text.size() - i < length) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
                return i;
            }
        }
        i += length;
    }
    return std::string_view::npos;
}

// TinyXML takes '<' followed by a letter, '_' or any byte from 127 up as an element's start.
bool startsElementName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The offset after `end` found from `from`, or the text's size when it is missing.
std::size_t after(std::string_view text, std::size_t from, std::string_view end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// Reads a tag from just after its '<' to just after its closing '>' (quoted values skipped);
// `empty` tells whether it ended with "/>".
std::size_t skipTag(std::string_view text, std::size_t i, bool& empty)
{
    char quote = 0;
    empty = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '>') {
            empty = true;
            return i + 2;
        }
    }
    return text.size();
}

} // namespace

std::optional<std::string> refusedXmlText(std::string_view text, std::size_t maxDepth)
{
    if (const std::size_t invalid = firstInvalidUtf8(text); invalid != std::string_view::npos) {
        return "the text is not UTF-8 at byte " + std::to_string(invalid);
    }
    std::size_t depth = 0;
    for (std::size_t i = text.find('<'); i < text.size(); i = text.find('<', i)) {
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            i = after(text, i + 4, "-->");
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            i = after(text, i + 9, "]]>");
            continue;
        }
        bool empty = false;
        if (rest.size() > 1 && rest[1] == '/') {
            depth -= depth > 0 ? 1 : 0;
            i = skipTag(text, i + 2, empty);
            continue;
        }
        const bool element = rest.size() > 1 && startsElementName(rest[1]);
        if (element && ++depth > maxDepth) {
            return "elements are nested deeper than " + std::to_string(maxDepth) + " levels";
        }
        i = skipTag(text, i + 1, empty);
        if (element && empty) {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace util::xml
