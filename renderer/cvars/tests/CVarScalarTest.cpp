/*
 * Exercises the bool, int, float and string console variables through setting, resetting, parsing
 * text and writing text back. Most cases build a local variable, attach a SignalRecorder, act, and
 * then compare the stored value with the recorded signal texts. The recorder has to be connected
 * before the action under test, because it notes only what fires afterwards. Refused input shows
 * up either as a log record caught by a LogCapture or as an exception, and in both cases the old
 * value must survive. The parameterized suites feed tables of texts or values through one test
 * body each.
 */
#include "CVarTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vistrel::renderer::testing {
namespace {

// Compared exactly, not approximately: an infinity set on an unbounded float must land on this
// very value.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

TEST(CVarSetTest, BoundedSetClampsStoresAndFiresInOrder)
{
    CVarInt variable("v", 5, "", 0, 10, CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    // 15 is clamped to 10 and stored before the first signal fires, which is why the "triggered"
    // slot already reads 10.
    variable.set(15, SignalingMode::Emit);
    EXPECT_EQ(variable.value, 10);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"triggered 10", "changed", "valueChanged 5 -> 10"}));

    recorder.events.clear();
    // The request is again 15, but change is judged on the clamped value: 10 against the stored
    // 10. Only "triggered" fires, since it reports the call and not a difference.
    variable.set(15, SignalingMode::Emit);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered 10"});
}

TEST(CVarSetTest, SilentSetStoresWithoutSignals)
{
    CVarFloat variable("v", 1.0f, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.set(2.5f, SignalingMode::Silent);
    EXPECT_FLOAT_EQ(variable.value, 2.5f);
    // A mode of 7 must behave like Silent: the value is stored and no signal fires.
    variable.set(3.0f, static_cast<SignalingMode>(7));
    EXPECT_FLOAT_EQ(variable.value, 3.0f);
    EXPECT_TRUE(recorder.events.empty());

    // The silent call already stored 3.0, so this one finds no change and fires "triggered" alone.
    variable.set(3.0f, SignalingMode::Emit);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered 3."});
}

// Silent mode suppresses signals but not the log, so the two refused calls leave two identical
// warnings. The LogCapture must exist before the calls, as it keeps only records written during
// its lifetime.
TEST(CVarSetTest, NanIsRefusedWithOneWarningWhateverTheMode)
{
    LogCapture log;
    CVarFloat variable("d_param0", 1.0f, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.set(std::numeric_limits<float>::quiet_NaN(), SignalingMode::Emit);
    variable.set(std::numeric_limits<float>::quiet_NaN(), SignalingMode::Silent);
    EXPECT_FLOAT_EQ(variable.value, 1.0f);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(log.messagesAt(plog::warning),
              (std::vector<std::string>{nanWarning("d_param0"), nanWarning("d_param0")}));
}

// Without given bounds the range runs from the lowest to the largest finite float, so clamping
// turns either infinity into the nearer end.
TEST(CVarSetTest, UnboundedFloatStoresInfinityAsTheLargestFloat)
{
    CVarFloat variable("v", 0.0f, "", CVarFlags::NoFlags);
    variable.set(std::numeric_limits<float>::infinity(), SignalingMode::Emit);
    EXPECT_EQ(variable.value, kLargestFloat);
    variable.set(-std::numeric_limits<float>::infinity(), SignalingMode::Emit);
    EXPECT_EQ(variable.value, -kLargestFloat);
}

// The expected results fit raising to the lower bound first and then cutting to the upper one: 7
// becomes 10, then 5, and for the float -5 becomes 1, then -1. The opposite order would end on the
// lower bound. std::clamp is no replacement here, as its behaviour is undefined when the bounds
// are crossed.
TEST(CVarSetTest, CrossedBoundsLetTheUpperBoundWin)
{
    CVarInt integer("i", 0, "", 10, 5, CVarFlags::NoFlags);
    integer.set(7, SignalingMode::Emit);
    EXPECT_EQ(integer.value, 5);
    integer.set(100, SignalingMode::Emit);
    EXPECT_EQ(integer.value, 5);
    CVarFloat real("f", 0.0f, "", 1.0f, -1.0f, CVarFlags::NoFlags);
    real.set(-5.0f, SignalingMode::Emit);
    EXPECT_EQ(real.value, -1.0f);
}

TEST(CVarSetTest, ResetClampsADefaultOutsideTheBounds)
{
    // The constructor keeps a default outside the bounds as it is, so the variable starts at -1
    // and counts as default.
    CVarInt variable("v", -1, "", 0, 100, CVarFlags::NoFlags);
    EXPECT_EQ(variable.value, -1);
    EXPECT_TRUE(variable.hasDefaultValue());
    SignalRecorder recorder(variable);
    // Resetting goes through the same clamping as a set, so -1 becomes 0. The default itself
    // remains -1, which leaves the variable reporting a non-default value right after its reset.
    variable.resetToDefault();
    EXPECT_EQ(variable.value, 0);
    EXPECT_FALSE(variable.hasDefaultValue());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"triggered 0", "changed", "valueChanged -1 -> 0"}));
}

