// The plug-in's own services: logging lines and levels, events and observable objects, paths
// and file names, identifiers, and the localised text tables.
#include "RubyTestSupport.h"

#include "events/EventArgs.h"
#include "events/ObservableObject.h"
#include "io/FilenameSanitizer.h"
#include "io/Guid.h"
#include "io/IesLightCache.h"
#include "io/NativeFileSystemProvider.h"
#include "io/Path.h"
#include "io/StringFormat.h"
#include "localization/Localization.h"
#include "localization/ResourceManager.h"
#include "log/LogLine.h"
#include "log/TraceLogger.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>
#include <optional>

using namespace Vistrel;
using namespace Vistrel::Sketchup;

namespace {

// ---- logging --------------------------------------------------------------------------------

struct LevelCase {
    int logLevel;
    int level;
    const char* word; // nullptr: nothing printed
};

class LogLevels : public testing::TestWithParam<LevelCase> {
protected:
    void TearDown() override { LOG_LEVEL = 3; }
};

TEST_P(LogLevels, PrintTheLevelWordOnlyWhenTheVerbosityAllows)
{
    LOG_LEVEL = GetParam().logLevel;
    const std::string output =
        Testing::CaptureStdout([] { LogLine::Print(static_cast<LogLevel>(GetParam().level), "text", 12, 345); });
    if (GetParam().word == nullptr) {
        EXPECT_EQ("", output);
    } else {
        EXPECT_EQ(std::string("[12.00345][MODULE_TAG.") + GetParam().word + "] text\n", output);
    }
}

INSTANTIATE_TEST_SUITE_P(Logging, LogLevels,
                         testing::Values(LevelCase{3, 0, "INFO"}, LevelCase{3, 2, "INFO"}, LevelCase{3, 3, "WARNING"},
                                         LevelCase{3, 5, "ERROR"}, LevelCase{3, 6, nullptr}, LevelCase{2, 2, nullptr},
                                         LevelCase{2, 3, "WARNING"}, LevelCase{2, 4, "ERROR"}, LevelCase{1, 3, nullptr},
                                         LevelCase{0, 5, "ERROR"}, LevelCase{-1, 5, nullptr}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Logging, TextIsPrintedLiterallyAndMicrosecondsKeepFiveDigits)
{
    EXPECT_EQ("[03.999999][MODULE_TAG.INFO] 100%s %d\n",
              Testing::CaptureStdout([] { LogLine::Print(LogLevel::Info, "100%s %d", 3, 999999); }));
}

TEST(Logging, LogExceptionPutsTheContextBeforeTheMessage)
{
    TraceLogger logger;
    const auto error = std::make_exception_ptr(std::runtime_error("W"));
    const std::string withContext = Testing::CaptureStdout(
        [&] { logger.LogException(error, "Exception during OpenVistrel call", LogLevel::Error); });
    EXPECT_TRUE(withContext.ends_with("][MODULE_TAG.ERROR] Exception during OpenVistrel call\nW\n")) << withContext;
    const std::string plain = Testing::CaptureStdout([&] { logger.LogException(error, LogLevel::Error); });
    EXPECT_TRUE(plain.ends_with("[MODULE_TAG.ERROR] W\n")) << plain;
    EXPECT_THROW(logger.LogException(std::make_exception_ptr(42), LogLevel::Error), int);
    EXPECT_TRUE(logger.IsEnabled(static_cast<LogLevel>(9)));
}

// ---- events ---------------------------------------------------------------------------------

enum class Property { Name, Flag, Plane };

class Observed : public ObservableObject<Property> {
public:
    bool setName(const std::string& value) { return SetProperty(name, value, Property::Name, true); }
    bool setPlane(const std::optional<std::array<double, 4>>& value)
    {
        return SetProperty(plane, value, Property::Plane);
    }
    void AfterPropertySet(Property) override { ++afterSet; }

    std::string name;
    std::optional<std::array<double, 4>> plane;
    int afterSet = 0;
};

TEST(Events, AnEqualValueChangesNothingAndNaNAlwaysChanges)
{
    Observed observed;
    std::vector<std::pair<const void*, Property>> seen;
    XSystem::PropertyChangedEventHandler<Property>::Listener listener = [&](const auto& args) {
        seen.emplace_back(args.Sender, args.Property);
    };
    observed.PropertyChanged.AddListener(&listener);
    EXPECT_TRUE(observed.setName("a"));
    EXPECT_FALSE(observed.setName("a"));
    const std::array<double, 4> nan{std::nan(""), 0, 0, 0};
    EXPECT_TRUE(observed.setPlane(nan));
    EXPECT_TRUE(observed.setPlane(nan));
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(&observed, seen[0].first) << "the name setter asks for the sender";
    EXPECT_EQ(nullptr, seen[1].first);
    EXPECT_EQ(3, observed.afterSet);
}

TEST(Events, InvokeRunsASnapshotInOrder)
{
    XSystem::EventHandler<XSystem::EventArgs> event;
    std::string calls;
    XSystem::EventHandler<XSystem::EventArgs>::Listener second = [&](XSystem::EventArgs&) { calls += "2"; };
    XSystem::EventHandler<XSystem::EventArgs>::Listener first = [&](XSystem::EventArgs&) {
        calls += "1";
        event.RemoveListener(&second); // still called in this round
        event.RemoveListener(&first);
    };
    XSystem::EventHandler<XSystem::EventArgs>::Listener thrower = [&](XSystem::EventArgs&) {
        throw std::runtime_error("x");
    };
    event.AddListener(&first);
    event.AddListener(&second);
    event.Invoke(XSystem::EventArgs::Empty);
    EXPECT_EQ("12", calls);
    event.AddListener(&second);
    event.AddListener(&second);
    event.Invoke(XSystem::EventArgs::Empty);
    EXPECT_EQ("1222", calls) << "a listener added twice runs twice";
    event.RemoveListener(&second);
    event.AddListener(&thrower);
    event.AddListener(&second);
    EXPECT_THROW(event.Invoke(XSystem::EventArgs::Empty), std::runtime_error);
    EXPECT_EQ("12222", calls) << "the listener after the thrower is not called";
}

// ---- paths and names ------------------------------------------------------------------------

TEST(Paths, ExtensionsDirectoriesAndJoins)
{
    using namespace System::IO::Path;
    EXPECT_EQ(".gz", GetExtension("a/b.tar.gz"));
    EXPECT_EQ("", GetExtension("a/.hidden"));
    EXPECT_EQ(".", GetExtension("a/b."));
    EXPECT_EQ("b.tar", GetFileNameWithoutExtension("a/b.tar.gz"));
    EXPECT_EQ("a", GetDirectoryName("a/b.png"));
    EXPECT_EQ("", GetDirectoryName("b.png"));
    EXPECT_EQ("/", GetDirectoryName("/b"));
    const std::string folder = (vistrel::testing::runRoot() / "dir/").string();
    std::filesystem::create_directories(folder);
    EXPECT_EQ(folder, GetDirectoryName(folder)) << "an existing folder names itself";
    EXPECT_EQ("/abs", Combine("left", "/abs"));
    EXPECT_EQ("left/right", Combine("left", "right"));
    EXPECT_EQ("left/right", Combine("left/", "right"));
    EXPECT_EQ("a/b/c", Combine("a", "b", "c"));
    EXPECT_TRUE(IsPathRooted("/x"));
    const std::string temporary = GetTempFileName();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(std::filesystem::perms::none,
              std::filesystem::status(GetDirectoryName(temporary)).permissions()
                  & (std::filesystem::perms::group_all | std::filesystem::perms::others_all))
        << "a private folder";
}

// What the plug-in wrote into its process folder goes with the process: a child process writes a
// file there and ends normally, and neither the file nor the folder is left.
TEST(Paths, TheProcessTemporaryFolderGoesWhenTheProcessEnds)
{
    using namespace System::IO::Path;
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ends[0]);
        const std::string folder = GetProcessTempFolder();
        std::ofstream(Combine(folder, "texture.png")) << "png";
        const std::string told = folder + "\n";
        const bool sent = ::write(ends[1], told.data(), told.size()) == static_cast<ssize_t>(told.size());
        std::exit(sent && std::filesystem::exists(Combine(folder, "texture.png")) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string folder;
    char c = 0;
    while (::read(ends[0], &c, 1) == 1 && c != '\n') {
        folder.push_back(c);
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child wrote its file";
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(GetPrivateTempFolder(), GetDirectoryName(folder));
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    EXPECT_NE(folder, GetProcessTempFolder()) << "each process a folder of its own";
}

TEST(Paths, FileNamesAreCleanedAndShortened)
{
    const IO::FilenameSanitizer sanitizer(".png", "texture");
    EXPECT_EQ("Ctexwood 1.JPG", sanitizer.GetFilenameWithoutPathOrDefault("C:\\tex\\wood (1).JPG"));
    EXPECT_EQ("texture.png", sanitizer.GetFilenameWithoutPathOrDefault("   .png"));
    EXPECT_EQ("wood.png", sanitizer.GetFilenameWithoutPathOrDefault("wood"));
    EXPECT_EQ("texture.jpg", sanitizer.GetFilenameWithoutPathOrDefault("\xC3\xA4\xC3\xB6.jpg"));
    const struct {
        std::size_t folder;
        const char* expected;
    } cases[] = {{200, "brick.jpg"}, {222, "bri.jpg"}, {225, "tex.jpg"}, {226, "brick.jpg"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, IO::FilenameSanitizer::GetTruncatedFilename(std::string(c.folder, 'f'), "brick.jpg"))
            << "folder of " << c.folder;
    }
}

TEST(Paths, FormatAndIdentifiers)
{
    EXPECT_EQ("{1} and x and {0}", System::String::Format("{1} and {0} and {0}", "x"));
    EXPECT_EQ("none", System::String::Format("none", "x"));
    EXPECT_TRUE(XSystem::Guid("ABC") == XSystem::Guid("abc"));
    const std::string id = XSystem::Guid::NewGuid().ToString();
    ASSERT_EQ(36u, id.size());
    EXPECT_EQ('-', id[8]);
    EXPECT_EQ('-', id[13]);
    EXPECT_EQ('-', id[18]);
    EXPECT_EQ('-', id[23]);
}

TEST(Paths, FilesAreWrittenReadAndRemovedAndFailuresReported)
{
    FileSystem::NativeFileSystemProvider files;
    const std::string folder = (vistrel::testing::runRoot() / "files/a/b").string();
    files.CreateDirectory(folder);
    EXPECT_TRUE(files.DirectoryExists(folder));
    EXPECT_FALSE(files.Exists(folder)) << "a folder is no file";
    const std::string path = folder + "/profile.ies";
    files.WriteAllBytes(path, {'I', 'E', 'S'});
    EXPECT_EQ((std::vector<char>{'I', 'E', 'S'}), files.ReadAllBytes(path));
    EXPECT_THROW(files.WriteAllBytes(folder + "/missing/x.ies", {'x'}), std::runtime_error);
    EXPECT_THROW(files.DeleteDirectory(folder, false), std::filesystem::filesystem_error) << "not empty";
    files.Delete(path);
    EXPECT_FALSE(files.Exists(path));
    files.DeleteDirectory((vistrel::testing::runRoot() / "files").string(), true);
    EXPECT_FALSE(files.DirectoryExists(folder));
}

// ---- light profiles -------------------------------------------------------------------------

TEST(LightProfiles, EqualBytesShareOneFileNamedByTheirDigest)
{
    const std::vector<char> bytes{'a', 'b', 'c'};
    const std::string street = IO::IesLightCache::GetIesTempFilePath(bytes, "a/b/street.ies");
    EXPECT_EQ(street, IO::IesLightCache::GetIesTempFilePath(bytes, "street"));
    EXPECT_EQ(street, IO::IesLightCache::GetIesTempFilePath(bytes, "a\\b\\street.ies"));
    EXPECT_EQ(System::IO::Path::Combine(System::IO::Path::GetProcessTempFolder(),
                                        "street-a9993e364706816aba3e25717850c26c9cd0d89d.ies"),
              street);
    EXPECT_EQ("IesProfile-a9993e364706816aba3e25717850c26c9cd0d89d.ies",
              System::IO::Path::GetFileName(IO::IesLightCache::GetIesTempFilePath(bytes, "lamp (2).ies")));
    EXPECT_EQ("-a9993e364706816aba3e25717850c26c9cd0d89d.ies",
              System::IO::Path::GetFileName(IO::IesLightCache::GetIesTempFilePath(bytes, "")));
    EXPECT_NE(street, IO::IesLightCache::GetIesTempFilePath({'a', 'b', 'd'}, "street"));
}

// The native file access, counting writes and failing them while `failing` is set.
class CountingFiles : public FileSystem::IFileSystemProvider {
public:
    std::vector<char> ReadAllBytes(const std::string& path) override { return native.ReadAllBytes(path); }
    void WriteAllBytes(const std::string& path, const std::vector<char>& bytes) override
    {
        ++writes;
        if (failing) {
            throw std::runtime_error("disk full");
        }
        native.WriteAllBytes(path, bytes);
    }
    bool Exists(const std::string& path) override { return native.Exists(path); }
    void Delete(const std::string& path) override { native.Delete(path); }
    bool DirectoryExists(const std::string& path) override { return native.DirectoryExists(path); }
    void CreateDirectory(const std::string& path) override { native.CreateDirectory(path); }
    void DeleteDirectory(const std::string& path, bool recursive) override { native.DeleteDirectory(path, recursive); }

    FileSystem::NativeFileSystemProvider native;
    int writes = 0;
    bool failing = false;
};

TEST(LightProfiles, AProfileIsWrittenOncePerRunAndAFailedWriteIsTriedAgain)
{
    auto files = std::make_shared<CountingFiles>();
    IO::IesLightCache cache(std::make_shared<TraceLogger>(), files);
    const std::vector<char> bytes{'I', 'E', 'S', 'N', 'A'};
    const std::string path = IO::IesLightCache::GetIesTempFilePath(bytes, "lamp.ies");

    files->failing = true;
    const std::string log = Testing::CaptureStdout([&] { cache.CreateFileIfNotExist(bytes, path); });
    EXPECT_NE(std::string::npos,
              log.find("[MODULE_TAG.WARNING] Exception on writing ies file to '" + path + "'\ndisk full"))
        << log;

    files->failing = false;
    cache.CreateFileIfNotExist(bytes, path);
    cache.CreateFileIfNotExist(bytes, path);
    EXPECT_EQ(2, files->writes) << "the failed write is tried again, a written one is not";
    EXPECT_EQ(bytes, files->ReadAllBytes(path));
    files->Delete(path);
}

// ---- localisation ---------------------------------------------------------------------------

class Texts : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of this process: ctest runs the cases side by side, and each rewrites its tables.
        folder = vistrel::testing::runRoot() / "Localization" / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    void write(const std::string& name, const std::string& body)
    {
        std::ofstream(folder / name) << "<?xml version=\"1.0\"?><root>" << body << "</root>";
    }
    std::filesystem::path folder;
};

TEST_F(Texts, ALanguageFileIsChosenByItsCode)
{
    write("Commands.resx", "<data name=\"About.Title\"><value>About</value></data>");
    write("Commands.de.resx", "<data name=\"About.Title\"><value>Info</value></data>");
    EXPECT_EQ("About", Localization::ResourceManager(folder.string(), "Commands", "en-US").GetString("About.Title"));
    EXPECT_EQ("Info", Localization::ResourceManager(folder.string() + "/", "Commands", "de").GetString("About.Title"));
}

TEST_F(Texts, AMissingLanguageFallsBackToEnglishWithTwoLines)
{
    write("Commands.resx", "<data name=\"k\"><value>english</value></data><data name=\"k\"><value>second</value></data>"
                           "<data name=\"empty\"></data>");
    testing::internal::CaptureStdout();
    const Localization::ResourceManager table(folder.string(), "Commands", "fr");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ("second", table.GetString("k")) << "the last duplicate wins";
    EXPECT_EQ("", table.GetString("empty"));
    EXPECT_THROW(table.GetString("missing"), std::out_of_range);
    EXPECT_NE(std::string::npos,
              output.find("ResourceManager error while loading " + (folder / "Commands.fr.resx").string() + ": "));
    EXPECT_NE(std::string::npos, output.find("\n    Falling back to \"en-US\"\n"));
    EXPECT_THROW(Localization::ResourceManager(folder.string(), "Assets", "en-US"), std::runtime_error);
}

TEST_F(Texts, TheInstalledTablesHoldEveryKey)
{
    Localization::ResourceManager::InitializeWithLanguage(
        (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
#define VISTREL_TEXT(category, function, key) EXPECT_NO_THROW(Localization::category::function()) << key;
#include "localization/LocalizationKeys.inc"
#undef VISTREL_TEXT
}

// Every language the product ships has its own file of each table, holding every key in a text of
// its own: only the words that language shares with English (listed) read as the English ones.
struct ShippedLanguage {
    const char* code;
    std::set<std::string> sharedWithEnglish;
};

void PrintTo(const ShippedLanguage& language, std::ostream* out)
{
    *out << language.code;
}

class InstalledLanguages : public testing::TestWithParam<ShippedLanguage> {};

TEST_P(InstalledLanguages, TranslateEveryKeyOfEveryTable)
{
    const std::string installed = (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string();
    const std::string code = GetParam().code;
    for (const char* category : {"Assets", "Commands", "Feedback", "MaterialEditor", "Miscellaneous", "SketchUp"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(installed)
                                            / Localization::ResourceManager::FileName(category, code)))
            << category << " in " << code;
    }
    std::map<std::string, std::string> english;
    Localization::ResourceManager::InitializeWithLanguage(installed, "en-US");
#define VISTREL_TEXT(category, function, key) english[key] = Localization::category::function();
#include "localization/LocalizationKeys.inc"
#undef VISTREL_TEXT
    Localization::ResourceManager::InitializeWithLanguage(installed, code);
#define VISTREL_TEXT(category, function, key)                                                                          \
    {                                                                                                                  \
        std::string text;                                                                                              \
        EXPECT_NO_THROW(text = Localization::category::function()) << key;                                             \
        EXPECT_FALSE(text.empty()) << key;                                                                             \
        EXPECT_EQ(text == english[key], GetParam().sharedWithEnglish.count(key) == 1) << key << ": " << text;          \
    }
#include "localization/LocalizationKeys.inc"
#undef VISTREL_TEXT
    Localization::ResourceManager::InitializeWithLanguage(installed, "en-US");
}

INSTANTIATE_TEST_SUITE_P(Shipped, InstalledLanguages,
                         testing::Values(ShippedLanguage{"de", {"Feedback.Title", "UploadManagement.Title"}},
                                         ShippedLanguage{"es", {}},
                                         ShippedLanguage{"fr", {"Objects.Place.Distance.Name"}},
                                         ShippedLanguage{"it", {"Feedback.Title"}},
                                         ShippedLanguage{"nl", {"Feedback.Title", "UploadManagement.Title"}},
                                         ShippedLanguage{"pl", {}}, ShippedLanguage{"pt-BR", {"Feedback.Title"}}),
                         [](const auto& info) {
                             std::string name = info.param.code;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
