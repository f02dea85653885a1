#include "foundation/log/Logging.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/log/InterceptAppender.h"
#include "foundation/log/RollingFileAppender.h"

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace Log {

namespace detail {

struct LoggingState {
    std::mutex mutex;
    std::shared_ptr<RollingFileAppender> fileAppender;
    std::filesystem::path filePath;
    std::shared_ptr<InterceptAppender> interceptAppender;

    std::mutex callbackMutex;
    InterceptCallback callback;
};

LoggingState& loggingState()
{
    static LoggingState state;
    return state;
}

void deliverInterceptedLine(plog::Severity severity, const std::string& line)
{
    LoggingState& state = loggingState();
    std::lock_guard lock(state.callbackMutex);
    if (state.callback) {
        state.callback(severity, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace detail

std::filesystem::path GetLogFilePath()
{
    return FilesystemBase::GetDefaultWritableRoot() / FilesystemBase::DIRNAME_LOG / "VistrelRenderer.log";
}

void InitializeLogging(bool interceptLog)
{
    detail::LoggingState& state = detail::loggingState();
    std::lock_guard lock(state.mutex);
    plog::Logger* logger = nullptr;
    try {
        logger = &plog::init(plog::info);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Vistrel renderer log: %s\n", exception.what());
        return;
    }
    try {
        // The file follows the writable root; a changed root (another XDG_DATA_HOME) gets a
        // new file.
        const std::filesystem::path file = GetLogFilePath();
        if (state.fileAppender && state.filePath != file) {
            logger->removeAppender(state.fileAppender.get());
            state.fileAppender.reset();
        }
        if (!state.fileAppender) {
            state.fileAppender =
                std::make_shared<RollingFileAppender>(file, ROLLING_FILE_MAX_BYTES, ROLLING_FILE_COUNT);
            state.filePath = file;
        }
        if (!logger->hasAppender(state.fileAppender.get())) {
            logger->addAppender(state.fileAppender);
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Vistrel renderer log: %s\n", exception.what());
    }
    try {
        if (interceptLog) {
            if (!state.interceptAppender) {
                state.interceptAppender = std::make_shared<InterceptAppender>();
            }
            if (!logger->hasAppender(state.interceptAppender.get())) {
                logger->addAppender(state.interceptAppender);
            }
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Vistrel renderer log: %s\n", exception.what());
    }
}

void SetInterceptCallback(InterceptCallback callback)
{
    detail::LoggingState& state = detail::loggingState();
    std::lock_guard lock(state.callbackMutex);
    state.callback = std::move(callback);
}

void Flush() noexcept
{
    detail::LoggingState& state = detail::loggingState();
    std::lock_guard lock(state.mutex);
    if (state.fileAppender) {
        state.fileAppender->flush();
    }
}

std::string FormatLine(const plog::Record& record)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format(
        "{:02}-{:02} {:02}:{:02}:{:02}.{:03} [{}] [{}] [{}@{}] {}", local.tm_mon + 1, local.tm_mday, local.tm_hour,
        local.tm_min, local.tm_sec, milliseconds, ::gettid(), plog::severityToString(record.getSeverity()),
        record.getFunction() != nullptr ? record.getFunction() : "", record.getLine(), record.getMessage());
}

} // namespace Log
