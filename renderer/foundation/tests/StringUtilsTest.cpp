/*
 * Checks the text helpers, mostly through tables: a case struct holds input and expected output, a
 * TEST_P body runs the helper on it, and INSTANTIATE_TEST_SUITE_P lists the rows. The PrintTo
 * overloads let googletest show a failing row readably. Conversions that must fail are run under a
 * LogCapture, so both the returned text and the logged record are checked. The plain tests at the
 * end cover exceptions, number parsing and the stream output of glm vectors, where one scenario
 * says more than a table.
 */
#include "foundation/text/GlmStream.h"
#include "foundation/text/StringUtils.h"

#include "LogCapture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace stringutils_test {

using foundation_test::LogCapture;

// One text with two expected results: `right` after trimming only the end, `both` after trimming
// both ends.
struct TrimCase {
    std::string text;
    std::string chars;
    std::string right;
    std::string both;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. PrintToString quotes the text and escapes control characters, which keeps tabs and
// line feeds visible.
void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text) << " without " << ::testing::PrintToString(c.chars);
}

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesOnlyCharactersOfTheSet)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(util::trimRight(c.text, c.chars), c.right);
    EXPECT_EQ(util::trim(c.text, c.chars), c.both);
    // The overload taking a pointer and a length must agree with the one taking a string.
    EXPECT_EQ(util::trim(c.text, c.chars.data(), c.chars.size()), c.both);
}

// The first row keeps the blank between a and b: only the ends are trimmed. An empty set removes
// nothing, and a text made up wholly of characters of the set becomes empty in both directions.
INSTANTIATE_TEST_SUITE_P(Table, TrimTest,
                         ::testing::Values(TrimCase{" a b \t\n", " \t\n", " a b", "a b"},
                                           TrimCase{"xxyxx", "x", "xxy", "y"}, TrimCase{" abc ", "", " abc ", " abc "},
                                           TrimCase{" \r\n\f\v\t", std::string(util::WHITESPACE_CHARS), "", ""},
                                           TrimCase{"", " ", "", ""}));

// Invalid UTF-8 never throws: it gives an empty wide text and logs the error with its reason.
class InvalidUtf8Test : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidUtf8Test, GivesEmptyTextAndLogsTheError)
{
    // The capture has to exist before the conversion, or the record would be missed.
    LogCapture log;
    EXPECT_EQ(util::StringToWidestring(GetParam()), L"");
    const auto lines = log.lines();
    // An assertion rather than an expectation, since the next checks read lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, plog::error);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the message begins with this prefix.
    EXPECT_EQ(lines[0].message.rfind("Error converting utf8 string to utf16 string:\n", 0), 0u);
    // A message longer than its prefix shows that a reason follows it.
    EXPECT_GT(lines[0].message.size(), std::string("Error converting utf8 string to utf16 string:\n").size());
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidUtf8Test,
                         ::testing::Values(std::string("ab\xff"), // not a lead byte
                                           std::string("\xc3"), // truncated
                                           std::string("\xe2\x82"), // truncated three-byte
                                           std::string("\xc3\x28"), // bad continuation
                                           std::string("\xc0\xaf"), // overlong "/"
                                           std::string("\xed\xa0\x80"), // encoded surrogate
                                           std::string("\xf4\x90\x80\x80"), // above U+10FFFF
                                           std::string("\x80"))); // lone continuation

TEST(WideTextTest, RoundTripsEveryPlane)
{
    // The four characters take one, two, three and four bytes in UTF-8, so each sequence length is
    // converted once in both directions.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"; // a, e-acute, euro, emoji
    const std::wstring wide = util::StringToWidestring(text);
    // The emoji is expected as one element, 0x1F600, which needs the 32-bit wchar_t of Linux.
    EXPECT_EQ(wide, (std::wstring{L'a', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F600)}));
    EXPECT_EQ(util::WidestringToString(wide), text);
}

