#include "logging/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "Utilities/Path.h"

namespace Vistrel::App {

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Set before the handler is installed, read by it: plain characters, no allocation.
char g_reportFolder[1024];
char g_logFile[1024];
// The handler runs on a stack of its own, so that a stack overflow can be reported too.
alignas(16) char g_signalStack[64 * 1024];
// The thread that took the first fatal signal and writes the report (0 before).
std::atomic<long> g_reportingThread{0};

// "SEGV" for SIGSEGV: a look-up in the C library's table, as safe in a signal handler as the
// rest of this file's calls.
char const* abbreviation(int signal) noexcept
{
    char const* name = sigabbrev_np(signal);
    return name != nullptr ? name : "?";
}

// Text put together in a fixed buffer, with the signal handler's means only.
class Text {
public:
    Text& operator<<(char const* text) noexcept
    {
        while (*text != '\0' && m_length + 1 < sizeof m_buffer) {
            m_buffer[m_length++] = *text++;
        }
        m_buffer[m_length] = '\0';
        return *this;
    }
    Text& operator<<(unsigned long value) noexcept { return number(value, 10); }
    Text& hex(unsigned long value) noexcept
    {
        *this << "0x";
        return number(value, 16);
    }

    char const* text() const noexcept { return m_buffer; }
    void writeTo(int file) const noexcept
    {
        std::size_t written = 0;
        while (written < m_length) {
            ssize_t const count = ::write(file, m_buffer + written, m_length - written);
            if (count <= 0) {
                return;
            }
            written += static_cast<std::size_t>(count);
        }
    }

private:
    Text& number(unsigned long value, unsigned base) noexcept
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        while (count > 0) {
            char const digit[] = {digits[--count], '\0'};
            *this << digit;
        }
        return *this;
    }

    char m_buffer[2048] = {};
    std::size_t m_length = 0;
};

void copyFile(char const* path, int target) noexcept
{
    int const source = ::open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return;
    }
    char buffer[1024];
    ssize_t count = 0;
    while ((count = ::read(source, buffer, sizeof buffer)) > 0
           && ::write(target, buffer, std::size_t(count)) == count) {}
    ::close(source);
}

// Writes the report; answers whether it could.
bool writeReport(char const* path, int signal, siginfo_t const* info) noexcept
{
    int const report = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (report < 0) {
        return false;
    }
    Text header;
    header << "VistrelStudio crash report\nSignal: " << static_cast<unsigned long>(signal) << " (SIG"
           << abbreviation(signal) << ")\nFault address: ";
    header.hex(reinterpret_cast<unsigned long>(info != nullptr ? info->si_addr : nullptr));
    header << "\nProcess: " << static_cast<unsigned long>(::getpid())
           << "\nThread: " << static_cast<unsigned long>(::syscall(SYS_gettid)) << "\nLog: " << g_logFile
           << "\n\nStatus:\n";
    header.writeTo(report);
    copyFile("/proc/self/status", report);
    Text title;
    title << "\nBacktrace:\n";
    title.writeTo(report);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), report);
    ::close(report);
    return true;
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    int const savedErrno = errno;
    long const thread = ::syscall(SYS_gettid);
    long first = 0;
    if (!g_reportingThread.compare_exchange_strong(first, thread) && first != thread) {
        // Another thread writes the report and then ends the process: this one waits for that.
        for (;;) {
            ::pause();
        }
    }
    if (first == 0) {
        Text path;
        path << g_reportFolder << "/VistrelStudio_" << static_cast<unsigned long>(::time(nullptr)) << "_"
             << static_cast<unsigned long>(::getpid()) << ".txt";
        Text line;
        line << "[Critical] VistrelStudio crashed with signal " << static_cast<unsigned long>(signal) << " (SIG"
             << abbreviation(signal) << "); ";
        if (writeReport(path.text(), signal, info)) {
            line << "its crash report: " << path.text() << "\n";
        } else {
            line << "no crash report could be written into " << g_reportFolder << "\n";
        }
        int const log = ::open(g_logFile, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (log >= 0) {
            line.writeTo(log);
            ::close(log);
        }
        Text terminal;
        terminal << "[QtApp] " << line.text();
        terminal.writeTo(STDOUT_FILENO);
    }
    errno = savedErrno;
    // The signal's own end (also of one the report's writing raised): its default action,
    // delivered once this handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void copyPath(char (&target)[1024], std::filesystem::path const& path) noexcept
{
    std::string const& text = path.native();
    std::size_t const length = std::min(text.size(), sizeof target - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

std::filesystem::path RendererLogFolder()
{
    char const* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path const base = dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()
                                           ? std::filesystem::path(dataHome)
                                           : Path::UserHomeFolder() / ".local" / "share";
    return base / "Vistrel" / "Logs";
}

std::filesystem::path CrashReportFolder()
{
    return RendererLogFolder() / "CrashReports";
}

void CrashHandler::Install(std::filesystem::path const& reportFolder, std::filesystem::path const& logFile)
{
    std::error_code ignored;
    std::filesystem::create_directories(reportFolder, ignored);
    copyPath(g_reportFolder, reportFolder);
    copyPath(g_logFile, logFile);
    // The first backtrace loads the unwinder: here, not in the handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : FatalSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace Vistrel::App
