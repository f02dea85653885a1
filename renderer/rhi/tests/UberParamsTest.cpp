/*
 * Checks the text that a set of shader macros turns into: one #define line per macro for the
 * preprocessor, and a single line joined with & that describes the set. The tests build a set from
 * a string or a list, change it through the setters or a merge, and compare that text, so the
 * order of the macros is checked together with their values.
 */
#include "rhi/shader/UberParams.h"

#include <gtest/gtest.h>

#include <limits>

namespace rhi_test::uber_params {

using vistrel::renderer::rhi::shader::UberParams;

TEST(UberParamsTest, SetMacroKeepsTheSetSortedAndReplacesInPlace)
{
    // B comes before A on purpose, so that the expected text below also proves the sorting.
    UberParams params(std::vector<UberParams::Macro>{{"B", "2"}, {"A", ""}});
    const UberParams before = params;
    // An empty name is ignored, and setting B to the value it already has changes nothing, so the
    // set still equals its copy.
    params.setMacro("", "x");
    params.setMacro("B", "2");
    EXPECT_EQ(params, before);
    params.setMacro("B", "3");
    EXPECT_EQ(params.getPreprocessorCode(), "#define A\n#define B 3\n");
    // The order is that of the character codes: 9 is 57, A is 65, a is 97. The name is not checked
    // for being a valid identifier.
    params.setMacro("9LIVES", "");
    params.setMacro("a", "");
    EXPECT_EQ(params.getDescriptiveLine(), "9LIVES&A&B=3&a");
}

TEST(UberParamsTest, ConstructorsDoNotParse)
{
    // The whole string becomes the name. It is not split at the equals sign, which would give
    // "#define A 1".
    const UberParams equals(std::string("A=1"));
    EXPECT_EQ(equals.getPreprocessorCode(), "#define A=1\n");
    EXPECT_EQ(equals.getDescriptiveLine(), "A=1");

    // An empty string makes a set without macros, so merging it leaves base with its one macro.
    const UberParams empty("");
    EXPECT_EQ(empty.getPreprocessorCode(), "");
    EXPECT_EQ(empty.getDescriptiveLine(), "");
    UberParams base("X");
    base.merge(empty);
    EXPECT_EQ(base.getMacros().size(), 1u);

    const UberParams names(std::vector<std::string>{"Z", "Y"});
    EXPECT_EQ(names.getDescriptiveLine(), "Y&Z");
    EXPECT_EQ(UberParams().getPreprocessorCode(), "");
}

TEST(UberParamsTest, DuplicatesFromListsActOnTheFirst)
{
    // A list keeps its duplicates, and equal names are sorted by value.
    UberParams params(std::vector<UberParams::Macro>{{"B", "1"}, {"A", "2"}, {"A", "1"}});
    EXPECT_EQ(params.getDescriptiveLine(), "A=1&A=2&B=1");
    // Only the first A changes, and the set is not sorted again: 5 now stands before 2.
    params.setMacro("A", "5");
    EXPECT_EQ(params.getDescriptiveLine(), "A=5&A=2&B=1");
    params.removeMacro("A");
    EXPECT_EQ(params.getDescriptiveLine(), "A=2&B=1");
    // Switching off a macro that is not there does nothing.
    params.setEmptyMacro("MISSING", false);
    params.setEmptyMacro("ON", true);
    EXPECT_EQ(params.getDescriptiveLine(), "A=2&B=1&ON");
}

TEST(UberParamsTest, ConstantsAsText)
{
    struct Case {
        void (*set)(UberParams&);
        const char* text;
    };
    // The type of each literal picks the overload of setConstant. Floats are written with six
    // decimals, so 1e-7 ends up as zero.
    const Case cases[] = {
        {[](UberParams& p) { p.setConstant("V", -3); }, "-3"},
        {[](UberParams& p) { p.setConstant("V", std::numeric_limits<unsigned int>::max()); }, "4294967295"},
        {[](UberParams& p) { p.setConstant("V", 1.25f); }, "1.250000"},
        {[](UberParams& p) { p.setConstant("V", 0.5f); }, "0.500000"},
        {[](UberParams& p) { p.setConstant("V", 1e-7f); }, "0.000000"},
    };
    for (const Case& testCase : cases) {
        UberParams params;
        testCase.set(params);
        EXPECT_EQ(params.getDescriptiveLine(), std::string("V=") + testCase.text);
    }
}

TEST(UberParamsTest, MergedOverridesWithoutTouchingTheBase)
{
    const UberParams base(std::vector<UberParams::Macro>{{"X", "1"}, {"Y", ""}});
    const UberParams merged = base.merged(UberParams(std::vector<UberParams::Macro>{{"X", "2"}}));
    EXPECT_EQ(merged.getDescriptiveLine(), "X=2&Y");
    EXPECT_EQ(base.getDescriptiveLine(), "X=1&Y");
}

} // namespace rhi_test::uber_params
