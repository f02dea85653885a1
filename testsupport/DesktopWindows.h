#pragma once

// The desktop's windows as a test meets them through xdotool and xprop, with every wait bounded.
// xdotool's own waits do not serve: search --sync has no end, and windowactivate --sync answers
// success when the window never became active (after 15 s for a window that the window manager does
// not act on, as seen on two loaded cores, and at once for one not shown), so that the keys typed
// next went elsewhere. Here each program run is ended at its own bound, a request is made again while
// the window manager does not hold the window active, and a wait that comes to nothing fails with
// the window it was for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vistrel::testing {

// How long one run of a desktop program may take: one that answers no sooner hangs (on an X
// server that does not answer) and is ended.
constexpr std::chrono::seconds DesktopToolBound{20};
// How long a window may take to become the active one or to be shown: past it, the window manager
// or the program has not done it (a loaded machine took seconds, never this).
constexpr std::chrono::seconds DesktopWaitBound{60};

// One run of a desktop program: whether it ended by itself within its bound, its exit status and
// what it wrote to its standard output (its errors are dropped).
struct DesktopToolRun {
    bool ended = false;
    int status = -1;
    std::string output;
    bool succeeded() const noexcept { return ended && status == 0; }
};

// Runs the program (found on PATH) with its arguments; one still running at `bound` is killed.
inline DesktopToolRun RunDesktopTool(std::vector<std::string> const& command,
                                     std::chrono::milliseconds bound = DesktopToolBound)
{
    DesktopToolRun run;
    if (command.empty()) {
        return run;
    }
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    std::vector<char*> arguments;
    for (std::string const& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int const spawned = ::posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return run;
    }
    auto const until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd readable{output[0], POLLIN, 0};
        int const ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[4096];
        ssize_t const got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            run.ended = true;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    // The output closed: the program has ended or is about to; one that has not by the bound is
    // ended here.
    int status = 0;
    pid_t waited = 0;
    while (run.ended && (waited = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (waited != pid) {
        run.ended = false;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The window that the window manager holds active (_NET_ACTIVE_WINDOW of the root window); 0 when
// none is, or the display has no window manager.
inline unsigned long ActiveWindow()
{
    DesktopToolRun const run = RunDesktopTool({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
    std::string const label = "window id # ";
    std::size_t const at = run.output.find(label);
    return run.succeeded() && at != std::string::npos
               ? std::strtoul(run.output.c_str() + at + label.size(), nullptr, 16)
               : 0;
}

// The window's id and title for a failure's message ("0x1e00007 "Vistrel Studio"").
inline std::string DescribeWindow(unsigned long window)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    if (window == 0) {
        return std::string(id) + " (none)";
    }
    DesktopToolRun const name = RunDesktopTool({"xdotool", "getwindowname", std::to_string(window)});
    std::string title = name.output.substr(0, name.output.find('\n'));
    return std::string(id) + (name.succeeded() ? " \"" + title + "\"" : " (no such window)");
}

// Brings the window to the front with the keyboard, as a person's click on it does, and succeeds
// once the window manager holds it active. The request is made again every second while it does not:
// one that the window manager did not act on is lost. Fails at `bound` naming the window and the one
// held active instead.
inline ::testing::AssertionResult BringToFront(unsigned long window, std::chrono::milliseconds bound = DesktopWaitBound)
{
    auto const start = std::chrono::steady_clock::now();
    auto const until = start + bound;
    unsigned long active = 0;
    int requests = 0;
    do {
        RunDesktopTool({"xdotool", "windowactivate", std::to_string(window)});
        ++requests;
        auto const askAgain = std::min(until, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        do {
            active = ActiveWindow();
            if (active == window) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < askAgain);
    } while (std::chrono::steady_clock::now() < until);
    std::chrono::duration<double> const waited = std::chrono::steady_clock::now() - start;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", waited.count());
    return ::testing::AssertionFailure() << "the window manager did not make window " << DescribeWindow(window)
                                         << " active within " << seconds << " s (" << requests
                                         << " requests); the active window is " << DescribeWindow(active);
}

// The windows that `xdotool search` finds with these arguments (such as "--onlyvisible", "--name",
// "^Title$"), asked again until it finds one; empty at `bound`. A search also fails while a window it
// reads goes away (a tool tip, a menu), which is asked again too.
inline std::vector<unsigned long> FindWindows(std::vector<std::string> const& search,
                                              std::chrono::milliseconds bound = DesktopWaitBound)
{
    std::vector<std::string> command{"xdotool", "search"};
    command.insert(command.end(), search.begin(), search.end());
    auto const until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        DesktopToolRun const run = RunDesktopTool(command);
        std::vector<unsigned long> windows;
        std::istringstream ids(run.output);
        for (unsigned long id = 0; ids >> id;) {
            windows.push_back(id);
        }
        if (!windows.empty() || std::chrono::steady_clock::now() >= until) {
            return windows;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace vistrel::testing