TEST(CVarSetTest, NegativeZeroCountsAsTheDefaultZero)
{
    CVarFloat variable("v", 0.0f, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.set(-0.0f, SignalingMode::Emit);
    EXPECT_TRUE(variable.hasDefaultValue());
    EXPECT_FALSE(variable.hasChanged(0.0f));
    // One event means "triggered" alone, because -0.0f compares equal to 0.0f. Checking only the
    // count leaves open how a negative zero is written.
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST(CVarSetTest, StringSetToItsCurrentTextFiresOnlyTriggered)
{
    CVarString variable("rec_start", "filename", "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.set("filename", SignalingMode::Emit);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered filename"});
    recorder.events.clear();
    // For a string, empty text is a value like any other and replaces the old one. The numeric and
    // bool variables instead ignore empty text and fire nothing.
    variable.parseAndSet("");
    EXPECT_EQ(variable.value, "");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"triggered ", "changed", "valueChanged filename -> "}));
    // The whole text is taken verbatim, including double and trailing blanks.
    variable.parseAndSet("two words  and  blanks ");
    EXPECT_EQ(variable.value, "two words  and  blanks ");
}

TEST(CVarSetTest, SettingAVariableToItsOwnValueIsSafe)
{
    CVarString variable("s", "abc", "", CVarFlags::NoFlags);
    // Moves the value away from the default, so that falling back to "abc" in the next step would
    // be noticed.
    variable.set("xyz", SignalingMode::Silent);
    // The argument is the variable's own member. If it is passed by reference, the assignment
    // reads from the string it writes to, and the text must still come through intact.
    variable.set(variable.value, SignalingMode::Emit);
    EXPECT_EQ(variable.value, "xyz");
}

// Bool has a range too, 0..1, so both values must pass through the clamp unchanged.
TEST(CVarSetTest, BoolClampKeepsBothTruthValues)
{
    CVarBool variable("r_miniMap", false, "", CVarFlags::Public);
    variable.set(true, SignalingMode::Emit);
    EXPECT_TRUE(variable.value);
    variable.set(false, SignalingMode::Emit);
    EXPECT_FALSE(variable.value);
}

// Parsing: each case starts from the variable's default and gives the value text after the
// parse, or notes that the parse throws.
struct ParseCase {
    std::string text;
    std::string expectedValue;
    // Whether the parse is expected to fire any signal, which BoolParseTest checks against its
    // recorder.
    bool fires;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it, a failing case would not be shown as readable text.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << printable(c.text) << " -> " << c.expectedValue;
}

class BoolParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BoolParseTest, ReadsOneCharacterTextsAndCallsLongerOnesTrue)
{
    const ParseCase& c = GetParam();
    CVarBool variable("b", false, "", CVarFlags::NoFlags);
    // Starting from true, against a default of false, tells an ignored text from a reset: empty
    // text must leave "1", not bring back "0". It is done before the recorder connects, so that
    // only the parse is recorded.
    variable.set(true, SignalingMode::Silent);
    SignalRecorder recorder(variable);
    variable.parseAndSet(c.text);
    EXPECT_EQ(variable.getValueAsString(), c.expectedValue);
    EXPECT_EQ(!recorder.events.empty(), c.fires);
}

// Only the exact text "0" reads as false. " 0" and "00" are longer than one character and so give
// true, as does "false".
INSTANTIATE_TEST_SUITE_P(Texts, BoolParseTest,
                         ::testing::Values(ParseCase{"0", "0", true}, ParseCase{"1", "1", true},
                                           ParseCase{"x", "1", true}, ParseCase{"false", "1", true},
                                           ParseCase{"00", "1", true}, ParseCase{" 0", "1", true},
                                           ParseCase{"", "1", false}));

class IntParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IntParseTest, ReadsADecimalIntegerOrCutsAFloat)
{
    const ParseCase& c = GetParam();
    // 99 is no parse result in the table, so seeing it means the text was ignored or refused.
    CVarInt variable("i", 99, "", CVarFlags::NoFlags);
    variable.parseAndSet(c.text);
    EXPECT_EQ(variable.getValueAsString(), c.expectedValue);
}

