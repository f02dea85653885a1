// The renderer's language files written from .resx tables.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "TestEnvironment.h"
#include "language/RendererLanguage.h"

namespace RL = Vistrel::App::RendererLanguage;

namespace {

QString write(std::filesystem::path const& path, std::string const& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return QString::fromStdString(path.string());
}

std::string read(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string table(std::string const& entries)
{
    return "<?xml version=\"1.0\"?><root><resheader name=\"x\"><value>y</value></resheader>" + entries + "</root>";
}

} // namespace

class RendererLanguageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vistrel::testing::runRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "target");
    }
    std::filesystem::path root;
};

TEST_F(RendererLanguageFiles, TextTableBecomesCsvInKeyOrderFirstEntryWinning)
{
    QString const resx = write(root / "Renderer.resx", table("<data name=\"b\"><value>second, with comma</value></data>"
                                                             "<data name=\"a\"><value>first</value></data>"
                                                             "<data name=\"a\"><value>ignored</value></data>"
                                                             "<data name=\"\"><value>no name</value></data>"
                                                             "<data name=\"c\"></data>"));
    RL::resx2csv(resx, QString::fromStdString((root / "displayText.csv").string()));
    EXPECT_EQ(read(root / "displayText.csv"), "key,text\na,first\nb,second, with comma\n");
}

TEST_F(RendererLanguageFiles, ImagesAreFoundIgnoringCaseBackedUpAndFiledInFolders)
{
    write(root / "res" / "Resources" / "en" / "Common" / "Logo.PNG", "image-1");
    QString const resx = write(
        root / "Images.resx",
        table("<data name=\"Common\\logo.png\"><value>resources\\en\\common\\logo.png;System.Byte[]</value></data>"));
    QString const resourceRoot = QString::fromStdString((root / "res").string() + "/");
    QString const target = QString::fromStdString((root / "target").string() + "/");
    RL::copyImages(resx, resourceRoot, target);
    // The table's name of the target, folder and file joined by a backslash, is a folder on disk.
    EXPECT_EQ(read(root / "target" / "Common" / "logo.png"), "image-1");
    EXPECT_FALSE(std::filesystem::exists(root / "target" / "Common\\logo.png"));
    write(root / "res" / "Resources" / "en" / "Common" / "Logo.PNG", "image-2");
    RL::copyImages(resx, resourceRoot, target);
    EXPECT_EQ(read(root / "target" / "Common" / "logo.png"), "image-2");
    EXPECT_EQ(read(root / "target" / "Common" / "logo.png.bak"), "image-1");
}

TEST_F(RendererLanguageFiles, FailuresNameWhatFailed)
{
    try {
        RL::resx2csv(QString::fromStdString((root / "missing.resx").string()),
                     QString::fromStdString((root / "x.csv").string()));
        FAIL();
    } catch (std::runtime_error const& error) {
        EXPECT_EQ(std::string(error.what()), "Can't open file to read: " + (root / "missing.resx").string());
    }
    EXPECT_FALSE(std::filesystem::exists(root / "x.csv"));
    QString const broken = write(root / "broken.resx", "<root><data");
    EXPECT_THROW(RL::resx2csv(broken, QString::fromStdString((root / "x.csv").string())), std::runtime_error);
    QString const images =
        write(root / "Images.resx",
              table("<data name=\"a.png\"><value>resources\\en\\common\\a.png;System.Byte[]</value></data>"));
    try {
        RL::copyImages(images, QString::fromStdString((root / "res").string() + "/"),
                       QString::fromStdString((root / "target").string() + "/"));
        FAIL();
    } catch (std::runtime_error const& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Resource file for images not found: ", 0), 0u) << error.what();
    }
}

// What the renderer shows in its window in each shipped language: every key of the installation's
// English UI table ("data/UI/displayText.csv") and of the English renderer table is in the
// language's table, in a text of its own (only the listed words read as the English ones).
struct RendererLanguage {
    char const* code;
    std::set<std::string> sharedWithEnglish;
};

void PrintTo(RendererLanguage const& language, std::ostream* out)
{
    *out << language.code;
}

class RendererTables : public ::testing::TestWithParam<RendererLanguage> {};

TEST_P(RendererTables, HoldEveryTextOfTheRenderersWindowTranslated)
{
    std::filesystem::path const source = std::getenv("VISTREL_SOURCE_DIR");
    std::filesystem::path const tables = source / "application/app/resources/Localization";
    auto parsed = [](std::filesystem::path const& path) {
        std::map<QString, QString> entries;
        RL::parse(QString::fromStdString(path.string()), entries);
        return entries;
    };
    std::map<QString, QString> const english = parsed(tables / "Renderer.resx");
    std::map<QString, QString> const translated =
        parsed(tables / ("Renderer." + std::string(GetParam().code) + ".resx"));
    std::ifstream installed(source / "data/UI/displayText.csv");
    std::string line;
    while (std::getline(installed, line)) {
        if (!line.empty() && line.front() != '#') {
            QString const key = QString::fromStdString(line.substr(0, line.find(',')));
            EXPECT_EQ(english.count(key), 1u) << key.toStdString() << " in the English renderer table";
        }
    }
    for (auto const& [key, text] : english) {
        ASSERT_EQ(translated.count(key), 1u) << key.toStdString();
        EXPECT_FALSE(translated.at(key).isEmpty()) << key.toStdString();
        EXPECT_EQ(translated.at(key) == text, GetParam().sharedWithEnglish.count(key.toStdString()) == 1)
            << key.toStdString() << ": " << translated.at(key).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RendererTables,
    ::testing::Values(
        RendererLanguage{"de",
                         {"renderer.settings.devices.stereo.title", "renderer.settings.visual.quality.ultra",
                          "renderer.vrmenu.navigation.title"}},
        RendererLanguage{"es", {"renderer.settings.visual.quality.ultra", "renderer.settings.visual.title"}},
        RendererLanguage{"fr",
                         {"renderer.navigation.perspective", "renderer.settings.visual.quality.ultra",
                          "renderer.settings.visual.style.title", "renderer.vrmenu.navigation.title"}},
        RendererLanguage{"it",
                         {"renderer.settings.devices.stereo.title", "renderer.settings.input.title",
                          "renderer.settings.visual.quality.ultra"}},
        RendererLanguage{"nl",
                         {"renderer.settings.devices.stereo.half", "renderer.settings.devices.stereo.title",
                          "renderer.settings.devices.vr", "renderer.settings.visual.quality.ultra",
                          "renderer.vrmenu.camera.title"}},
        RendererLanguage{"pl", {"renderer.settings.devices.stereo.title", "renderer.settings.visual.quality.ultra"}},
        RendererLanguage{"pt-BR", {"renderer.settings.visual.quality.ultra", "renderer.settings.visual.title"}}),
    [](auto const& info) {
        std::string name = info.param.code;
        return name == "pt-BR" ? std::string("ptBR") : name;
    });
