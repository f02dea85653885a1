#include "LinkTestSupport.h"

#include "TestEnvironment.h"
#include "Utilities/AppExecutionHelpers.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vistrel::testing {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::filesystem::path PeerProgram()
{
    return vistrel::testing::binaryDir() / "tests" / "link_test_peer";
}

std::filesystem::path MakePeerBundle(const std::filesystem::path& folder)
{
    const std::filesystem::path bundle = folder / "PeerStudio.app";
    const std::filesystem::path macOs = bundle / "Contents" / "MacOS";
    std::filesystem::create_directories(macOs);
    std::filesystem::remove(macOs / "VistrelStudio");
    std::filesystem::create_symlink(PeerProgram(), macOs / "VistrelStudio");
    return bundle;
}

ProcessFolder::ProcessFolder()
    : m_path(vistrel::testing::runRoot() / ("process-" + std::to_string(getpid())))
{
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ProcessFolder::~ProcessFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::string> SharedObjectsOf(const std::string& channelId)
{
    const std::string areaPrefix = "VQX" + channelId;
    const std::string semaphorePrefix = "sem.VQX" + channelId;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(areaPrefix, 0) == 0 || name.rfind(semaphorePrefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

void RemoveSharedObjectsOf(const std::string& channelId)
{
    for (const std::string& name : SharedObjectsOf(channelId)) {
        std::error_code error;
        std::filesystem::remove(std::filesystem::path("/dev/shm") / name, error);
    }
}

std::string ChannelOfThisProcess()
{
    const std::string channel = AppExecutionHelpers::GetProcessIdString();
    RemoveSharedObjectsOf(channel);
    return channel;
}

PeerProcess::PeerProcess(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment)
{
    int inputPipe[2];
    int outputPipe[2];
    if (pipe2(inputPipe, O_CLOEXEC) != 0 || pipe2(outputPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);

    std::vector<std::string> argumentTexts;
    argumentTexts.push_back(PeerProgram().string());
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environmentTexts.emplace_back(*variable);
    }
    for (const auto& [name, value] : environment) {
        environmentTexts.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    const int result = posix_spawn(&m_pid, argumentTexts.front().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(inputPipe[0]);
    close(outputPipe[1]);
    m_input = inputPipe[1];
    m_output = outputPipe[0];
    if (result != 0) {
        throw std::runtime_error(std::string("posix_spawn of the peer failed: ") + std::strerror(result));
    }
    m_pidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
}

PeerProcess::~PeerProcess()
{
    closeInput();
    if (!m_reaped && !waitForExit(10s)) {
        kill();
        waitForExit(10s);
    }
    if (m_output >= 0) {
        close(m_output);
    }
    if (m_pidFd >= 0) {
        close(m_pidFd);
    }
}

std::optional<std::string> PeerProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const std::size_t end = m_buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd descriptor{m_output, POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t length = read(m_output, chunk, sizeof chunk);
        if (length <= 0) {
            return std::nullopt;
        }
        m_buffered.append(chunk, static_cast<std::size_t>(length));
    }
}

void PeerProcess::closeInput()
{
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
}

std::optional<int> PeerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (m_reaped) {
        return std::nullopt;
    }
    pollfd descriptor{m_pidFd, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(timeout.count())) <= 0) {
        return std::nullopt;
    }
    int status = 0;
    if (waitpid(m_pid, &status, 0) != m_pid) {
        return std::nullopt;
    }
    m_reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PeerProcess::kill()
{
    if (!m_reaped) {
        ::kill(m_pid, SIGKILL);
    }
}

bool ConsumeUntil(IVistrelLink& link, const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return WaitUntil(
        [&] {
            while (link.consumeNextTask()) {
                if (condition()) {
                    return true;
                }
            }
            return condition();
        },
        timeout);
}

} // namespace Vistrel::testing
