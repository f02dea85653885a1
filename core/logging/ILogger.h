#pragma once

// The logger service: receives finished log lines. The link library's default writes them to
// the standard error stream; the application registers its own.

#include <string>

#include "logging/Log.h"
#include "services/Dependency.h"

namespace Vistrel {

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Log(Vistrel::Log::Level level, std::string const& text) = 0;
    virtual bool IsEnabled(Vistrel::Log::Level level) = 0;

    // Writes the text at the information level at once, past the environment's filter and
    // IsEnabled, without a marker.
    void LogInformation(std::string const& text) { Log(Vistrel::Log::Level::Information, text); }
};

// The link library's default logger (standard error, levels 2 and above), used while no other
// logger is registered.
template <>
Dependency<ILogger> Instantiate<ILogger>();

} // namespace Vistrel
