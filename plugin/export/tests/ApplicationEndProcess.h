#pragma once

// The application end of the link as a process of its own for the tests that send across
// processes: `export_test_application` started on a channel, writing one line per received world
// call into a report file, and waited for with a bound.

#include <TestEnvironment.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Vistrel::ExportTesting {

class ApplicationEndProcess {
public:
    // Starts the peer on channel; its report goes to reportName in the test's run folder. A role
    // ("views") makes the peer play that part of the application too.
    ApplicationEndProcess(const std::string& channel, const std::string& reportName, std::string role = {})
        : m_report((vistrel::testing::runRoot() / reportName).string())
    {
        const std::string peer = (vistrel::testing::binaryDir() / "tests" / "export_test_application").string();
        std::filesystem::remove(m_report);
        std::string channelCopy = channel;
        char* arguments[] = {const_cast<char*>(peer.c_str()), channelCopy.data(), m_report.data(),
                             role.empty() ? nullptr : role.data(), nullptr};
        m_started = posix_spawn(&m_child, peer.c_str(), nullptr, nullptr, arguments, environ) == 0;
    }

    bool started() const { return m_started; }

    // The peer's exit status once it ended, or nothing when it had not ended within the bound
    // (it is then killed).
    std::optional<int> waitForEnd(std::chrono::seconds bound = std::chrono::seconds(60))
    {
        const pid_t child = m_child;
        auto ended = std::async(std::launch::async, [child] {
            int status = 0;
            waitpid(child, &status, 0);
            return status;
        });
        if (ended.wait_for(bound) != std::future_status::ready) {
            kill(child, SIGKILL);
            ended.wait();
            return std::nullopt;
        }
        return ended.get();
    }

    // The lines of the peer's report.
    std::vector<std::string> reportLines() const
    {
        std::ifstream file(m_report);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string m_report;
    pid_t m_child = 0;
    bool m_started = false;
};

// Takes the link's received tasks (as the host's timer does) until done answers true or the bound
// passes; answers done's last word.
template <class Link, class Done>
bool consumeUntil(Link& link, Done done, std::chrono::seconds bound = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (!link.consumeNextTask()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

} // namespace Vistrel::ExportTesting
