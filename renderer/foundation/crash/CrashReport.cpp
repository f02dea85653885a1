/*
 * Writes a plain-text crash report with the time, process, thread, comment, memory figures and the
 * backtrace of the calling thread. getNewMinidumpPath names a new file in the report directory,
 * and writeMinidump fills whatever path it is given, creating missing parent directories first.
 * Failures to open or write the file are logged and answered with false. The details come from
 * Linux and glibc facilities: /proc, backtrace and the C++ ABI demangler.
 */
#include "foundation/crash/CrashReport.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/system/ThreadName.h"
#include "foundation/text/StringUtils.h"

#include <fmt/format.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>

namespace detail {

std::atomic<unsigned> g_crashReportCounter{0};

// "module(mangled+0x1c) [0x...]" with the name demangled where possible.
std::string crashReportDemangledFrame(const char* frame)
{
    std::string text(frame);
    const size_t open = text.find('(');
    const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    // In "lib.so(_Z3foov+0x1c)" open is 6 and plus is 14, so the 7 characters between them are
    // demangled, giving "lib.so(foo()+0x1c)". "app(+0x1c)" has no name between the two and comes
    // back unchanged.
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) {
        return text;
    }
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) {
        return text;
    }
    return text.substr(0, open + 1) + demangled.get() + text.substr(plus);
}

// The memory lines of /proc/self/status.
std::string crashReportMemoryInformation()
{
    // Files of /proc tell no size; read them as a stream.
    std::ifstream stream("/proc/self/status");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file did not open, the string is empty.
    const std::string status((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (status.empty()) {
        return "(not available)\n";
    }
    std::string lines;
    for (std::string_view line : util::LineViews(status)) {
        if (line.starts_with("Vm") || line.starts_with("Rss") || line.starts_with("Threads")) {
            lines += line;
        }
    }
    return lines;
}

} // namespace detail

std::filesystem::path getCrashReportDirectory()
{
    return FilesystemBase::GetDefaultWritableRoot() / FilesystemBase::DIRNAME_LOG / "CrashReports";
}

std::filesystem::path getNewMinidumpPath()
{
    // The stamp resolves only to seconds; the counter separates reports made by one process within
    // the same second, and the process id separates processes.
    const unsigned number = detail::g_crashReportCounter.fetch_add(1);
    const std::string stamp = util::TimeToString(std::time(nullptr), "%Y-%m-%d_%H-%M-%S");
    return getCrashReportDirectory() / fmt::format("Vistrel_{}_{}_{}.txt", stamp, ::getpid(), number);
}

bool writeMinidump(const std::filesystem::path& path, const std::string& comment) noexcept
{
    try {
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path());
        }
        std::ofstream report(path, std::ios::binary | std::ios::trunc);
        if (!report) {
            PLOG_ERROR << "Could not write crash report " << util::Quote(util::convertToUtf8String(path));
            return false;
        }
        report << "Vistrel crash report\n";
        report << "Time: " << util::TimeToString(std::time(nullptr), "%Y-%m-%d %H:%M:%S %z") << "\n";
        report << "Process: " << ::getpid() << " "
               << util::convertToUtf8String(util::filesystem::GetExecutableFullPath()) << "\n";
        report << "Thread: " << ::gettid() << " '" << vistrel::system::getCurrentThreadName() << "'\n";
        report << "Comment: " << comment << "\n\n";
        report << "Memory:\n" << detail::crashReportMemoryInformation() << "\n";
        report << "Backtrace:\n";
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        // backtrace_symbols returns a single malloc block holding the pointers and their strings,
        // so one free releases everything. It is null when allocation fails, and each frame then
        // prints as "?".
        std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
        for (int i = 0; i < count; ++i) {
            report << "#" << i << " " << (symbols ? detail::crashReportDemangledFrame(symbols.get()[i]) : "?") << "\n";
        }
        // Pushes out buffered text first, so that a write error such as a full disk shows in the
        // stream state tested next.
        report.flush();
        if (!report) {
            PLOG_ERROR << "Could not write crash report " << util::Quote(util::convertToUtf8String(path));
            return false;
        }
        return true;
    } catch (const std::exception& exception) {
        // Composing the log message can itself throw, and an exception leaving this noexcept
        // function would terminate the process.
        try {
            PLOG_ERROR << "Could not write crash report: " << exception.what();
        } catch (...) {
        }
        return false;
    }
}
