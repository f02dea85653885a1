/*
 * Checks the text files that a registry writes, the value dump and the manual, by writing them to
 * disk and reading them back. The fixture gives each test its own folder with an installation
 * root, whose version.txt feeds the version in both headers, and a new registry. A test may set a
 * few values, then calls dumpValues or writeManual with that filesystem and compares the whole
 * content or chosen entries. The last test holds the full output against golden files.
 */
#include "CVarTestSupport.h"

#include "TestEnvironment.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vistrel::renderer::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk. A file that can't be opened reads as an empty
// string, so a missing file shows up as a content mismatch.
std::string readFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << content;
}

// Splits at '\n' without adding an empty item for a final newline: "a\n\nb\n" gives "a", "" and
// "b", and an empty text gives no lines. Without a last newline, end is npos and substr cuts the
// oversized length at the end of the text.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

// A scratch folder per test with an installation root holding "version.txt".
class RegistryFilesTest : public ::testing::Test {
protected:
    // The folder is emptied before the test and not after it, so leftovers of an earlier run can't
    // leak in and the files written stay for inspection.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = vistrel::testing::runRoot() / "files" / info->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "install");
        fs::create_directories(m_folder / "user");
        writeFile(m_folder / "install" / "version.txt", " 1.2.3.4-test \nsecond line\n");
        m_filesystem = std::make_unique<FilesystemBase>(m_folder / "install", m_folder / "user", 1);
    }

    fs::path path(const char* name) const { return m_folder / name; }
    FilesystemBase& filesystem() { return *m_filesystem; }

    CVarRegistry registry;

private:
    fs::path m_folder;
    std::unique_ptr<FilesystemBase> m_filesystem;
};

TEST_F(RegistryFilesTest, DumpHoldsTheHeaderAndOneSortedLinePerVariable)
{
    // A comma is read as a decimal point here, so "90,5" is dumped as 90.5, while the blank
    // separates the two components of the resolution.
    registry.watchdogTimeout.parseAndSet("90,5");
    registry.r_renderingResolution.parseAndSet("640 480");
    EXPECT_TRUE(registry.dumpValues(filesystem(), path("CMDValues.txt").c_str(), {}));
    const std::string content = readFile(path("CMDValues.txt"));
    EXPECT_EQ(content.rfind("#Vistrel - Command Variables\n#Version: 1.2.3.4-test\n\naddDataDir \n", 0), 0u);
    EXPECT_EQ(content.find('\r'), std::string::npos);
    ASSERT_EQ(content.back(), '\n');

    const std::vector<std::string> all = lines(content);
    // Three header lines, the third one empty, then one line for each of the 633 variables.
    ASSERT_EQ(all.size(), 3u + 633u);
    // Gives the index of a line, or all.size() if it is absent, so "less than all.size()" below
    // means that the line exists.
    const auto at = [&all](const std::string& line) { return std::find(all.begin(), all.end(), line) - all.begin(); };
    EXPECT_LT(at("crash "), static_cast<long>(all.size()));
    EXPECT_LT(at("r_minNumberOfShadowMaps 32"), at("r_miniMap 0"));
    EXPECT_LT(at("watchdogTimeout 90.5"), static_cast<long>(all.size()));
    EXPECT_LT(at("r_renderingResolution ivec2(640, 480)"), static_cast<long>(all.size()));
    EXPECT_LT(at("g_sunVec vec3(0.000000, 1.000000, 0.000000)"), static_cast<long>(all.size()));
    EXPECT_TRUE(std::is_sorted(all.begin() + 3, all.end()));
}

// The dump is the saved renderer configuration: replayed line by line as console commands, it
// gives a fresh registry the same values.
TEST_F(RegistryFilesTest, ReplayingTheDumpRestoresEveryValue)
{
    registry.r_sectionPlane.parseAndSet("0 0 1 -2,5");
    registry.g_locale.parseAndSet("fr-FR");
    registry.r_miniMap.parseAndSet("1");
    registry.sys_spec.parseAndSet("0");
    registry.g_hour.parseAndSet("-7.25");
    ASSERT_TRUE(registry.dumpValues(filesystem(), path("config.cfg").c_str(), {}));

    CVarRegistry restored;
    for (const std::string& line : lines(readFile(path("config.cfg")))) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The name ends at the first blank and the rest is the value, which may hold blanks
        // itself: "r_renderingResolution ivec2(1280, 720)" splits into the name and "ivec2(1280,
        // 720)". For a command such as "crash " nothing remains, and parsing that merely triggers
        // it.
        const std::size_t blank = line.find(' ');
        CVarBase* variable = restored.getCVarByName(line.substr(0, blank));
        variable->parseAndSet(util::trim(blank == std::string::npos ? std::string() : line.substr(blank + 1)));
    }
    // Both registries list their variables in the same order, so one index names the same variable
    // in each.
    for (std::size_t i = 0; i < registry.getRegisteredCVars().size(); ++i) {
        EXPECT_EQ(restored.getRegisteredCVars()[i]->getValueAsString(),
                  registry.getRegisteredCVars()[i]->getValueAsString());
    }
}

