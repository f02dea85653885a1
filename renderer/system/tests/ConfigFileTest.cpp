// Key-value configuration files: reading sections, keys and values, refusing malformed lines
// without losing what was read before, and the written form.

#include "SystemTestSupport.h"

#include "system/Config.h"

#include <UnreadableFiles.h>

namespace vistrel::renderer::system::testing {
namespace {

using config::Config;

struct ReadCase {
    const char* name;
    std::string text;
    bool reads;
    std::string section;
    std::string key;
    std::string value;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, ReadsOrRefusesTheWholeFile)
{
    const ReadCase& c = GetParam();
    const auto file = freshTestFolder() / "file.ini";
    writeText(file, c.text);
    writeText(vistrel::testing::fuzzCorpusDir("config_file_fuzz") / (std::string(c.name) + ".ini"), c.text);
    Config config;
    config.setValue("kept", "k", "v");
    if (!c.reads) {
        EXPECT_THROW(config.loadFromFile(file), std::runtime_error);
        EXPECT_TRUE(config.hasValue("kept", "k")) << "a failed read keeps the earlier content";
        return;
    }
    ASSERT_NO_THROW(config.loadFromFile(file));
    EXPECT_FALSE(config.hasSection("kept"));
    EXPECT_TRUE(config.hasValue(c.section, c.key));
    EXPECT_EQ(config.getValue(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigRead,
    ::testing::Values(ReadCase{"Plain", "a = 1\n", true, "", "a", "1"},
                      ReadCase{"SectionAndTrailingBlanks", "[ sec ]\nx=  y  \n", true, "sec", "x", "y  "},
                      ReadCase{"CommentsAndBlankLines", "# c\n\n  \nk = v # not a comment\n", true, "", "k",
                               "v # not a comment"},
                      ReadCase{"EmptyHeaderReturnsToTheGlobalSection", "[s]\n[]\nk = 2\n", true, "", "k", "2"},
                      ReadCase{"LaterValueReplaces", "k = 1\nk = 2", true, "", "k", "2"},
                      ReadCase{"WindowsLineEnds", "# c\r\n[s]\r\nk = v\r\n", true, "s", "k", "v"},
                      ReadCase{"HyphenInKey", "a-b = 1\n", false, "", "", ""},
                      ReadCase{"LooseText", "just words\n", false, "", "", ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ConfigFile, WritesGlobalKeysThenSectionsInNameOrder)
{
    const auto file = freshTestFolder() / "out.ini";
    Config config;
    config.setValue("s", "b", "2");
    config.setValue("", "a", "1");
    config.saveToFile(file);
    EXPECT_EQ(readText(file), "a = 1\n\n[s]\n\nb = 2\n");
    Config again(file);
    EXPECT_EQ(again.getSections(), config.getSections());
}

TEST(ConfigFile, RefusesEmptyAndUnopenablePaths)
{
    Config config;
    EXPECT_THROW(config.loadFromFile({}), std::invalid_argument);
    EXPECT_THROW(config.saveToFile({}), std::invalid_argument);
    const auto folder = freshTestFolder();
    EXPECT_THROW(config.loadFromFile(folder / "absent.ini"), std::runtime_error);
    EXPECT_THROW(config.saveToFile(folder / "no/such/folder/x.ini"), std::runtime_error);
}

// A settings file is read only from a regular file of at most 4 MiB: nothing waits on a FIFO or
// reads a device or a huge file, and the values read before stay.
TEST(ConfigFile, WhatIsNoRegularFileWithinTheBoundIsRefusedUnread)
{
    const auto folder = freshTestFolder();
    Config config;
    writeText(folder / "good.ini", "[view]\nwidth=640\n");
    ASSERT_NO_THROW(config.loadFromFile(folder / "good.ini"));
    for (const auto& unreadable : vistrel::testing::makeUnreadableFiles(folder, "settings", 4u << 20)) {
        SCOPED_TRACE(unreadable.kind);
        try {
            config.loadFromFile(unreadable.path);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Failed to open config file"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(config.getValue("view", "width"), "640");
}

} // namespace
} // namespace vistrel::renderer::system::testing
