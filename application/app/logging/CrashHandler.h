#pragma once

// The application's crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// it writes a crash report into the crash report folder, "VistrelStudio_<seconds>_<process>.txt"
// with the signal, the fault address, the process and thread, the application's log file, the
// process's status (its memory) and a backtrace, appends a FATAL line naming the report to the
// log and to the terminal, and then lets the signal end the process as it would have. The
// handler only makes async-signal-safe calls: everything it needs is prepared at installation.
// While the renderer runs, its own handler takes the signals and writes its report into the same
// folder; it hands them back when it ends. A process killed from outside (SIGKILL, as the kernel
// does for want of memory) cannot write a report.

#include <filesystem>

namespace Vistrel::App {

// The renderer's log folder: the data folder's (XDG_DATA_HOME, else ~/.local/share) "Vistrel/Logs".
std::filesystem::path RendererLogFolder();
// The crash report folder, which the renderer and the application share: "CrashReports" in the
// renderer's log folder.
std::filesystem::path CrashReportFolder();

class CrashHandler {
public:
    // Installs the handler for the rest of the process (again: with these paths); makes the folder.
    static void Install(std::filesystem::path const& reportFolder, std::filesystem::path const& logFile);
};

} // namespace Vistrel::App
