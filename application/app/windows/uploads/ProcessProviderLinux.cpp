// The process starter on Linux: the desktop's opener is xdg-open; programs start through
// posix_spawnp with an argument vector, so no shell ever reads a path or an address.
#include "windows/uploads/ProcessProvider.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace Vistrel::Execution {

namespace {

std::mutex s_openerMutex;
std::filesystem::path s_opener = "xdg-open";

// Starts the program with the arguments; the child's id, or -1.
pid_t Spawn(std::filesystem::path const& program, std::vector<std::string> const& arguments)
{
    std::vector<std::string> texts;
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawnp(&child, texts.front().c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return child;
}

int Wait(pid_t child)
{
    if (child < 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Texts(std::filesystem::path const& first, std::vector<char const*> const& rest)
{
    std::vector<std::string> texts{first.string()};
    for (char const* argument : rest) {
        texts.emplace_back(argument != nullptr ? argument : "");
    }
    return texts;
}

} // namespace

void ProcessProvider::SetOpener(std::filesystem::path const& program)
{
    std::lock_guard lock(s_openerMutex);
    s_opener = program;
}

std::filesystem::path ProcessProvider::Opener()
{
    std::lock_guard lock(s_openerMutex);
    return s_opener;
}

int ProcessProvider::Start(std::filesystem::path const& path)
{
    return Wait(Spawn(Opener(), {path.string()}));
}

int ProcessProvider::Start(std::filesystem::path const& path, std::vector<char const*> const& arguments)
{
    return Wait(Spawn(Opener(), Texts(path, arguments)));
}

int ProcessProvider::StartInBackground(std::filesystem::path const& path)
{
    return StartInBackground(path, {});
}

int ProcessProvider::StartInBackground(std::filesystem::path const& path, std::vector<char const*> const& arguments)
{
    std::vector<std::string> const texts = Texts(path, arguments);
    pid_t const child = Spawn(path, std::vector<std::string>(texts.begin() + 1, texts.end()));
    if (child < 0) {
        return -1;
    }
    // Collected on a thread of its own, so that it leaves no zombie behind.
    std::thread([child] { Wait(child); }).detach();
    return 0;
}

int ProcessProvider::GetCurrentProcess()
{
    return static_cast<int>(::getpid());
}

} // namespace Vistrel::Execution
