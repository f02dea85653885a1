#pragma once

// Setting up the renderer log: a rolling log file and, on request, the log interceptor.
//
// Each line of the file reads
//     MM-DD HH:MM:SS.mmm [thread id] [SEVERITY] [function signature@line] message
// with SEVERITY one of FATAL, ERROR, WARN, INFO, DEBUG, VERB; local time.

#include "foundation/Log.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace Log {

// On its first call creates the renderer log accepting severities up to INFO, with the
// rolling log file as appender; with `interceptLog` it also installs the log interceptor,
// once. Later calls only add what is missing. Never throws: a log file that cannot be opened
// is reported on standard error and the log runs without it.
void InitializeLogging(bool interceptLog);

// The log file: <FilesystemBase::GetDefaultWritableRoot()>/Logs/VistrelRenderer.log. It rolls
// over at ROLLING_FILE_MAX_BYTES into VistrelRenderer.1.log ... (ROLLING_FILE_COUNT kept).
std::filesystem::path GetLogFilePath();
inline constexpr std::size_t ROLLING_FILE_MAX_BYTES = 10 * 1024 * 1024;
inline constexpr std::size_t ROLLING_FILE_COUNT = 5;

// Receives every line the interceptor sees, on the writing thread, while the log's lock is
// held: it must not write to the log itself. Without a callback the interceptor writes the
// lines to standard error.
using InterceptCallback = std::function<void(plog::Severity severity, const std::string& line)>;
void SetInterceptCallback(InterceptCallback callback);

// Writes buffered lines of the log file to disk.
void Flush() noexcept;

// The line of a record in the fixed format above, without a line break.
std::string FormatLine(const plog::Record& record);

} // namespace Log