TEST(WideTextTest, AcceptsSurrogatePairsAndRefusesLoneSurrogates)
{
    // The pair stands for one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as a
    // single four-byte sequence and not as two three-byte ones.
    EXPECT_EQ(util::WidestringToString(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xf0\x9f\x98\x80");
    // Created after the valid conversion, so the two records counted below belong to the two
    // refused texts.
    LogCapture log;
    // The valid letter before the lone surrogate is dropped as well: a refused text gives nothing,
    // not its good beginning.
    EXPECT_EQ(util::WidestringToString(std::wstring{L'a', wchar_t(0xDC00)}), "");
    EXPECT_EQ(util::WidestringToString(std::wstring{wchar_t(0x110000)}), "");
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(CaseTest, LowersOnlyAsciiLettersAndComparesByLength)
{
    // The bytes C3 89 are a capital E-acute. Bytes outside ASCII must pass unchanged, or a
    // multi-byte character could be damaged.
    EXPECT_EQ(util::ToLowerAscii("AbC-\xc3\x89Z"), "abc-\xc3\x89z");
    EXPECT_TRUE(util::CaseInsensitiveEqual("Vistrel", "vISTREL"));
    EXPECT_TRUE(util::CaseInsensitiveEqual("", ""));
    EXPECT_FALSE(util::CaseInsensitiveEqual("abc", "abcd"));
    EXPECT_FALSE(util::CaseInsensitiveEqual("[", "{")); // differ by 0x20 but are not letters
    EXPECT_EQ(util::foldCase("Shaders/Light.GLSL"), std::filesystem::path("shaders/light.glsl"));
}

// The expected lines include their terminators, so put together they give `text` again.
struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text);
}

class LineViewsTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineViewsTest, KeepsTerminatorsAndJoinsBackToTheText)
{
    // GetParam returns a reference to the stored parameter, so the text outlives the views made
    // from it.
    const std::vector<std::string_view> views = util::LineViews(GetParam().text);
    std::vector<std::string> lines(views.begin(), views.end());
    EXPECT_EQ(lines, GetParam().lines);
    // Joining the views shows that no byte was lost, doubled or moved.
    std::string joined;
    for (std::string_view view : views) {
        joined += view;
    }
    EXPECT_EQ(joined, GetParam().text);
}

// A "\r\n" counts as one terminator, but a lone "\r" ends a line too: "\r\r\n" is "\r" followed by
// "\r\n". A terminator at the very end opens no further empty line, and an empty text has no
// lines.
INSTANTIATE_TEST_SUITE_P(Table, LineViewsTest,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\n", {"a\n"}},
                                           LinesCase{"a\r\nb\rc\n\nd", {"a\r\n", "b\r", "c\n", "\n", "d"}},
                                           LinesCase{"\r\r\n", {"\r", "\r\n"}}));

// `delimiters` is a set of single characters, not one separator string: ".-" splits at a dot and
// also at a hyphen.
struct SplitCase {
    std::string text;
    std::string delimiters;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text) << " at " << ::testing::PrintToString(c.delimiters);
}

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, KeepsEmptyPieces)
{
    EXPECT_EQ(util::SplitString(GetParam().text, GetParam().delimiters), GetParam().pieces);
}

// A text that is not empty gives one piece more than it has delimiters: the three commas of
// "a,,b," make four pieces, and "," alone makes two empty ones. The empty text is the exception
// and gives no piece.
INSTANTIATE_TEST_SUITE_P(Table, SplitStringTest,
                         ::testing::Values(SplitCase{"", ",", {}}, SplitCase{"abc", ",", {"abc"}},
                                           SplitCase{"a,,b,", ",", {"a", "", "b", ""}},
                                           SplitCase{"1.2-3", ".-", {"1", "2", "3"}}, SplitCase{",", ",", {"", ""}}));

struct WhitespaceCase {
    std::string text;
    std::string expected;
};

void PrintTo(const WhitespaceCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text);
}

class RedundantWhitespaceTest : public ::testing::TestWithParam<WhitespaceCase> {};

TEST_P(RedundantWhitespaceTest, CollapsesBlanksAndLineBreaks)
{
    // The helper edits its argument in place, and the parameter is const, so the test works on a
    // copy.
    std::string text = GetParam().text;
    util::RemoveRedundantWhitespaces(text);
    EXPECT_EQ(text, GetParam().expected);
}

// Blanks at both ends vanish, an inner run of blanks and tabs becomes one blank, and a run of line
// breaks, "\r\n" included, becomes one "\n".
INSTANTIATE_TEST_SUITE_P(Table, RedundantWhitespaceTest,
                         ::testing::Values(WhitespaceCase{"  a \t b  ", "a b"}, WhitespaceCase{"a\r\n\r\nb", "a\nb"},
                                           WhitespaceCase{"a \nb\n\n\n  c", "a\nb\nc"},
                                           // One pass of "(\n | \n)+" removes one blank per line feed.
                                           WhitespaceCase{"a \n b", "a\n b"}, WhitespaceCase{"", ""}));

struct ByteSizeCase {
    long long bytes;
    std::string text;
};

void PrintTo(const ByteSizeCase& c, std::ostream* os)
{
    *os << c.bytes;
}

class ByteSizeStringTest : public ::testing::TestWithParam<ByteSizeCase> {};