// The integer reading stops at the first character that does not fit, so "0x1F" gives 0 and
// "1e300" gives 1. Only when it fails is the text read as a float, cut toward zero and held to the
// int range: ".5" gives 0, and 2147483648 ends at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntParseTest,
    ::testing::Values(ParseCase{"12abc", "12", true}, ParseCase{"-7", "-7", true}, ParseCase{"  +8", "8", true},
                      ParseCase{"1.9", "1", true}, ParseCase{"0x1F", "0", true}, ParseCase{".5", "0", true},
                      ParseCase{",5", "0", true}, ParseCase{"-2,9", "-2", true}, ParseCase{"", "99", false},
                      ParseCase{"2147483647", "2147483647", true}, ParseCase{"-2147483648", "-2147483648", true},
                      ParseCase{"2147483648", "2147483647", true}, ParseCase{"-99999999999999", "-2147483648", true},
                      ParseCase{"1e300", "1", true}, ParseCase{std::string(20, '9'), "2147483647", true},
                      ParseCase{"inf", "2147483647", true}, ParseCase{"-infinity", "-2147483648", true},
                      ParseCase{"nan", "99", false}));

TEST(IntParseFallbackTest, LogsTheFailedIntegerReadingAtDebugLevel)
{
    LogCapture log;
    CVarInt variable("waitfor_n_frames", 1, "", CVarFlags::NoFlags);
    variable.parseAndSet(".5");
    EXPECT_EQ(variable.value, 0);
    const auto debug = log.messagesAt(plog::debug);
    ASSERT_EQ(debug.size(), 1u);
    // rfind with position 0 is a starts-with check, leaving the library's own exception text after
    // the prefix unpinned.
    EXPECT_EQ(debug[0].rfind("CVar exception on lexical_cast 'waitfor_n_frames': ", 0), 0u) << debug[0];
}