TEST_F(RegistryFilesTest, AFilterThatPassesNothingWritesTheHeaderOnly)
{
    EXPECT_TRUE(registry.dumpValues(filesystem(), path("none.txt").c_str(), [](const CVarBase&) { return false; }));
    EXPECT_EQ(readFile(path("none.txt")), "#Vistrel - Command Variables\n#Version: 1.2.3.4-test\n\n");
    EXPECT_TRUE(registry.dumpValues(filesystem(), path("public.txt").c_str(), [](const CVarBase& v) {
        return v.getName() == "r_miniMap" || v.getName() == "crash";
    }));
    EXPECT_EQ(readFile(path("public.txt")),
              "#Vistrel - Command Variables\n#Version: 1.2.3.4-test\n\ncrash \nr_miniMap 0\n");
}

TEST_F(RegistryFilesTest, PublicManualListsOnlyPublicVariables)
{
    EXPECT_TRUE(registry.writeManual(filesystem(), path("public.txt").c_str(), true));
    const std::string content = readFile(path("public.txt"));
    EXPECT_EQ(content.rfind("Vistrel - Commandlog\nVersion: 1.2.3.4-test\n\n", 0), 0u);
    // The empty line on both sides ties the match to a complete entry. Entries can span several
    // lines, as sys_spec does, so the empty line and not the newline ends one.
    EXPECT_NE(content.find("\n\nr_miniMap(bool): Show a minimap in the screen corner\nRange: 0..1\n\n"),
              std::string::npos);
    EXPECT_NE(content.find("\n\nsys_spec(int): Sets the graphics detail level:\n0 - Low\n1 - Medium\n2 - High\n3 - "
                           "Ultra\nRange: 0..3\n\n"),
              std::string::npos);
    EXPECT_EQ(content.find("g_writeManual("), std::string::npos);
    EXPECT_EQ(content.find("crash("), std::string::npos);
    EXPECT_EQ(content.substr(content.size() - 2), "\n\n");
}

TEST_F(RegistryFilesTest, FullManualListsEveryVariableSortedWithAnEmptyLineAfterEach)
{
    EXPECT_TRUE(registry.writeManual(filesystem(), path("full.txt").c_str(), false));
    const std::string content = readFile(path("full.txt"));
    std::string expected = "Vistrel - Commandlog\nVersion: 1.2.3.4-test\n\n";
    for (const CVarBase* variable : registry.getCVars({})) {
        expected += variable->getManualString() + "\n\n";
    }
    EXPECT_EQ(content, expected);
    EXPECT_NE(content.find("\n\ncrash(void): Crashes the application.\n\n"), std::string::npos);
    EXPECT_NE(content.find("\n\ng_writeManual(bool): "), std::string::npos);
    EXPECT_EQ(content.rfind("Vistrel - Commandlog\nVersion: 1.2.3.4-test\n\naddDataDir(string): ", 0), 0u);
}

TEST_F(RegistryFilesTest, WithoutAVersionFileTheVersionIsUndetermined)
{
    // The file is removed after the filesystem object was built, so this also requires that the
    // version is looked up when the files are written.
    fs::remove(path("install") / "version.txt");
    ASSERT_TRUE(registry.dumpValues(filesystem(), path("dump.txt").c_str(), {}));
    ASSERT_TRUE(registry.writeManual(filesystem(), path("manual.txt").c_str(), true));
    EXPECT_EQ(lines(readFile(path("dump.txt")))[1], "#Version: 0.0.0.0-undetermined");
    EXPECT_EQ(lines(readFile(path("manual.txt")))[1], "Version: 0.0.0.0-undetermined");
}

TEST_F(RegistryFilesTest, AnUnwritablePathCreatesNothingAndIsReported)
{
    LogCapture log;
    const fs::path missing = path("missing") / "CMDValues.txt";
    EXPECT_FALSE(registry.dumpValues(filesystem(), missing.c_str(), {}));
    EXPECT_FALSE(registry.writeManual(filesystem(), missing.c_str(), false));
    // An empty name appended to the folder yields the folder itself, which can't be opened as a
    // file for writing.
    EXPECT_FALSE(registry.dumpValues(filesystem(), path("").c_str(), {}));
    EXPECT_FALSE(registry.dumpValues(filesystem(), nullptr, {}));
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_EQ(log.messagesAt(plog::warning).size(), 4u);
}

