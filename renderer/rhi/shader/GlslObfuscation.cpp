#include "rhi/shader/GlslObfuscation.h"

#include "foundation/text/StringUtils.h"

#include <array>

namespace vistrel::renderer::rhi::shader {

namespace detail {

constexpr std::array<std::string_view, 6> DeclarationMarkers = {"uniform", "subroutine", "layout",
                                                                "LAYOUT",  "LAYOUT2",    "PARAMETER_STRUCT"};

bool madeOnlyOf(std::string_view word, std::string_view characters) noexcept
{
    return !word.empty() && word.find_first_not_of(characters) == std::string_view::npos;
}

void addWordsOfLine(const std::string& line, std::set<std::string>& words)
{
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = line.find_first_of(WORD_SEPARATORS, start);
        const size_t stop = end == std::string::npos ? line.size() : end;
        if (stop > start) {
            words.insert(line.substr(start, stop - start));
        }
        start = stop + 1;
    }
}

} // namespace detail

bool canContainNumber(std::string_view word) noexcept
{
    return detail::madeOnlyOf(word, NUMBER_CHARACTERS);
}

bool isSwizzleMask(std::string_view word) noexcept
{
    return detail::madeOnlyOf(word, "xyzw") || detail::madeOnlyOf(word, "rgba") || detail::madeOnlyOf(word, "stpq");
}

bool isWordSeparator(char character) noexcept
{
    return WORD_SEPARATORS.find(character) != std::string_view::npos;
}

bool isReplaceCode(std::string_view word) noexcept
{
    return word.size() >= 3 && word.substr(0, RENAME_PREFIX.size()) == RENAME_PREFIX;
}

void addExternVariableNames(const std::string& text, std::set<std::string>& words)
{
    bool continuation = false;
    for (const std::string& line : util::SplitString(text, "\n\r")) {
        bool taken = continuation;
        bool leavesOpen = false;
        for (std::string_view marker : detail::DeclarationMarkers) {
            const size_t position = line.find(marker);
            if (position == std::string::npos) {
                continue;
            }
            taken = true;
            const size_t close = line.find_first_of(";{", 1);
            if (close == std::string::npos || close <= position) {
                leavesOpen = true;
            }
        }
        if (!taken && line.find('#') != std::string::npos) {
            taken = true;
        }
        if (taken) {
            detail::addWordsOfLine(line, words);
        }
        continuation = leavesOpen;
    }
}

void replaceWord(std::string& text, size_t start, std::string_view word, std::string_view newName)
{
    const size_t length = word.size();
    if (text.size() < length + 2 || start >= text.size() - length - 1) {
        return;
    }
    size_t position = start;
    while (position + length < text.size()) {
        const bool wordHere = text.compare(position, length, word) == 0;
        const bool separatorAfter = wordHere && isWordSeparator(text[position + length]);
        const bool separatorBefore = position == 0 || (position - 1 >= start && isWordSeparator(text[position - 1]));
        if (wordHere && separatorAfter && separatorBefore) {
            text.replace(position, length, newName);
            position += newName.size();
        } else {
            ++position;
        }
    }
}

void removeNonKeywords(std::string& text, const std::set<std::string>& words)
{
    text += ' ';
    uint64_t renamed = 0;
    size_t start = 0;
    bool firstWord = true;
    size_t next = text.find_first_of(WORD_SEPARATORS, 0);
    while (next != std::string::npos) {
        const std::string word = util::trim(text.substr(start, next - start), WORD_SEPARATORS);
        if (!word.empty() && !canContainNumber(word) && !isReplaceCode(word) && !isSwizzleMask(word)
            && words.count(word) == 0) {
            const std::string newName = std::string(RENAME_PREFIX) + std::to_string(renamed++);
            replaceWord(text, start, word, newName);
            next = text.find_first_of(WORD_SEPARATORS, firstWord ? 0 : start + 1);
            if (next == std::string::npos) {
                break;
            }
        }
        start = next;
        firstWord = false;
        next = text.find_first_of(WORD_SEPARATORS, start + 1);
    }
}

} // namespace vistrel::renderer::rhi::shader
