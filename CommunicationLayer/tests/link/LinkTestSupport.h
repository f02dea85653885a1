#pragma once

// Helpers of the link tests: a recording message sink, the peer program as a child process,
// the shared objects a channel leaves in /dev/shm, and bounded waits.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Vistrel::testing {

using namespace std::chrono_literals;

// Keeps every line the link reports, by kind.
class RecordingMessages final : public ICommunicationMessages {
public:
    void info(const std::string& text) override { infos.push_back(text); }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void critical(const std::string& text) override { criticals.push_back(text); }
    bool infoEnabled() const override { return wantInfo; }

    bool wantInfo = true;
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    std::vector<std::string> criticals;
};

class FixedHostVersionReader final : public IHostVersionReader {
public:
    FixedHostVersionReader(std::string name, std::string version)
        : m_name(std::move(name))
        , m_version(std::move(version))
    {
    }
    std::string HostName() const override { return m_name; }
    std::string ReadHostVersion() const override { return m_version; }

private:
    std::string m_name;
    std::string m_version;
};

// Polls the condition every millisecond until it holds or the time-out passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The peer program beside the test programs.
std::filesystem::path PeerProgram();
// A bundle folder holding the peer program as "Contents/MacOS/VistrelStudio".
std::filesystem::path MakePeerBundle(const std::filesystem::path& folder);
// A folder of this test process's own below the run folder, kept apart from the other test
// processes that run at the same time; removed when the object ends.
class ProcessFolder {
public:
    ProcessFolder();
    ~ProcessFolder();
    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

// The names in /dev/shm that belong to a channel: its areas and its semaphores.
std::vector<std::string> SharedObjectsOf(const std::string& channelId);
// Removes them (what an ended peer left behind).
void RemoveSharedObjectsOf(const std::string& channelId);
// This process's own channel, as the plug-in takes it (the application end checks that the
// process of that id lives), cleared of what an ended process of the same id left behind: process
// ids are reused within a test run, and a killed peer's objects outlive it.
std::string ChannelOfThisProcess();

// A child process running the peer program, with its standard input and output on pipes.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment);
    ~PeerProcess();

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    pid_t pid() const noexcept { return m_pid; }
    // One line of the peer's output, without its line break; nothing at the time-out or end.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Closes the peer's standard input, which tells a waiting peer to clean up and end.
    void closeInput();
    // The exit code once the process has ended, or nothing at the time-out. Reaps it.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void kill();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_pidFd = -1;
    std::string m_buffered;
    bool m_reaped = false;
};

// Calls consumeNextTask until the condition holds, as the application's 1 ms timer does.
bool ConsumeUntil(IVistrelLink& link, const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace Vistrel::testing
