#pragma once

// Word-based renaming of GLSL identifiers for the protected shader form. A word is a run of
// characters between separators; the renaming works on text, not on a parse of GLSL.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi::shader {

// Space, line feed, tab, the six brackets, ";+-*/\|&<>%.,=:?~!^".
inline constexpr std::string_view WORD_SEPARATORS = " \n\t()[]{};+-*/\\|&<>%.,=:?~!^";
inline constexpr std::string_view NUMBER_CHARACTERS = "0123456789xuabcdefABCDEF";
inline constexpr std::string_view RENAME_PREFIX = "EX_";

// Adds every word of the declaration lines (those holding "uniform", "subroutine", "layout",
// "LAYOUT", "LAYOUT2" or "PARAMETER_STRUCT", and the line after a declaration left open) and of
// the preprocessor lines.
void addExternVariableNames(const std::string& text, std::set<std::string>& words);
// Renames every word the set does not protect to "EX_<n>", n counting from 0.
void removeNonKeywords(std::string& text, const std::set<std::string>& words);
// Replaces whole-word occurrences of word from `start` on.
void replaceWord(std::string& text, size_t start, std::string_view word, std::string_view newName);
bool canContainNumber(std::string_view word) noexcept;
bool isSwizzleMask(std::string_view word) noexcept;
bool isWordSeparator(char character) noexcept;
bool isReplaceCode(std::string_view word) noexcept;

} // namespace vistrel::renderer::rhi::shader