TEST(IntParseFallbackTest, TextWithoutANumberThrowsAndSetsNothing)
{
    LogCapture log;
    CVarInt variable("i", 3, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    EXPECT_THROW(variable.parseAndSet("abc"), std::invalid_argument);
    // Fifty nines overflow int and then float as well, hence out_of_range. Twenty nines still fit
    // a float and would be held to the largest int.
    EXPECT_THROW(variable.parseAndSet(std::string(50, '9')), std::out_of_range);
    // A lone blank is not empty text: it is parsed, and it throws.
    EXPECT_THROW(variable.parseAndSet(" "), std::invalid_argument);
    EXPECT_EQ(variable.value, 3);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(log.messagesAt(plog::debug).size(), 3u);
}

TEST(IntParseFallbackTest, NanIsRefusedWithTheNanWarning)
{
    LogCapture log;
    CVarInt variable("d_materialTest", 4, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    // The integer reading fails, the float reading yields NaN, and that is refused with a warning
    // instead of an exception.
    variable.parseAndSet("NaN");
    EXPECT_EQ(variable.value, 4);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(log.messagesAt(plog::warning), std::vector<std::string>{nanWarning("d_materialTest")});
}

class FloatParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FloatParseTest, ReadsADecimalCommaExponentsAndInfinity)
{
    const ParseCase& c = GetParam();
    // The narrow bounds make clamping visible after parsing: "2e3" reads as 2000 and is stored as
    // 1000, while "2e2" stays 200. Unlike the int variable, a float accepts hexadecimal, so "0x10"
    // is 16.
    CVarFloat variable("f", 7.0f, "", -1000.0f, 1000.0f, CVarFlags::NoFlags);
    variable.parseAndSet(c.text);
    EXPECT_EQ(variable.getValueAsString(), c.expectedValue);
}

INSTANTIATE_TEST_SUITE_P(Texts, FloatParseTest,
                         ::testing::Values(ParseCase{"1,5", "1.5", true}, ParseCase{"2e3", "1000.", true},
                                           ParseCase{"2e2", "200.", true}, ParseCase{" -2.5xyz", "-2.5", true},
                                           ParseCase{"0x10", "16.", true}, ParseCase{"inf", "1000.", true},
                                           ParseCase{"-INF", "-1000.", true}, ParseCase{"nan", "7.", false},
                                           ParseCase{"", "7.", false}, ParseCase{"1.2.3", "1.2", true}));

TEST(FloatParseErrorTest, TextWithoutAFloatThrowsAndSetsNothing)
{
    CVarFloat variable("f", 7.0f, "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    EXPECT_THROW(variable.parseAndSet("abc"), std::invalid_argument);
    EXPECT_THROW(variable.parseAndSet("-"), std::invalid_argument);
    // 1e39 lies above the largest float, about 3.4e38, so it throws, whereas the text "inf" is
    // accepted and clamped.
    EXPECT_THROW(variable.parseAndSet("1e39"), std::out_of_range);
    EXPECT_THROW(variable.parseAndSet(std::string(5000, '9')), std::out_of_range);
    EXPECT_EQ(variable.value, 7.0f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(FloatParseErrorTest, NanTextLeavesTheValueWithOneWarning)
{
    LogCapture log;
    CVarFloat variable("r_fog", 0.5f, "", 0.0f, 1.0f, CVarFlags::NoFlags);
    // NaN compares false with both bounds, so it needs a refusal of its own and cannot be left to
    // clamping.
    variable.parseAndSet("nan");
    EXPECT_EQ(variable.value, 0.5f);
    EXPECT_EQ(log.messagesAt(plog::warning), std::vector<std::string>{nanWarning("r_fog")});
}

struct FloatTextCase {
    float value;
    const char* text;
};

void PrintTo(const FloatTextCase& c, std::ostream* out)
{
    *out << c.text;
}

class FloatTextTest : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatTextTest, WritesSixDecimalsWithoutTrailingZeros)
{
    CVarFloat variable("f", GetParam().value, "", CVarFlags::NoFlags);
    EXPECT_EQ(variable.getValueAsString(), GetParam().text);
    EXPECT_EQ(variable.getDefaultValueAsString(), GetParam().text);
}

// Values are written in fixed notation with six decimals, then stripped of trailing zeros, but the
// point stays: 60.000000 becomes "60.". The point also protects the zeros before it, as in "100.".
// 0.0000001 rounds to 0.000000 and so ends as "0.".
INSTANTIATE_TEST_SUITE_P(Values, FloatTextTest,
                         ::testing::Values(FloatTextCase{60.0f, "60."}, FloatTextCase{0.15f, "0.15"},
                                           FloatTextCase{-2.5f, "-2.5"}, FloatTextCase{0.0f, "0."},
                                           FloatTextCase{0.0000001f, "0."}, FloatTextCase{0.002f, "0.002"},
                                           FloatTextCase{100.0f, "100."}, FloatTextCase{1000000000.0f, "1000000000."},
                                           FloatTextCase{kLargestFloat, "340282346638528859811704183484516925440."}));

TEST(ScalarTextTest, BoolIntAndStringTexts)
{
    CVarBool on("b", true, "", CVarFlags::NoFlags);
    EXPECT_EQ(on.getValueAsString(), "1");
    on.set(false, SignalingMode::Silent);
    EXPECT_EQ(on.getValueAsString(), "0");
    EXPECT_EQ(on.getDefaultValueAsString(), "1");
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    CVarInt negative("i", -2147483647 - 1, "", CVarFlags::NoFlags);
    EXPECT_EQ(negative.getValueAsString(), "-2147483648");
    CVarString text("s", "a b", "", CVarFlags::NoFlags);
    EXPECT_EQ(text.getValueAsString(), "a b");
}

// Holds finished strings, so temporaries of different variable classes can share one table.
struct ManualCase {
    std::string manual;
    std::string expected;
};

TEST(ScalarManualTest, BoundedTypesAddTheirRange)
{
    // Range ends use the general form with six significant digits, such as 1e-05, not the fixed
    // form of getValueAsString. Ints are written in full, and a string has no range line.
    const std::vector<ManualCase> cases = {
        {CVarInt("i", 0, "d", CVarFlags::NoFlags).getManualString(), "i(int): d\nRange: -2147483648..2147483647"},
        {CVarFloat("f", 0.0f, "d", CVarFlags::NoFlags).getManualString(),
         "f(float): d\nRange: -3.40282e+38..3.40282e+38"},
        {CVarBool("b", true, "d", CVarFlags::NoFlags).getManualString(), "b(bool): d\nRange: 0..1"},
        {CVarFloat("f", 0.0f, "", 0.00001f, 60.0f, CVarFlags::NoFlags).getManualString(),
         "f(float): \nRange: 1e-05..60"},
        {CVarFloat("f", 0.0f, "", 0.0001f, 0.15f, CVarFlags::NoFlags).getManualString(),
         "f(float): \nRange: 0.0001..0.15"},
        {CVarInt("i", 0, "", -1, 1000000, CVarFlags::NoFlags).getManualString(), "i(int): \nRange: -1..1000000"},
        {CVarString("s", "x", "d", CVarFlags::NoFlags).getManualString(), "s(string): d"},
    };
    for (const ManualCase& c : cases) {
        EXPECT_EQ(c.manual, c.expected);
    }
}

TEST(ScalarTypeNameTest, EachClassNamesItsType)
{
    EXPECT_EQ(CVarBool("b", true, "", CVarFlags::NoFlags).getTypeName(), "bool");
    EXPECT_EQ(CVarInt("i", 0, "", CVarFlags::NoFlags).getTypeName(), "int");
    EXPECT_EQ(CVarFloat("f", 0.0f, "", CVarFlags::NoFlags).getTypeName(), "float");
    EXPECT_EQ(CVarString("s", "", "", CVarFlags::NoFlags).getTypeName(), "string");
    EXPECT_EQ(CVarVoid("v", "", CVarFlags::NoFlags).getTypeName(), "void");
}

} // namespace
} // namespace vistrel::renderer::testing
