// The product in the user's language across the real processes: with German chosen, the stand-in
// host shows the plug-in's German command titles and finds the commands by their ids, the studio's
// windows speak German, the visual settings offer the installation's horizon plates under German
// names with the default one chosen and sent to the renderer, and the renderer is told the
// language and finds its German texts and pictures where it reads them.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CapturingLogger.h"
#include "StudioInHost.h"
#include "TestEnvironment.h"

namespace Vistrel::apptests::languageinhost {

using namespace std::chrono_literals;
using testing::StudioInHost;

std::string readAll(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

TEST(StudioLanguageInHost, AGermanUserSeesTheProductInGerman)
{
    std::filesystem::path const home = Vistrel::testsupport::UsePrivateHome();
    // The language the user chose in the general settings, which the plug-in and the studio read.
    std::filesystem::create_directories(home / ".config/Vistrel/VistrelApp");
    std::ofstream(home / ".config/Vistrel/VistrelApp/settings.json") << R"({"properties":{"language":"de"}})";
    testing::UseSmallRenderView();
    // The host starts the studio through the plug-in's start button, found by its id: its title is German.
    StudioInHost product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    EXPECT_EQ(product.host("title StartVistrelCommand"), "TITLE Vistrel starten");

    // The plug-in's toolbar: "Info" is the German "About".
    EXPECT_EQ(product.host("title OpenAboutCommand"), "TITLE Info");
    ASSERT_EQ(product.host("command OpenAboutCommand"), "OK");
    EXPECT_TRUE(product.studioUntil("visible About", [](std::string const& answer) { return answer == "OK 1"; }));

    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    ASSERT_TRUE(product.studioUntil("visible VisualSettingsView/tabWidget",
                                    [](std::string const& answer) { return answer == "OK 1"; }));
    EXPECT_EQ(product.studio("text VisualSettingsView"), "OK Visuelle Einstellungen");
    ASSERT_EQ(product.studio("click-text VisualSettingsView/tabWidget Himmel"), "OK");
    // The default plate, installed by the build, chosen and sent as its file.
    EXPECT_EQ(product.studio("text VisualSettingsView/skyWhiteBackgound"), "OK Weißer Hintergrund");
    EXPECT_EQ(product.studio("text VisualSettingsView/skySource"), "OK Weißer Boden");
    std::string const plate = product.studio("property r_horizonPlateTexture");
    EXPECT_NE(plate.find("/SystemData/Textures/Razovavo/whiteGround.png"), std::string::npos) << plate;

    // The renderer's language, its texts and its pictures where it reads them.
    EXPECT_EQ(product.studio("property g_locale"), "OK de");
    std::filesystem::path const data = home / ".local/share/Vistrel/Data";
    std::string const texts = readAll(data / "Localization/displayText.csv");
    EXPECT_NE(texts.find("\nrenderer.settings.title,Einstellungen\n"), std::string::npos) << texts;
    QImage const german(QString::fromStdString((data / "Textures/Vistrel/Standard/oculusScreen.png").string()));
    QImage const english(QString::fromStdString(
        (vistrel::testing::binaryDir() / "lib/SystemData/Textures/Vistrel/Standard/oculusScreen.png").string()));
    ASSERT_FALSE(german.isNull());
    EXPECT_EQ(german.size(), english.size());
    EXPECT_NE(german, english) << "the headset's search written in German";
}

} // namespace Vistrel::apptests::languageinhost
