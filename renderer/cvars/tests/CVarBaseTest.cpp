/*
 * Pins how one console variable behaves by itself, apart from any registry: its stream text,
 * signals, manual entry, flags and console parameters. The tests build a CVarVoid or CVarString on
 * the stack and, where recorded signals matter, attach a SignalRecorder first, then act and
 * compare the events as text. Two free helpers get the same treatment: AddWithDelimiter for joined
 * lists and CompareCVarPtr for the name order of sorted listings.
 */
#include "CVarTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vistrel::renderer::testing {
namespace {

TEST(CVarVoidTest, StreamFormIsTheNameAndOneBlank)
{
    // The form is name, blank, value. A command has no value, so the blank ends the text, and the
    // value dump carries the same "crash " line.
    CVarVoid command("crash", "Crashes the application.", CVarFlags::NoFlags);
    std::ostringstream narrow;
    narrow << command;
    EXPECT_EQ(narrow.str(), "crash ");
    std::wostringstream wide;
    wide << command;
    EXPECT_EQ(wide.str(), L"crash ");
}

TEST(CVarVoidTest, ParsingAnyTextFiresOnlyTheTriggeredSignalOnce)
{
    CVarVoid command("r_graphNextFrame", "", CVarFlags::NoFlags);
    for (const std::string& text : std::vector<std::string>{"", "argument", "1 2 3", std::string(100000, 'x')}) {
        SignalRecorder recorder(command);
        command.parseAndSet(text);
        // An event is the signal name, a blank and the value text, so a command leaves nothing
        // after the blank. Cutting the text at 20 characters keeps a failure on the
        // 100000-character input readable.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered "}) << text.substr(0, 20);
        EXPECT_TRUE(command.hasDefaultValue());
        EXPECT_EQ(command.getValueAsString(), "");
    }
}

TEST(CVarVoidTest, ResettingACommandFiresNothing)
{
    CVarVoid command("exit", "Quits the application.", CVarFlags::NoFlags);
    SignalRecorder recorder(command);
    command.resetToDefault();
    EXPECT_TRUE(recorder.events.empty());
}

TEST(CVarBaseTest, TriggerFiresTheTriggeredSignalWithoutChangingTheValue)
{
    CVarString variable("ut_check_screenshot", "first", "", CVarFlags::NoFlags);
    SignalRecorder recorder(variable);
    variable.trigger();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered first"});
    EXPECT_TRUE(variable.hasDefaultValue());
}

TEST(CVarBaseTest, ManualEntryIsNameTypeAndDescription)
{
    CVarVoid described("em_clear", "Deletes all items from EntityManager", CVarFlags::NoFlags);
    EXPECT_EQ(described.getManualString(), "em_clear(void): Deletes all items from EntityManager");
    CVarString undescribed("g_locale", "en-US", "", CVarFlags::Public);
    EXPECT_EQ(undescribed.getManualString(), "g_locale(string): ");
}

TEST(CVarBaseTest, KeepsItsFlags)
{
    CVarVoid variable("v", "", CVarFlags::Public | CVarFlags::NoWebExport);
    EXPECT_EQ(static_cast<int>(variable.getFlags()), 0x28);
    EXPECT_TRUE(variable.hasFlag(CVarFlags::Public));
    EXPECT_TRUE(variable.hasFlag(CVarFlags::NoWebExport));
    EXPECT_FALSE(variable.hasFlag(CVarFlags::Protected));
    // All asked bits must be set: Public is there and Interrupt is not, so the answer is false.
    EXPECT_FALSE(variable.hasFlag(CVarFlags::Public | CVarFlags::Interrupt));
}

TEST(CVarBaseTest, ConsoleParamsAreReplacedAndSurviveSelfAssignment)
{
    CVarString variable("em_light", "", "", CVarFlags::NoFlags);
    EXPECT_TRUE(variable.getConsoleParams().empty());
    variable.setConsoleParams({"EM_LIGHT", "lamp"});
    // The list handed in may be the variable's own storage, so the setter must not empty it before
    // copying.
    variable.setConsoleParams(variable.getConsoleParams());
    EXPECT_EQ(variable.getConsoleParams(), (std::vector<std::string>{"EM_LIGHT", "lamp"}));
    variable.setConsoleParams({"em_light"});
    EXPECT_EQ(variable.getConsoleParams(), std::vector<std::string>{"em_light"});
}

TEST(CVarBaseTest, ConnectionsThroughAConstVariableWork)
{
    const CVarVoid command("vram_logUsage", "", CVarFlags::NoFlags);
    int calls = 0;
    lsignal::connection connection = command.getTriggeredSignal().connect([&calls](const CVarBase&) { ++calls; });
    command.trigger();
    connection.disconnect();
    command.trigger();
    EXPECT_EQ(calls, 1);
}

TEST(CVarBaseTest, AddWithDelimiterWritesTheDelimiterBeforeEveryItemButTheFirst)
{
    std::ostringstream stream;
    // The caller owns the counter. It decides whether a delimiter is due and grows by one per
    // item, even for the empty third item, which gives "a, b, ".
    int count = 0;
    AddWithDelimiter(stream, "a", count, ", ");
    EXPECT_EQ(stream.str(), "a");
    EXPECT_EQ(count, 1);
    AddWithDelimiter(stream, "b", count, ", ");
    AddWithDelimiter(stream, "", count, ", ");
    EXPECT_EQ(stream.str(), "a, b, ");
    EXPECT_EQ(count, 3);
}

struct NameOrderCase {
    const char* first;
    const char* second;
    bool firstIsLess;
};

void PrintTo(const NameOrderCase& c, std::ostream* out)
{
    *out << printable(c.first) << (c.firstIsLess ? " < " : " !< ") << printable(c.second);
}

class CompareCVarPtrTest : public ::testing::TestWithParam<NameOrderCase> {};

// A name is never less than itself, which the standard sorting algorithms require of a comparison.
TEST_P(CompareCVarPtrTest, OrdersNamesByUnsignedBytes)
{
    const NameOrderCase& c = GetParam();
    CVarVoid a(c.first, "", CVarFlags::NoFlags);
    CVarVoid b(c.second, "", CVarFlags::NoFlags);
    EXPECT_EQ(CompareCVarPtr(&a, &b), c.firstIsLess);
    EXPECT_FALSE(CompareCVarPtr(&a, &a));
}

// The order goes by byte value, so 'Z' (0x5a) < '_' (0x5f) < 'a' (0x61), and a prefix comes before
// the longer name. The last row needs unsigned bytes: as signed char, 0xc3 would be negative and
// sort before 0x7f.
INSTANTIATE_TEST_SUITE_P(Names, CompareCVarPtrTest,
                         ::testing::Values(NameOrderCase{"r_map", "r_map", false},
                                           NameOrderCase{"r_map", "r_mapX", true},
                                           NameOrderCase{"r_mapX", "r_map", false}, NameOrderCase{"Zed", "_zed", true},
                                           NameOrderCase{"_zed", "azed", true}, NameOrderCase{"azed", "Zed", false},
                                           NameOrderCase{"r_minNumberOfShadowMaps", "r_miniMap", true},
                                           NameOrderCase{"a\x7f", "a\xc3\xa4", true}));

} // namespace
} // namespace vistrel::renderer::testing
