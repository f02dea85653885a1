#pragma once

// Crash reports: plain text files with the time, the process and thread, a comment, the
// process's memory figures and a backtrace of the writing thread.

#include <filesystem>
#include <string>

// The folder of crash reports: <FilesystemBase::GetDefaultWritableRoot()>/Logs/CrashReports.
std::filesystem::path getCrashReportDirectory();

// A new path in that folder that no earlier call of this process answered:
// "Vistrel_<YYYY-MM-DD_HH-MM-SS>_<process id>_<n>.txt".
std::filesystem::path getNewMinidumpPath();

// Writes a crash report to `path` (making its folder). False, logged, when it cannot be
// written. Never throws.
bool writeMinidump(const std::filesystem::path& path, const std::string& comment) noexcept;
