#pragma once

// Direct calls of a logger, each one call of ILogger::Log without a level marker and without
// asking IsEnabled (the logger filters as it likes); ILogger::LogInformation is the fourth.

#include <exception>
#include <string>

#include "logging/ILogger.h"

namespace Vistrel {

inline void LogDebug(ILogger& logger, std::string const& text)
{
    logger.Log(Log::Level::Debug, text);
}

inline void LogWarning(ILogger& logger, std::string const& text)
{
    logger.Log(Log::Level::Warning, text);
}

inline void LogCritical(ILogger& logger, std::string const& text)
{
    logger.Log(Log::Level::Critical, text);
}

// The exception's message alone when the text is empty, else the text, a line feed and the
// message, at the given level.
inline void LogException(ILogger& logger, std::exception const& error, Log::Level level, std::string const& text)
{
    logger.Log(level, text.empty() ? std::string(error.what()) : text + "\n" + error.what());
}

// The held exception as above when it is a std::exception; any other kind leaves the call.
inline void LogException(ILogger& logger, std::exception_ptr const& error, std::string const& text, Log::Level level)
{
    if (!error) {
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (std::exception const& exception) {
        LogException(logger, exception, level, text);
    }
}

inline void LogException(ILogger& logger, std::exception_ptr const& error, Log::Level level)
{
    LogException(logger, error, std::string(), level);
}

// At the error level.
inline void LogException(ILogger& logger, std::exception_ptr const& error)
{
    LogException(logger, error, Log::Level::Error);
}

} // namespace Vistrel
