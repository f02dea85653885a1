// The Qt message handler and the debug console.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "TestEnvironment.h"
#include "logging/Console.h"
#include "logging/Logging.h"

using Vistrel::App::Console;
using Vistrel::App::Logging;

namespace {

std::string logText(std::filesystem::path const& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace

class MessageHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = vistrel::testing::runRoot()
               / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
        Logging::instance().open(file, 2, 256, 3);
        Logging::instance().setConsole(nullptr);
        Logging::instance().takePending();
        previous = qInstallMessageHandler(&Logging::messageHandler);
    }
    void TearDown() override { qInstallMessageHandler(previous); }
    std::filesystem::path file;
    QtMessageHandler previous = nullptr;
};

TEST_F(MessageHandler, FiltersByLevelStampsAndShortens)
{
    qDebug("dropped below the level");
    qInfo("%s", std::string(300, 'x').c_str());
    qWarning("ends with a break\n");
    std::string const text = logText(file);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("[Information] " + std::string(256, 'x') + "...\n"), std::string::npos);
    EXPECT_NE(text.find("[Warning] ends with a break\n"), std::string::npos);
    EXPECT_EQ(text.find("break\n\n"), std::string::npos);
    // ISO 8601 with milliseconds and the offset (Z in UTC) before the level.
    EXPECT_NE(text.find("Z[Warning]"), std::string::npos);
    EXPECT_NE(Logging::instance().takePending().indexOf(QStringLiteral("ends with a break")), -1);
}

TEST_F(MessageHandler, ConsoleTakesEarlierLinesAndFollowsItsCheckBox)
{
    qInfo("before the console");
    auto* console = new Console();
    Logging::instance().setConsole(console);
    qInfo("first printed");
    QCoreApplication::processEvents();
    EXPECT_NE(console->text().indexOf(QStringLiteral("before the console")), -1);
    EXPECT_NE(console->text().indexOf(QStringLiteral("first printed")), -1);

    console->findChild<QCheckBox*>()->setChecked(false);
    qInfo("unticked information");
    qWarning("unticked warning");
    QCoreApplication::processEvents();
    EXPECT_EQ(console->text().indexOf(QStringLiteral("unticked information")), -1);
    EXPECT_NE(console->text().indexOf(QStringLiteral("unticked warning")), -1);
    std::string const text = logText(file);
    EXPECT_EQ(text.find("unticked information"), std::string::npos);
    EXPECT_NE(text.find("unticked warning"), std::string::npos);

    console->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInfo("after the console");
    EXPECT_NE(Logging::instance().takePending().indexOf(QStringLiteral("after the console")), -1);
}

// What the handler writes to standard output while `body` runs.
template <typename Body>
std::string standardOutputOf(Body body)
{
    std::fflush(stdout);
    std::filesystem::path const captured = vistrel::testing::runRoot() / "stdout.txt";
    int const saved = ::dup(1);
    std::FILE* const target = std::fopen(captured.c_str(), "w");
    ::dup2(::fileno(target), 1);
    body();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(target);
    return logText(captured);
}

TEST_F(MessageHandler, TheTerminalGetsWarningsAndAboveUnlessItsLevelIsLower)
{
    std::string const terminal = standardOutputOf([] {
        qInfo("Send: World::update(record) with its JSON");
        qWarning("a warning for the user");
        qInfo("[Progress] Sending geometry - Started");
        qInfo("Log path: /somewhere/VistrelStudio.log");
    });
    EXPECT_NE(terminal.find("[Information] Log path: /somewhere/VistrelStudio.log"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("[Progress] Sending geometry"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("Send: World::update"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[QtApp] "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[Warning] a warning for the user"), std::string::npos) << terminal;
    // The log file holds both.
    std::string const text = logText(file);
    EXPECT_NE(text.find("Send: World::update"), std::string::npos);
    EXPECT_NE(text.find("[Progress] Sending geometry - Started"), std::string::npos);
    EXPECT_NE(text.find("a warning for the user"), std::string::npos);

    Logging::instance().open(file, 2, 256, 2);
    std::string const everything = standardOutputOf([] { qInfo("Received: Views::select(record)"); });
    EXPECT_NE(everything.find("[Information] Received: Views::select(record)"), std::string::npos) << everything;
}

TEST(LogFiles, TheNewestStartsAreKeptAndOlderLogsRemoved)
{
    std::filesystem::path const folder = vistrel::testing::runRoot() / "company";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto const now = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < 14; ++i) {
        std::filesystem::path const old =
            folder / ("VistrelStudio_2024-01-01_00-00-" + std::to_string(10 + i) + "_7.log");
        std::ofstream(old) << i;
        std::filesystem::last_write_time(old, now - std::chrono::hours(14 - i));
    }
    std::ofstream(folder / "VistrelRenderer.log") << "not ours";
    std::filesystem::path const current = folder / "VistrelStudio_2024-01-02_00-00-00_8.log";
    std::ofstream(current) << "current";

    Logging::removeOldLogFiles(current, 3);

    std::vector<std::string> left;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"VistrelRenderer.log", "VistrelStudio_2024-01-01_00-00-22_7.log",
                                              "VistrelStudio_2024-01-01_00-00-23_7.log",
                                              "VistrelStudio_2024-01-02_00-00-00_8.log"}));
}

TEST(Console, LogoutDateTimeIsTheStartStamp)
{
    QString const first = Console::logoutDateTime();
    EXPECT_EQ(first.size(), 19);
    EXPECT_EQ(Console::logoutDateTime(), first);
}
