#include "Utilities/AppExecutionHelpers.h"

#include "Communication/PeerProcessWatch.h"
#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vistrel::AppExecutionHelpers {

bool IsValidApplicationPath(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path / ApplicationExecutable, error);
}

std::string GetVistrelApplicationPath(const char* candidate)
{
    if (candidate != nullptr && IsValidApplicationPath(candidate)) {
        return candidate;
    }
    const char* fromEnvironment = std::getenv("VISTREL_APPLICATION_PATH");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0' && IsValidApplicationPath(fromEnvironment)) {
        return fromEnvironment;
    }
    if (IsValidApplicationPath(DefaultApplicationBundle)) {
        return DefaultApplicationBundle;
    }
    throw std::runtime_error("Could not find valid Vistrel Application");
}

std::string GetProcessIdString()
{
    return VistrelObjectIdHandler::ConvertToHexString(static_cast<std::uint32_t>(getpid()));
}

std::string GetCurrentModulePath()
{
    // Linux names the running program's executable through /proc/self/exe.
    std::string path;
    if (char* resolved = realpath("/proc/self/exe", nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    const std::size_t bundle = path.find(".app");
    if (bundle != std::string::npos && bundle > 0) {
        path.erase(bundle);
    }
    std::size_t separator = path.rfind('/');
    if (separator == std::string::npos) {
        separator = path.rfind('\\');
    }
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

void ReplaceAllStringOccuresnces(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return;
    }
    std::size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

void OpenVistrel(const std::string& path, const std::string& channelId)
{
    std::string bundle = path.empty() ? GetVistrelApplicationPath(nullptr) : path;
    if (bundle.empty()) {
        throw VistrelLinkExceptionWarning(
            __FILE_NAME__, __LINE__,
            "VistrelLink_Impl::startAsPlugin: VISTREL_APPLICATION_PATH env variable returned no path.", std::string());
    }
    if (channelId.empty()) {
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                          "VistrelLink_Impl::startAsPlugin: channelId not received.", std::string());
    }
    ReplaceAllStringOccuresnces(bundle, "\\\\", "/");
    ReplaceAllStringOccuresnces(bundle, "\\", "/");

    // In place of the macOS launcher: the bundle's executable itself, spawned without a shell,
    // with a clean signal mask. The host's thread does not wait for the application to end.
    const std::string executable = (std::filesystem::path(bundle) / ApplicationExecutable).string();
    std::string argument = channelId;
    char* arguments[] = {const_cast<char*>(executable.c_str()), argument.data(), nullptr};

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, executable.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        throw VistrelLinkExceptionWrongExe(bundle);
    }

    PeerProcessWatch::applicationStarted(pid);
    // Reaps the application when it ends, so that no zombie is left, and tells the link's
    // sender that its peer is gone.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            PeerProcessWatch::applicationEnded(pid, status);
        }).detach();
    } catch (const std::system_error&) {
        // The application runs; without a thread to spare it is only left unreaped.
    }
}

} // namespace Vistrel::AppExecutionHelpers
