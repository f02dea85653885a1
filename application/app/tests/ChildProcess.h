#pragma once

// A program run by a test in a process of its own, with its standard input and output on pipes.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "UntilDecided.h"

namespace Vistrel::testing {

class ChildProcess {
public:
    // program and its arguments; environment entries are added to (or replace) the test's own.
    ChildProcess(std::string const& program, std::vector<std::string> const& arguments,
                 std::map<std::string, std::string> const& environment = {});
    ~ChildProcess();
    ChildProcess(ChildProcess const&) = delete;
    ChildProcess& operator=(ChildProcess const&) = delete;

    pid_t pid() const noexcept { return m_pid; }
    void writeLine(std::string const& line);
    // The next line of output, without its line break; nothing at the time-out or the end.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = UntilDecided);
    // The next line starting with prefix; other lines are kept in skipped().
    std::optional<std::string> readLineStartingWith(std::string const& prefix,
                                                    std::chrono::milliseconds timeout = UntilDecided);
    std::vector<std::string> const& skipped() const noexcept { return m_skipped; }
    // True once the output has reached its end: every process holding it (the child and any
    // process the child started) has closed it.
    bool outputEnded() const noexcept { return m_outputEnded; }
    // The exit code once the process has ended (128 + signal when killed); nothing at the time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_pidFd = -1;
    std::string m_buffered;
    std::vector<std::string> m_skipped;
    std::optional<int> m_exitCode;
    bool m_outputEnded = false;
};

} // namespace Vistrel::testing
