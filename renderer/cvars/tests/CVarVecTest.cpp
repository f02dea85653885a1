/*
 * Exercises the int and float vector variables, and calls util::ParseVector directly for its
 * exceptions. Cases set or parse a vector, then check the stored components, the signals and the
 * warnings. Clamping works per component, but refusal covers the whole vector: one bad component
 * leaves the old value in place. Unlike the scalar variables, a vector variable answers unreadable
 * text with a warning and not with an exception, although ParseVector itself throws. One fixture
 * replaces the process-wide C++ locale and must put it back afterwards.
 */
#include "CVarTestSupport.h"

#include "cvars/ParseVector.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>

namespace vistrel::renderer::testing {
namespace {

TEST(CVarVecTest, ClampsEachComponentAndFiresAllSignals)
{
    CVarIVec2 variable("r_renderingResolution", glm::ivec2(1280, 720), "", glm::ivec2(64, 64), glm::ivec2(32768, 32768),
                       CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    // 10 is raised to 64 and 100000 is cut to 32768, each against its own component's bounds.
    variable.parseAndSet("10 100000");
    EXPECT_EQ(variable.value, glm::ivec2(64, 32768));
    // Two notations meet here: "triggered" uses getValueAsString, with type name and blanks, while
    // "valueChanged" uses the stream operator, which writes neither.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"triggered ivec2(64, 32768)", "changed",
                                                         "valueChanged (1280,720) -> (64,32768)"}));
}

TEST(CVarVecTest, CrossedBoundsLetTheUpperBoundWinPerComponent)
{
    // Only x has crossed bounds, 1 and 0: 0.5 is raised to 1 and then cut to 0. The y bounds are
    // in order, so its 0.5 stays.
    CVarVec2 variable("v", glm::vec2(0.0f), "", glm::vec2(1.0f, -1.0f), glm::vec2(0.0f, 1.0f), CVarFlags::NoFlags);
    variable.set(glm::vec2(0.5f, 0.5f), SignalingMode::Emit);
    EXPECT_EQ(variable.value, glm::vec2(0.0f, 0.5f));
}

TEST(CVarVecTest, TextFormsFollowGlmNotation)
{
    EXPECT_EQ(CVarIVec2("v", glm::ivec2(1, 2), "", CVarFlags::NoFlags).getValueAsString(), "ivec2(1, 2)");
    EXPECT_EQ(CVarIVec3("v", glm::ivec3(-1, 0, 7), "", CVarFlags::NoFlags).getValueAsString(), "ivec3(-1, 0, 7)");
    // Vector components keep all six decimals, whereas a scalar float drops trailing zeros.
    EXPECT_EQ(CVarVec2("v", glm::vec2(0.05f, 100000.0f), "", CVarFlags::NoFlags).getValueAsString(),
              "vec2(0.050000, 100000.000000)");
    EXPECT_EQ(CVarVec3("v", glm::vec3(0.0f, 1.0f, 0.0f), "", CVarFlags::NoFlags).getValueAsString(),
              "vec3(0.000000, 1.000000, 0.000000)");
    EXPECT_EQ(CVarVec4("v", glm::vec4(0.0f, 0.0f, -0.5f, 1.0f), "", CVarFlags::NoFlags).getDefaultValueAsString(),
              "vec4(0.000000, 0.000000, -0.500000, 1.000000)");
    EXPECT_EQ(CVarVec3("v", glm::vec3(0.0f), "", CVarFlags::NoFlags).getTypeName(), "vector");
}

TEST(CVarVecTest, ParsingItsOwnTextGivesItsValueBack)
{
    // 2147483647 shows that integers do not travel through a float, which would round it to
    // 2147483648.
    CVarIVec3 ints("a", glm::ivec3(-5, 0, 2147483647), "", CVarFlags::NoFlags);
    // These components survive being written with six decimals; a smaller one such as 0.0000001
    // would come back as 0.
    CVarVec4 floats("b", glm::vec4(0.125f, -3.5f, 1234.5f, 0.000001f), "", CVarFlags::NoFlags);
    // The copies start with other values than their sources, so a parse that did nothing would
    // fail the comparison.
    CVarIVec3 intCopy("c", glm::ivec3(0), "", CVarFlags::NoFlags);
    CVarVec4 floatCopy("d", glm::vec4(9.0f), "", CVarFlags::NoFlags);
    intCopy.parseAndSet(ints.getValueAsString());
    floatCopy.parseAndSet(floats.getValueAsString());
    EXPECT_EQ(intCopy.value, ints.value);
    EXPECT_EQ(floatCopy.value, floats.value);
}

struct VectorTextCase {
    std::string text;
    bool accepted;
    // Read only for accepted texts; refused ones leave it empty.
    glm::ivec2 expected;
};

void PrintTo(const VectorTextCase& c, std::ostream* out)
{
    *out << printable(c.text) << (c.accepted ? " accepted" : " refused");
}

