#pragma once

// Text helpers of the renderer: trimming, splitting, case, UTF-8 and wide-text conversion,
// readable byte sizes and printable exceptions. All functions are free of shared state and may
// be called from any thread.
//
// Wide text (`std::wstring`) holds one code point per `wchar_t` on this platform (32-bit
// `wchar_t`); conversions from wide text also accept UTF-16 surrogate pairs.

#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace util {

// The blanks that trimming removes when a caller names no set: " \f\n\r\t\v".
inline constexpr std::string_view WHITESPACE_CHARS = " \f\n\r\t\v";

// The text without its longest trailing run of characters that occur in `chars`.
std::string trimRight(const std::string& text, std::string_view chars = WHITESPACE_CHARS);
// The text without its longest leading run of characters that occur in `chars`.
std::string trimLeft(const std::string& text, std::string_view chars = WHITESPACE_CHARS);
// The text without leading and trailing characters that occur in `chars`.
std::string trim(const std::string& text, std::string_view chars = WHITESPACE_CHARS);
// The same with the set given as `count` characters at `characters`.
std::string trim(const std::string& text, const char* characters, size_t count);

// UTF-8 to wide text. Invalid UTF-8 logs "Error converting utf8 string to utf16 string:", a
// line break and the reason, and gives an empty text. Never throws.
std::wstring StringToWidestring(std::string_view text) noexcept;
// Wide text to UTF-8. Text that holds no valid code points (a lone surrogate, a value above
// U+10FFFF) logs the reason and gives an empty text. Never throws.
std::string WidestringToString(std::wstring_view text) noexcept;

// A copy with A-Z turned into a-z; every other byte unchanged.
std::string ToLowerAscii(std::string_view text);
// Same length and same bytes after ASCII lower-casing.
bool CaseInsensitiveEqual(std::string_view a, std::string_view b) noexcept;

bool StartsWith(std::string_view text, std::string_view prefix) noexcept;
bool EndsWith(std::string_view text, std::string_view suffix) noexcept;

// The lines of the text, each with its terminator ("\n", "\r" or "\r\n"); the last line may
// have none. The empty text gives no line; the views joined give the text back.
std::vector<std::string_view> LineViews(std::string_view text);

// The pieces between characters of `delimiters`, empty pieces included ("a,,b," gives "a",
// "", "b", ""). The empty text gives no piece.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters);

// The text between two double quotes.
std::string Quote(const std::string& text);

// Five ECMAScript replacements in this order: "\r" by "\n"; "(\t| )+" by " "; "(\n | \n)+" by
// "\n"; "(^ | $)+" by ""; "\n+" by "\n". So blanks and tabs collapse to one blank, a blank
// next to a line feed goes (one per line feed), and runs of line breaks become one.
void RemoveRedundantWhitespaces(std::string& text);

// Reads every blank-separated number of the text into `numbers` (appended). False, with
// `numbers` unchanged, when some word is not a number.
bool parseNumbersInString(const std::string& text, std::vector<float>& numbers);

// The time formatted in local time with a strftime pattern; empty when the pattern gives
// nothing.
std::string TimeToString(const std::time_t& time, const char* format);
// The current local time as "YYYY-MM-DD_HH-MM-SS", for file names.
std::wstring GetCurrentTimeStamp();

// The exception's text and a line feed, then each nested standard exception's text indented
// by one more blank per level, each followed by a line feed.
std::string formatException(const std::exception& exception);

// Paths as text.
std::string convertToUtf8String(const std::filesystem::path& path);
// The path's wide form converted to UTF-8; on this platform the same text as
// convertToUtf8String.
std::string convertToShortPath(const std::filesystem::path& path);
// The absolute form of the path as UTF-8 (the path itself when it cannot be made absolute).
std::string getAbsoluteUTF8Path(const std::filesystem::path& path);
// The path with every character lower-cased through the global locale's wide classification;
// used to compare and hash paths without regard to case.
std::filesystem::path foldCase(const std::filesystem::path& path);

namespace detail {
std::string byteSizeStringUnsigned(std::uint64_t bytes);
std::string byteSizeStringSigned(std::int64_t bytes);
} // namespace detail

// A byte count as readable text: up to 1024 the whole number and " Bytes", then KiB, MiB and
// GiB with two decimals (" KiB", " MiB", " GiB"). Counts above the largest signed 64-bit value
// are clamped to it; a negative count gets a leading "-". Never fails.
template <typename Integer>
requires std::is_integral_v<Integer> std::string byteSizeString(Integer bytes)
{
    if constexpr (std::is_signed_v<Integer>) {
        return detail::byteSizeStringSigned(static_cast<std::int64_t>(bytes));
    } else {
        return detail::byteSizeStringUnsigned(static_cast<std::uint64_t>(bytes));
    }
}

} // namespace util

// The renderer's code names the time stamp without a namespace.
using util::GetCurrentTimeStamp;