TEST_F(RegistryFilesTest, WritingReplacesTheWholeFile)
{
    // The old content is far longer than the new one, so a write without truncation would leave a
    // tail of 'x'.
    writeFile(path("CMDManual.txt"), std::string(200000, 'x'));
    ASSERT_TRUE(
        registry.dumpValues(filesystem(), path("CMDManual.txt").c_str(), [](const CVarBase&) { return false; }));
    EXPECT_EQ(readFile(path("CMDManual.txt")), "#Vistrel - Command Variables\n#Version: 1.2.3.4-test\n\n");
}

TEST_F(RegistryFilesTest, AThrowingFilterLeavesAnExistingFileUntouched)
{
    writeFile(path("CMDValues.txt"), "old content\n");
    // The filter has to run before the file is opened for truncating, because opening would
    // already cut the old content. The lambda spells out bool because a body that only throws
    // would deduce void.
    EXPECT_THROW(registry.dumpValues(filesystem(), path("CMDValues.txt").c_str(),
                                     [](const CVarBase&) -> bool { throw std::runtime_error("filter"); }),
                 std::runtime_error);
    EXPECT_EQ(readFile(path("CMDValues.txt")), "old content\n");
}

TEST_F(RegistryFilesTest, RelativePathsAreWrittenIntoTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is put back before the checks and
    // the later tests.
    const fs::path previous = fs::current_path();
    fs::create_directories(path("cwd"));
    fs::current_path(path("cwd"));
    const bool dumped = registry.dumpValues(filesystem(), "CMDValues.txt", {});
    const bool written = registry.writeManual(filesystem(), "CMDManual.txt", true);
    fs::current_path(previous);
    EXPECT_TRUE(dumped);
    EXPECT_TRUE(written);
    EXPECT_TRUE(fs::exists(path("cwd") / "CMDValues.txt"));
    EXPECT_TRUE(fs::exists(path("cwd") / "CMDManual.txt"));
}

// Every row of the tables, in registry order: index, name, class, flags, default and the manual
// entry (type, description, range). With the dump and manual files below it pins every name,
// default, bound, flag and description byte for byte; a change to a row shows up as a diff
// against the files in tests/data/ (the text written is left in the run folder).
std::string rowsText(const CVarRegistry& registry)
{
    std::ostringstream text;
    std::size_t index = 0;
    for (const CVarBase* variable : registry.getRegisteredCVars()) {
        // Flag values stay within 0x3e, so the text and its terminator take five of the eight
        // bytes; snprintf would cut a longer text rather than overrun the buffer.
        char flags[8];
        std::snprintf(flags, sizeof(flags), "0x%02x", static_cast<unsigned>(variable->getFlags()));
        text << index++ << ' ' << variable->getName() << ' ' << variable->getTypeName() << " flags=" << flags
             << " default=" << variable->getDefaultValueAsString() << " value=" << variable->getValueAsString() << '\n'
             << variable->getManualString() << "\n\n";
    }
    return text.str();
}

TEST_F(RegistryFilesTest, TablesDumpAndManualMatchTheGoldenFiles)
{
    ASSERT_TRUE(registry.dumpValues(filesystem(), path("CMDValues.txt").c_str(), {}));
    ASSERT_TRUE(registry.writeManual(filesystem(), path("CMDManual.txt").c_str(), false));
    ASSERT_TRUE(registry.writeManual(filesystem(), path("CMDManualPublic.txt").c_str(), true));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CVarRows.golden.txt", rowsText(registry)},
        {"CMDValues.golden.txt", readFile(path("CMDValues.txt"))},
        {"CMDManual.golden.txt", readFile(path("CMDManual.txt"))},
        {"CMDManualPublic.golden.txt", readFile(path("CMDManualPublic.txt"))},
    };
    for (const auto& [golden, actual] : cases) {
        const fs::path written = path(golden.c_str());
        // Written before comparing, under the golden file's name, so the full text is at hand for
        // a diff when the check fails.
        writeFile(written, actual);
        const std::vector<std::string> got = lines(actual);
        const std::vector<std::string> expected = lines(readFile(vistrel::testing::testSourceDir() / "data" / golden));
        const auto [gotLine, expectedLine] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
        EXPECT_TRUE(gotLine == got.end() && expectedLine == expected.end())
            << golden << " differs from line " << (gotLine - got.begin()) + 1 << ": \""
            << (gotLine == got.end() ? std::string("<end>") : *gotLine) << "\" instead of \""
            << (expectedLine == expected.end() ? std::string("<end>") : *expectedLine) << "\"; the text written is "
            << written;
    }
}

} // namespace
} // namespace vistrel::renderer::testing
