#pragma once

// An X server of the test process's own. The suite runs many tests at once on one Xvfb, and a
// test that rests the pointer on a widget (hover pictures, a view turning under the pointer)
// shares that server's one pointer with every window beside it. Started before QApplication,
// this gives such a test a screen and a pointer nobody else moves, managed by openbox as a
// person's desktop is. The server is told to end with the process, however the process ends.

#include "DesktopWindows.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vistrel::testing {

// How long openbox may take to manage a new display: past it, the test goes on, told so on its error
// output.
constexpr std::chrono::seconds WindowManagerBound{30};

class OwnDisplay {
public:
    // Starts Xvfb on the first free display and points DISPLAY at it, with openbox managing it
    // unless `manage` is false (waiting at most `managerBound` for openbox to say so). False
    // (DISPLAY unchanged) when the server does not start; the caller then runs on whatever display
    // it had.
    bool start(bool manage = true, std::chrono::milliseconds managerBound = WindowManagerBound)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            return false;
        }
        pid_t const parent = ::getpid();
        m_server = ::fork();
        if (m_server < 0) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            return false;
        }
        if (m_server == 0) {
            ::close(pipeEnds[0]);
            QuietChildOf(parent);
            std::string const fd = std::to_string(pipeEnds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // Xvfb writes the display's number and a newline once it accepts connections.
        std::string number;
        char c = 0;
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
            if (got == 1 && c == '\n') {
                break;
            }
            if (got == 1) {
                number.push_back(c);
            }
        }
        ::close(pipeEnds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        if (manage) {
            startWindowManager(managerBound);
        }
        return true;
    }

    void stop()
    {
        if (m_windowManager > 0) {
            ::kill(m_windowManager, SIGTERM);
            ::waitpid(m_windowManager, nullptr, 0);
            m_windowManager = -1;
        }
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
            m_server = -1;
        }
    }

    OwnDisplay() = default;
    OwnDisplay(OwnDisplay const&) = delete;
    OwnDisplay& operator=(OwnDisplay const&) = delete;
    ~OwnDisplay() { stop(); }

private:
    // In a child just forked from `parent`: it ends when the test process does (at once when that
    // has ended already) and writes nowhere, or only to the test's error output.
    static void QuietChildOf(pid_t parent, bool keepErrors = false)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        int const devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            if (!keepErrors) {
                ::dup2(devNull, STDERR_FILENO);
            }
        }
    }

    // openbox on the new display; returns once it manages the display, as
    // scripts/wait-for-window-manager.sh tells (its check window named, then a probe window shown;
    // what the script says of a failure goes to the test's error output), or at `bound`, or when
    // openbox cannot start (the display stays unmanaged).
    void startWindowManager(std::chrono::milliseconds bound)
    {
        pid_t const parent = ::getpid();
        m_windowManager = ::fork();
        if (m_windowManager < 0) {
            return;
        }
        if (m_windowManager == 0) {
            QuietChildOf(parent);
            ::execlp("openbox", "openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        char const* source = std::getenv("VISTREL_SOURCE_DIR");
        if (source != nullptr && *source != '\0') {
            waitForWindowManager(std::string(source) + "/scripts/wait-for-window-manager.sh", bound);
        }
        if (::waitpid(m_windowManager, nullptr, WNOHANG) == m_windowManager) {
            m_windowManager = -1;
        }
    }

    // Runs the script, which keeps to its bound (whole seconds); one that does not is ended soon after.
    void waitForWindowManager(std::string const& script, std::chrono::milliseconds bound) const
    {
        auto const seconds =
            std::max<std::chrono::seconds::rep>(1, std::chrono::ceil<std::chrono::seconds>(bound).count());
        std::string const manager = std::to_string(m_windowManager);
        std::string const limit = std::to_string(seconds);
        pid_t const parent = ::getpid();
        pid_t const waiter = ::fork();
        if (waiter < 0) {
            return;
        }
        if (waiter == 0) {
            QuietChildOf(parent, true);
            ::execl("/bin/bash", "bash", script.c_str(), "--manager", manager.c_str(), "--seconds", limit.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 5);
        while (::waitpid(waiter, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(waiter, SIGKILL);
                ::waitpid(waiter, nullptr, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
};

} // namespace vistrel::testing
