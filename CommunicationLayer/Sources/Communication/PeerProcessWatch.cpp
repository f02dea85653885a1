#include "Communication/PeerProcessWatch.h"

#include "Communication/VistrelObjectIdHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistrel {

namespace {
std::atomic<pid_t> startedApplicationPid{0};
std::atomic<pid_t> endedApplicationPid{0};
// Written before the process identifier, read after it.
std::atomic<int> endedApplicationStatus{0};

// Linux keeps an ended process that was not reaped yet as a zombie ('Z'), which kill(pid, 0)
// still reaches; its state letter follows the last ')' of /proc/<pid>/stat.
bool processIsGoneOrZombie(pid_t pid) noexcept
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT;
    }
    char text[512];
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) {
        return false;
    }
    text[length] = '\0';
    const char* nameEnd = std::strrchr(text, ')');
    if (nameEnd == nullptr || nameEnd[1] != ' ') {
        return false;
    }
    return nameEnd[2] == 'Z' || nameEnd[2] == 'X';
}
} // namespace

void PeerProcessWatch::applicationStarted(pid_t pid) noexcept
{
    startedApplicationPid = pid;
}

void PeerProcessWatch::applicationEnded(pid_t pid, int status) noexcept
{
    endedApplicationStatus = status;
    endedApplicationPid = pid;
}

std::string PeerProcessWatch::howApplicationEnded()
{
    const pid_t started = startedApplicationPid;
    return started != 0 && endedApplicationPid == started ? describeEnd(endedApplicationStatus) : std::string();
}

std::string PeerProcessWatch::describeEnd(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = sigabbrev_np(signal);
        return "killed by signal " + std::to_string(signal) + (name != nullptr ? std::string(", SIG") + name : "");
    }
    if (WIFEXITED(status)) {
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
    return std::string();
}

bool PeerProcessWatch::processHasEnded(pid_t pid) noexcept
{
    if (pid <= 0) {
        return false;
    }
    if (kill(pid, 0) != 0 && errno == ESRCH) {
        return true;
    }
    return processIsGoneOrZombie(pid);
}

bool PeerProcessWatch::peerHasEnded() noexcept
{
    const VistrelObjectIdHandler& handler = VistrelObjectIdHandler::GetInstance();
    if (handler.isPluginEnd()) {
        const pid_t started = startedApplicationPid;
        return started != 0 && endedApplicationPid == started;
    }
    const std::string& channelId = handler.channelId();
    char* end = nullptr;
    const unsigned long pid = std::strtoul(channelId.c_str(), &end, 16);
    if (channelId.empty() || end == nullptr || *end != '\0' || pid == 0 || pid > 0x7fffffffUL) {
        return false;
    }
    return processHasEnded(static_cast<pid_t>(pid));
}

} // namespace Vistrel
