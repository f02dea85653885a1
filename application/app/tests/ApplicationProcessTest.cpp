// VistrelStudio as the plug-in starts it: a program of its own, driven over the link by the
// plug-in peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

#include <QImage>

#include <nlohmann/json.hpp>

#include "CapturingLogger.h"
#include "ChildProcess.h"
#include "StudioProcess.h"
#include "TaskSamples.h"
#include "TaskTables.h"
#include "TestEnvironment.h"

using namespace std::chrono_literals;
using Vistrel::testing::ChildProcess;

namespace {

std::filesystem::path home()
{
    return std::getenv("HOME");
}

std::string readAll(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The application's log files in the log folder.
std::string applicationLog()
{
    return Vistrel::testing::ApplicationLog(home());
}

std::size_t count(std::string const& text, std::string const& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

} // namespace

TEST(StudioWithoutChannel, EndsWithTheMessageAndMinusOne)
{
    ChildProcess studio(Vistrel::testing::StudioProgram(), {}, {{"VISTREL_DEBUG_ENABLE_TOOLS", "0"}});
    std::optional<std::string> const line = studio.readLineStartingWith("[QtApp]");
    ASSERT_TRUE(line);
    auto const message = studio.readLineStartingWith("[QtApp] ");
    std::string output = *line;
    for (auto next = message; next; next = studio.readLine(10s)) {
        output += *next + "\n";
    }
    EXPECT_NE(output.find("[Critical] Application must be run as plug-in."), std::string::npos) << output;
    EXPECT_EQ(studio.waitForExit(20s), 255);
}

TEST(StudioFromPlugin, ConnectsTakesEveryTaskAnswersAndShutsDownInOrder)
{
    // A home of this test's own, which the processes inherit. Settings of an earlier build in
    // the macOS folder: the application moves them to its configuration folder.
    Vistrel::testsupport::UsePrivateHome();
    auto const legacy = home() / "Library" / "Application Support" / "Vistrel" / "VistrelApp";
    std::filesystem::create_directories(legacy);
    std::ofstream(legacy / "earlier.json") << "{}";

    ChildProcess peer((vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
                      {"launch", Vistrel::testing::StudioProgram()});
    ASSERT_TRUE(peer.readLineStartingWith("CHANNEL ", 10s));
    ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));

    // At its start the application tells the plug-in where imported textures go.
    auto const folder = peer.readLineStartingWith("GOT ");
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder,
              "GOT MaterialsPLUGIN::SetImportedTexturesPath "
                  + Vistrel::testing::Hex(Vistrel::testing::ArchiveOf((home() / "Vistrel/ImportedTextures").string())));

    peer.writeLine("send-all WindowManagement::close");
    ASSERT_TRUE(peer.readLineStartingWith("SENT 53", 10s));
    // closeMainView among them is answered with onCloseMainView; opening the materials window and
    // the news that the host's materials came or went each ask for the host's list of them.
    std::size_t listRequests = 0;
    bool closed = false;
    std::vector<std::string> answers;
    while (!closed || listRequests < 2) {
        auto const line = peer.readLineStartingWith("GOT ");
        ASSERT_TRUE(line) << ::testing::PrintToString(answers);
        answers.push_back(*line);
        closed = closed || *line == "GOT WindowManagementPLUGIN::onCloseMainView -";
        listRequests += *line == "GOT MaterialsPLUGIN::GetEntriesAsync -";
    }
    EXPECT_EQ(listRequests, 2u) << ::testing::PrintToString(answers);

    Vistrel::testing::CloseStudio(peer);
    EXPECT_EQ(peer.waitForExit(10s), 0);

    std::string const log = applicationLog();
    EXPECT_NE(log.find("Host: PeerHost version: 9.9"), std::string::npos) << log;
    EXPECT_NE(log.find("CommunicationLayer  0.0.43"), std::string::npos);
    EXPECT_EQ(count(log, "Received: "), 54u) << log;
    for (auto const& row : Vistrel::testing::AcceptedTasks()) {
        EXPECT_NE(log.find("Received: " + row.type), std::string::npos) << row.type;
    }
    EXPECT_NE(log.find("Send: WindowManagementPLUGIN::onCloseMainView"), std::string::npos);

    // The general settings were written at the end, the renderer's texts at the start.
    auto const settings = home() / ".config" / "Vistrel" / "VistrelApp" / "GeneralSettingsConfig.json";
    EXPECT_TRUE(std::filesystem::exists(settings.parent_path() / "earlier.json"));
    EXPECT_FALSE(std::filesystem::exists(legacy));
    nlohmann::json const json = nlohmann::json::parse(readAll(settings));
    EXPECT_EQ(json.size(), 48u);
    EXPECT_NE(json.at("ImportedTexturesPath").get<std::string>().find("/Vistrel/ImportedTextures"), std::string::npos);
    std::string const texts =
        readAll(home() / ".local" / "share" / "Vistrel" / "Data" / "Localization" / "displayText.csv");
    EXPECT_EQ(texts.rfind("key,text\n", 0), 0u);
    EXPECT_NE(texts.find("Loading,Loading, please wait\n"), std::string::npos);
    // The pictures go where the renderer looks for its own first, drawn for the language.
    QImage const lettering(QString::fromStdString(
        (home() / ".local/share/Vistrel/Data/Textures/Vistrel/Common/vistrel_logo_loading.png").string()));
    EXPECT_EQ(lettering.size(), QSize(600, 120));
    QImage const help(QString::fromStdString(
        (home() / ".local/share/Vistrel/Data/Textures/Vistrel/Common/ControlsOSD_standalone.png").string()));
    EXPECT_EQ(help.width(), 512);
}

// The host's sun, views and camera arrive before the main view opens: they wait for the renderer,
// and what the application reports of them is no error.
TEST(StudioFromPlugin, TheSunBeforeTheRendererDrawsIsReportedWithoutAnError)
{
    ChildProcess peer((vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
                      {"launch", Vistrel::testing::StudioProgram()}, {{"VISTREL_LOG_TERMINAL_LEVEL", "2"}});
    ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
    peer.writeLine("send ViewManagementVISTREL::syncSunPosition "
                   + Vistrel::testing::Hex(Vistrel::testing::SampleBytes("Vistrel::ViewManagement::SunPosition")));
    std::optional<std::string> line;
    for (line = peer.readLine(); line && line->find("the renderer's sun: ") == std::string::npos;
         line = peer.readLine()) {
        EXPECT_EQ(line->find("ENGINE_NOT_INITIALIZED"), std::string::npos) << *line;
    }
    ASSERT_TRUE(line) << "no report of the sun";
    EXPECT_EQ(line->find("[Warning]"), std::string::npos) << *line;
    Vistrel::testing::CloseStudio(peer);
}

TEST(StudioStart, PausesForADebuggerBeforeLoggingStartsWhenAsked)
{
    // The pause comes before the log is set up, so its line goes to the error output.
    ChildProcess studio("/bin/sh", {"-c", "exec \"$0\" 2>&1", Vistrel::testing::StudioProgram()},
                        {{"VISTREL_DEBUG_PAUSE_ON_START", "1"}, {"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(studio.readLineStartingWith("Pausing for debugger attach ..."));
    // Start-up holds while the box is open: not even the product line, logged right after the
    // box when nothing holds it, comes.
    EXPECT_FALSE(studio.readLineStartingWith("[QtApp]", 1s));
    // The box waits for a person: the test ends the process.
    ::kill(studio.pid(), SIGKILL);
    EXPECT_EQ(studio.waitForExit(10s), 128 + SIGKILL);
}
