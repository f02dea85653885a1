#pragma once

// One run of the stand-in host (the system Ruby) on a script of the main job, with the built
// plug-in and application, under the test's X server. The host's output, with the plug-in's
// lines and the application's (which inherits it) mixed in, is read as it comes; the
// application's process is found among the host's children while the host runs. Every wait is
// bounded.

#include "ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vistrel::mainjob::testing {

class HostRun {
public:
    // How large the renderer shades its view: at the window's size, or at a small fixed size that
    // the window shows scaled up (the software device draws every frame on the processor).
    enum class RenderView { AtWindowSize, Small };

    // script and its arguments; the application's log file goes into logFolder.
    HostRun(std::filesystem::path const& script, std::vector<std::string> const& arguments,
            std::filesystem::path const& logFolder, std::map<std::string, std::string> environment = {},
            RenderView view = RenderView::AtWindowSize);

    // The first line (from now on) that contains `part`; nothing when the host ended first or at the time-out.
    std::optional<std::string> waitForLine(std::string const& part, std::chrono::seconds timeout);
    // Reads the output to its end (the host's and the application's) and gives the host's exit
    // code; nothing at the time-out.
    std::optional<int> waitForExit(std::chrono::seconds timeout);

    // The main job's host, the one ./scripts/run.sh runs.
    static std::filesystem::path sampleHouseScript();

    pid_t hostPid() const noexcept { return m_host->pid(); }
    // The application's process, once seen.
    pid_t applicationPid() const noexcept { return m_application; }
    // True once the process has ended (also when it waits to be reaped); false at the time-out.
    static bool waitForProcessEnd(pid_t pid, std::chrono::seconds timeout);
    // The link's channel (the host's process identifier in hex) and its names left in /dev/shm.
    std::string channel() const;
    std::vector<std::string> leftSharedMemory() const;
    bool saw(std::string const& part) const;
    // The host's, the plug-in's and the application's lines apart, and the application's log file.
    std::string logs() const;

private:
    void take(std::string const& line);
    void findApplication();

    std::filesystem::path m_logFolder;
    std::unique_ptr<Vistrel::testing::ChildProcess> m_host;
    std::vector<std::string> m_lines;
    pid_t m_application = 0;
    bool m_hostEnded = false;
};

} // namespace vistrel::mainjob::testing