class IVec2ParseTest : public ::testing::TestWithParam<VectorTextCase> {};

TEST_P(IVec2ParseTest, AcceptsExactlyTwoNumbersAfterAnyOpeningText)
{
    const VectorTextCase& c = GetParam();
    LogCapture log;
    // (-1, 0) is not the result of any accepted text, so an ignored parse cannot pass for a
    // successful one.
    CVarIVec2 variable("sel_select", glm::ivec2(-1, 0), "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.parseAndSet(c.text);
    if (c.accepted) {
        EXPECT_EQ(variable.value, c.expected);
        EXPECT_FALSE(recorder.events.empty());
        EXPECT_TRUE(log.messagesAt(plog::warning).empty());
    } else {
        EXPECT_EQ(variable.value, glm::ivec2(-1, 0));
        EXPECT_TRUE(recorder.events.empty());
        // Empty text is ignored without a word, while any other refused text is logged once.
        EXPECT_EQ(log.messagesAt(plog::warning).size(), c.text.empty() ? 0u : 1u);
    }
}

// Blanks, tabs and line breaks separate the numbers. A comma may follow a number, as in "ivec2(1,
// 2)", but does not separate by itself, so "1,2" is refused. Opening text is skipped only up to a
// parenthesis, which is why "x 2" fails. Fractions are cut, so "1.9 2.9" gives (1, 2), but
// 2147483648 is refused here, where a scalar int would settle on its largest value.
INSTANTIATE_TEST_SUITE_P(Texts, IVec2ParseTest,
                         ::testing::Values(VectorTextCase{"1 2", true, {1, 2}}, VectorTextCase{"(1 2)", true, {1, 2}},
                                           VectorTextCase{"ivec2(1, 2)", true, {1, 2}},
                                           VectorTextCase{"anything(\t3\n4)", true, {3, 4}},
                                           VectorTextCase{"1.9 2.9", true, {1, 2}},
                                           VectorTextCase{"-7 +8", true, {-7, 8}}, VectorTextCase{"1,2", false, {}},
                                           VectorTextCase{"1 2 3", false, {}}, VectorTextCase{"1", false, {}},
                                           VectorTextCase{"x 2", false, {}}, VectorTextCase{"", false, {}},
                                           VectorTextCase{"()", false, {}}, VectorTextCase{"1 2147483648", false, {}},
                                           VectorTextCase{"nan 1", false, {}}, VectorTextCase{"(1 (2", false, {}},
                                           VectorTextCase{"- 2", false, {}}));

TEST(CVarVecParseTest, ReadsDecimalCommasOfFloatVectors)
{
    CVarVec2 variable("r_lodFade", glm::vec2(0.2f, 0.1f), "", CVarFlags::NoFlags);
    // A comma between digits is a decimal point, so this text holds two numbers. In the next text
    // the comma stands before a blank and merely ends its element.
    variable.parseAndSet("0,5 1,5");
    EXPECT_EQ(variable.value, glm::vec2(0.5f, 1.5f));
    variable.parseAndSet("vec2(2.000000, 3.000000)");
    EXPECT_EQ(variable.value, glm::vec2(2.0f, 3.0f));
}

TEST(CVarVecParseTest, HostileTextsChangeNothing)
{
    LogCapture log;
    CVarVec3 variable("g_windDirection", glm::vec3(1.0f, 0.0f, 0.0f), "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    // The texts cover non-finite and overflowing components, wrong counts, and very long input.
    // "inf" is refused when parsed, although setting an infinity directly is clamped. The last
    // text is built with an explicit length because the constructor would otherwise stop at the
    // null character.
    const std::vector<std::string> texts = {"nan nan nan",
                                            "inf 0 0",
                                            "1e39 0 0",
                                            "1 2",
                                            "1 2 3 4",
                                            "vec3(",
                                            std::string(1000000, '1') + " 2 3",
                                            std::string(200000, ' ') + "1",
                                            std::string("1 2\0", 4)};
    for (const std::string& text : texts) {
        variable.parseAndSet(text);
    }
    EXPECT_EQ(variable.value, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(recorder.events.empty());
    const auto warnings = log.messagesAt(plog::warning);
    // One warning per text in total; the assertion stops the test here if the counts differ.
    ASSERT_EQ(warnings.size(), texts.size());
    for (const std::string& warning : warnings) {
        // One text has over a million characters, so the message must not carry its input in full.
        EXPECT_LT(warning.size(), 400u);
        EXPECT_NE(warning.find("g_windDirection"), std::string::npos) << warning;
    }
}

TEST(CVarVecSetTest, NanComponentIsRefusedWithOneWarning)
{
    LogCapture log;
    CVarVec3 variable("g_sunVec", glm::vec3(0.0f, 1.0f, 0.0f), "", glm::vec3(-1.0f), glm::vec3(1.0f),
                      CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    // The valid 0.5 in x must not be stored either, as the NaN in y refuses the vector as a whole.
    variable.set(glm::vec3(0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f), SignalingMode::Emit);
    EXPECT_EQ(variable.value, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(log.messagesAt(plog::warning), std::vector<std::string>{nanWarning("g_sunVec")});
}

TEST(CVarVecSetTest, ChangeIsAnyComponentDiffering)
{
    CVarVec4 variable("v", glm::vec4(0.0f), "", CVarFlags::NoFlags);
    EXPECT_FALSE(variable.hasChanged(glm::vec4(-0.0f)));
    // The comparison has no tolerance: a difference of 1e-30 in one component already counts as a
    // change, while the sign of a zero does not.
    EXPECT_TRUE(variable.hasChanged(glm::vec4(0.0f, 0.0f, 0.0f, 1e-30f)));
    SignalRecorder recorder(variable);
    variable.set(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), SignalingMode::Emit);
    // The three events are "triggered", "changed" and "valueChanged", once each for the whole
    // vector and not per component.
    EXPECT_EQ(recorder.events.size(), 3u);
    EXPECT_FALSE(variable.hasDefaultValue());
    variable.resetToDefault();
    EXPECT_TRUE(variable.hasDefaultValue());
}

TEST(CVarVecSetTest, UnboundedFloatVectorStoresInfinityAsTheLargestFloat)
{
    CVarVec2 variable("v", glm::vec2(0.0f), "", CVarFlags::NoFlags);
    variable.set(glm::vec2(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()),
                 SignalingMode::Emit);
    EXPECT_EQ(variable.value, glm::vec2(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));
}

TEST(CVarVecManualTest, RangeIsWrittenWithoutBlanks)
{
    // The range uses the stream notation, with general formatting for floats: 0.00001 appears as
    // 1e-05 and 1e9 as 1e+09.
    EXPECT_EQ(CVarIVec2("v", glm::ivec2(0), "d", CVarFlags::NoFlags).getManualString(),
              "v(vector): d\nRange: (-2147483648,-2147483648)..(2147483647,2147483647)");
    EXPECT_EQ(
        CVarVec2("v", glm::vec2(0.0f), "", glm::vec2(0.1f, 0.00001f), glm::vec2(1000.0f, 1e9f), CVarFlags::NoFlags)
            .getManualString(),
        "v(vector): \nRange: (0.1,1e-05)..(1000,1e+09)");
}

// A global C++ locale with a decimal comma (as an embedding application may install) must not
// change how variables read and write numbers.
struct CommaDecimalPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, repeated: a stream using this locale would write 1000000 as
    // 1.000.000.
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // std::locale::global returns the locale it replaces, kept here for TearDown. The new
        // locale owns the facet, so nothing else may delete it.
        m_previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    }
    // The global locale outlives the test, so without this later tests in the process would create
    // their streams with the decimal comma.
    void TearDown() override { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

TEST_F(GlobalLocaleTest, NumberTextsStayInTheClassicForm)
{
    // Bounds above 1000 with a fraction expose both separators: under the installed locale a
    // stream would write 1500.25 as 1.500,25.
    CVarVec2 vector("v", glm::vec2(0.0f), "", glm::vec2(0.5f), glm::vec2(1500.25f), CVarFlags::NoFlags);
    vector.parseAndSet("0.75 1234.5");
    EXPECT_EQ(vector.value, glm::vec2(0.75f, 1234.5f));
    EXPECT_EQ(vector.getValueAsString(), "vec2(0.750000, 1234.500000)");
    EXPECT_EQ(vector.getManualString(), "v(vector): \nRange: (0.5,0.5)..(1500.25,1500.25)");
    CVarFloat real("f", 1500.25f, "", 0.15f, 2000.0f, CVarFlags::NoFlags);
    EXPECT_EQ(real.getValueAsString(), "1500.25");
    EXPECT_EQ(real.getManualString(), "f(float): \nRange: 0.15..2000");
    // An int has no decimal point, but digit grouping could still alter its range text.
    CVarInt integer("i", 0, "", 0, 1000000, CVarFlags::NoFlags);
    EXPECT_EQ(integer.getManualString(), "i(int): \nRange: 0..1000000");
}

TEST(ParseVectorTest, ThrowsInvalidArgumentWithItsReason)
{
    try {
        util::ParseVector<int, 3>("1 2");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Vector size mismatch");
    }
    try {
        util::ParseVector<float, 2>("1 y");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot parse vector element");
    }
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. Exponents and a bare trailing point are accepted: "3e1" is 30 and "-4."
    // is -4.
    EXPECT_EQ((util::ParseVector<float, 4>("vec4(1 2 3e1 -4.)")), glm::vec4(1.0f, 2.0f, 30.0f, -4.0f));
}

} // namespace
} // namespace vistrel::renderer::testing
