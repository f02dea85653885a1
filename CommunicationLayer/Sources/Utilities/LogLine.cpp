// Writing log lines, the default logger and the failure path of assertions.
#include <atomic>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "Utilities/Assert.h"
#include "Utilities/Environment.h"
#include "Utilities/ServiceAccess.h"
#include "base/Defer.h"
#include "base/Ptr.h"
#include "logging/ILogger.h"
#include "logging/Log.h"

namespace Vistrel {

namespace detail {

std::recursive_mutex& ServiceCreationMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace detail

namespace {

std::atomic<int> g_nextThreadIndex{0};

int LogThreadIndex()
{
    thread_local int const index = g_nextThreadIndex.fetch_add(1);
    return index;
}

// The environment's minimum level. A line written while the environment itself is being
// created (its creation is logged) is measured against the default level 2.
int LogMinimumLevel()
{
    thread_local bool resolving = false;
    if (resolving) {
        return 2;
    }
    resolving = true;
    Defer done([] { resolving = false; });
    return detail::CurrentService<Environment>()->log.level;
}

// The logger, or null while the calling thread is creating it (the creation is logged too).
std::shared_ptr<ILogger> CurrentLogService()
{
    thread_local bool resolving = false;
    if (resolving) {
        return nullptr;
    }
    resolving = true;
    Defer done([] { resolving = false; });
    return detail::CurrentService<ILogger>();
}

} // namespace

template <>
Dependency<ILogger> Instantiate<ILogger>()
{
    class Implementation : public ILogger {
    public:
        void Log(Vistrel::Log::Level, std::string const& text) override
        {
            std::lock_guard guard(m_outputMutex);
            std::cerr << text << '\n';
        }

        bool IsEnabled(Vistrel::Log::Level level) override { return static_cast<int>(level) >= 2; }

    private:
        std::mutex m_outputMutex;
    };
    return Dependency<ILogger>(Create<ILogger, Implementation>());
}

namespace Log {

LogLine& LogLine::prepend(String const& text)
{
    String formatted = Format(text);
    if (!formatted.empty()) {
        m_line.parts.push_front(std::move(formatted));
    }
    return *this;
}

void LogLine::flush()
{
    int const level = static_cast<int>(m_line.level);
    if (level < LogMinimumLevel()) {
        return;
    }
    String marker;
    switch (level) {
    case 0:
    case 1:
        marker = Format("@{}", LogThreadIndex());
        break;
    case 3:
        marker = "WARN";
        break;
    case 4:
        marker = "ERROR";
        break;
    case 5:
        marker = "CRITICAL ERROR";
        break;
    default:
        break;
    }
    prepend(marker);
    String const text = String::Join(m_line.parts, " ");
    if (!text.empty()) {
        if (std::shared_ptr<ILogger> logger = CurrentLogService(); logger && logger->IsEnabled(m_line.level)) {
            logger->Log(m_line.level, text);
        }
    }
    m_line.parts.clear();
}

} // namespace Log

void throw_assert(char const* function, char const* file, int line, char const* expression)
{
    Log::Debug("{}:{}: assert: {}", file, line, expression);
    throw std::runtime_error(Format("Failed assertion in: {}", function));
}

void ReportDeferredFailure(std::exception const* error) noexcept
{
    try {
        if (error != nullptr) {
            Log::Error("Deferred action failed: {}", error->what());
        } else {
            Log::Error("Deferred action failed with an exception of unknown type");
        }
    } catch (...) {
    }
}

} // namespace Vistrel