TEST_P(ByteSizeStringTest, ChoosesTheUnitAtTheBoundaries)
{
    EXPECT_EQ(util::byteSizeString(GetParam().bytes), GetParam().text);
    // Negative sizes are left out here because the cast would wrap them: -5 would become a number
    // just below 2^64.
    if (GetParam().bytes >= 0) {
        EXPECT_EQ(util::byteSizeString(static_cast<unsigned long>(GetParam().bytes)), GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ByteSizeStringTest,
                         ::testing::Values(ByteSizeCase{0, "0 Bytes"}, ByteSizeCase{1024, "1024 Bytes"},
                                           ByteSizeCase{1025, "1.00 KiB"}, ByteSizeCase{1536, "1.50 KiB"},
                                           ByteSizeCase{1048576, "1024.00 KiB"},
                                           ByteSizeCase{1048576 + 524288, "1.50 MiB"},
                                           ByteSizeCase{1073741824, "1024.00 MiB"},
                                           ByteSizeCase{3LL * 1073741824, "3.00 GiB"}, ByteSizeCase{-1536, "-1.50 KiB"},
                                           ByteSizeCase{-5, "-5 Bytes"}));

TEST(ByteSizeStringTest, ClampsAndNeverOverflowsAtTheExtremes)
{
    const std::string largest = util::byteSizeString(std::numeric_limits<std::int64_t>::max());
    // Sizes above the signed range give the text of the largest signed value.
    EXPECT_EQ(util::byteSizeString(std::numeric_limits<std::uint64_t>::max()), largest);
    // The magnitude of the minimum, 2^63, does not fit into int64_t, so simply negating the value
    // would overflow.
    EXPECT_EQ(util::byteSizeString(std::numeric_limits<std::int64_t>::min()), "-" + largest);
}

TEST(FormatExceptionTest, IndentsEachNestedLevelByOneMoreBlank)
{
    try {
        try {
            try {
                // The chain is built from the inside out: throw_with_nested attaches the exception
                // being handled, so it has to be called inside the catch block.
                throw std::runtime_error("inner");
            } catch (...) {
                std::throw_with_nested(std::runtime_error("middle"));
            }
        } catch (...) {
            std::throw_with_nested(std::logic_error("outer"));
        }
    } catch (const std::exception& exception) {
        // The indent equals the depth: none for outer, one blank for middle, two for inner.
        EXPECT_EQ(util::formatException(exception), "outer\n middle\n  inner\n");
    }
}

TEST(FormatExceptionTest, StopsAtANestedExceptionOfAnotherType)
{
    try {
        try {
            // An int has no what() text, so the chain ends after the outer message without a line
            // for it and without a second exception escaping.
            throw 42;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& exception) {
        EXPECT_EQ(util::formatException(exception), "outer\n");
    }
}

TEST(ParseNumbersTest, ReadsAllOrNothing)
{
    // The value already in the vector shows that numbers are appended and do not replace the
    // content.
    std::vector<float> numbers{9.0f};
    EXPECT_TRUE(util::parseNumbersInString(" 1 -2.5\t3e2 ", numbers));
    EXPECT_EQ(numbers, (std::vector<float>{9.0f, 1.0f, -2.5f, 300.0f}));
    // Both texts start with a good number, yet nothing may be appended: the size is still four
    // afterwards. In "2y" the trailing letter spoils the whole word.
    EXPECT_FALSE(util::parseNumbersInString("1 x 2", numbers));
    EXPECT_FALSE(util::parseNumbersInString("1 2y", numbers));
    EXPECT_EQ(numbers.size(), 4u);
}

TEST(GlmStreamTest, WritesComponentsWithoutBlanksInTheStreamsFormat)
{
    std::ostringstream stream;
    stream << glm::ivec2(1, -2) << glm::ivec3(1, 2, 3) << glm::vec2(0.5f, 1.0f) << glm::vec3(1.5f, 2.0f, -3.25f)
           << glm::vec4(1, 2, 3, 4) << glm::uvec2(7, 8);
    EXPECT_EQ(stream.str(), "(1,-2)(1,2,3)(0.5,1)(1.5,2,-3.25)(1,2,3,4)(7,8)");
    std::ostringstream fixed;
    // The components follow the manipulators set on the stream. 0.25 is exact in binary, and the
    // tie at one decimal rounds to the even digit, giving 0.2.
    fixed << std::fixed << std::setprecision(1) << glm::vec2(0.25f, 2.0f);
    EXPECT_EQ(fixed.str(), "(0.2,2.0)");
}

} // namespace stringutils_test
