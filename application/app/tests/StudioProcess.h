#pragma once

// VistrelStudio as the tests start it in a process of its own: the program, its closing
// through the plug-in peer, and its log files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace Vistrel::testing {

inline std::string StudioProgram()
{
    return (vistrel::testing::binaryDir() / "VistrelStudio.app" / "Contents" / "MacOS" / "VistrelStudio").string();
}

// Closes the application the peer started, as the plug-in does, and expects it to end with 0;
// the peer is told to quit.
inline void CloseStudio(ChildProcess& peer)
{
    peer.writeLine("send WindowManagement::close -");
    peer.writeLine("wait-exit");
    auto const exit = peer.readLineStartingWith("EXIT ");
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, "EXIT 0");
    peer.writeLine("quit");
}

// The application's log files in the log folder below the home folder.
inline std::string ApplicationLog(std::filesystem::path const& home)
{
    std::string text;
    for (auto const& entry : std::filesystem::directory_iterator(home / ".local" / "state" / "Vistrel")) {
        if (entry.path().extension() == ".log") {
            std::ifstream stream(entry.path(), std::ios::binary);
            std::stringstream content;
            content << stream.rdbuf();
            text += content.str();
        }
    }
    return text;
}

} // namespace Vistrel::testing
