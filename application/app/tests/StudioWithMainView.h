#pragma once

// VistrelStudio in a process of its own with its main view open, started by the plug-in peer:
// tests send it the plug-in's tasks and read the application's output, which the peer passes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OwnDisplay.h"
#include "StudioProcess.h"
#include "TaskSamples.h"
#include "TestEnvironment.h"

namespace Vistrel::testing {

class StudioWithMainView : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace std::chrono_literals;
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display: run under xvfb-run";
        }
        // A desktop of this test's own. On the display the suite's tests share, the window
        // manager put the main windows of the studios beside this one where it put this one's,
        // over it, and a covered window reads back the pixels of the window above it (the test
        // waited for a console that another studio's window hid); the pointer and the menus were
        // shared too. Without Xvfb the test goes to the display it was given.
        static vistrel::testing::OwnDisplay desktop;
        [[maybe_unused]] static bool const own = desktop.start();
        // The renderer draws the 800 x 600 main view from a small picture and its sky box at its
        // smallest (the user's start-up files, which it reads before its first frame and after
        // its own): no test here looks at more than the window's corner, a frame of the full
        // picture costs lavapipe a hundred times as much, and each redraw of a 512-texel sky box
        // (at every change of the sun) over half a second.
        std::filesystem::path const data = std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel";
        std::filesystem::create_directories(data);
        for (char const* file : {"userPre.cfg", "userPost.cfg"}) {
            std::ofstream(data / file) << "r_renderingResolution 64 48\nr_sunShadowResolution 128\ncu_genRes 64\n";
        }
        peer.emplace(
            (vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
            std::vector<std::string>{"launch", StudioProgram()},
            // The application's information lines on its terminal, which the peer passes on.
            std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"VISTREL_LOG_TERMINAL_LEVEL", "2"}});
        ASSERT_TRUE(peer->readLineStartingWith("APP_PID ", 10s));
        peer->writeLine("send WindowManagement::openMainView -");
        std::optional<std::string> const presents = lineWith("Render window ");
        ASSERT_TRUE(presents) << "the main view never presented";
        renderWindow = static_cast<std::uint32_t>(std::stoul(presents->substr(presents->find("Render window ") + 14)));
        std::optional<std::string> const main = lineWith("Main window ");
        ASSERT_TRUE(main) << "the main window never showed";
        window = static_cast<std::uint32_t>(std::stoul(main->substr(main->find("Main window ") + 12)));
    }

    void TearDown() override
    {
        if (!peer) {
            return;
        }
        CloseStudio(*peer);
    }

    // Sends the task `type` ("Interface::method") with the value as its payload.
    template <class T>
    void send(std::string const& type, T const& value)
    {
        peer->writeLine("send " + type + " " + Hex(ArchiveOf(value)));
    }
    void send(std::string const& type) { peer->writeLine("send " + type + " -"); }

    // The first line of the application's output that holds `part`.
    std::optional<std::string> lineWith(std::string const& part)
    {
        for (auto line = peer->readLine(); line; line = peer->readLine()) {
            if (line->find(part) != std::string::npos) {
                return line;
            }
        }
        return std::nullopt;
    }

    std::optional<ChildProcess> peer;
    // The main window's X window, and the render window's inside it.
    std::uint32_t window = 0;
    std::uint32_t renderWindow = 0;
};

} // namespace Vistrel::testing
