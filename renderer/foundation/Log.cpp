/*
 * Passes log records to the registered appenders and manages the lifetime of the one logger. A log
 * statement fills the record inside a temporary RecordWriter, whose destructor fetches the logger
 * and hands the record to Logger::write, which calls the appenders in the order they were added.
 * One mutex covers creating and shutting down the logger, another its appender list; the maximum
 * severity is atomic, so checking it takes no lock.
 */
#include "foundation/Log.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>

namespace plog {

namespace {

std::mutex g_loggerMutex;
std::unique_ptr<Logger> g_logger;
std::atomic<Logger*> g_loggerPointer{nullptr};

} // namespace

const char* severityToString(Severity severity) noexcept
{
    switch (severity) {
    case fatal:
        return "FATAL";
    case error:
        return "ERROR";
    case warning:
        return "WARN";
    case info:
        return "INFO";
    case debug:
        return "DEBUG";
    case verbose:
        return "VERB";
    default:
        return "NONE";
    }
}

Record::Record(Severity severity, const char* function, int line, const char* file)
    : m_severity(severity)
    , m_function(function)
    , m_line(line)
    , m_file(file)
{
}

namespace detail {

// Formats in a fresh stream, so a precision or number base set earlier on the record does not
// reach the vector; the finished string then goes through the record's own template operator.
template <typename Vector>
Record& writeVector(Record& record, const Vector& value)
{
    std::ostringstream text;
    text << value;
    return record << text.str();
}

} // namespace detail

Record& operator<<(Record& record, const glm::uvec2& value)
{
    return detail::writeVector(record, value);
}

Record& operator<<(Record& record, const glm::ivec2& value)
{
    return detail::writeVector(record, value);
}

Record& operator<<(Record& record, const glm::vec2& value)
{
    return detail::writeVector(record, value);
}

Record& operator<<(Record& record, const glm::vec3& value)
{
    return detail::writeVector(record, value);
}

Record& operator<<(Record& record, const glm::vec4& value)
{
    return detail::writeVector(record, value);
}

Logger::Logger(Severity maxSeverity)
    : m_maxSeverity(maxSeverity)
{
}

Severity Logger::getMaxSeverity() const noexcept
{
    return static_cast<Severity>(m_maxSeverity.load(std::memory_order_relaxed));
}

void Logger::setMaxSeverity(Severity severity) noexcept
{
    m_maxSeverity.store(severity, std::memory_order_relaxed);
}

bool Logger::checkSeverity(Severity severity) const noexcept
{
    // With the maximum at warning (3), error (2) passes and info (4) does not. none is 0 and would
    // pass the comparison, hence its own test.
    return severity != none && severity <= getMaxSeverity();
}

void Logger::addAppender(std::shared_ptr<IAppender> appender)
{
    std::lock_guard lock(m_appendersMutex);
    if (std::find(m_appenders.begin(), m_appenders.end(), appender) == m_appenders.end()) {
        m_appenders.push_back(std::move(appender));
    }
}

void Logger::removeAppender(const IAppender* appender)
{
    std::lock_guard lock(m_appendersMutex);
    std::erase_if(m_appenders, [appender](const auto& held) { return held.get() == appender; });
}

bool Logger::hasAppender(const IAppender* appender) const
{
    std::lock_guard lock(m_appendersMutex);
    return std::any_of(m_appenders.begin(), m_appenders.end(),
                       [appender](const auto& held) { return held.get() == appender; });
}

void Logger::removeAllAppenders()
{
    std::lock_guard lock(m_appendersMutex);
    m_appenders.clear();
}

void Logger::write(const Record& record)
{
    // Tested again because the maximum may have dropped since the log statement checked it, and
    // write can be called directly.
    if (!checkSeverity(record.getSeverity())) {
        return;
    }
    // Held while the appenders run, so an appender's write must not log an admitted record or
    // change the appender list: the mutex is not recursive.
    std::lock_guard lock(m_appendersMutex);
    for (const auto& appender : m_appenders) {
        appender->write(record);
    }
}

Logger* get() noexcept
{
    return g_loggerPointer.load(std::memory_order_acquire);
}

Logger& init(Severity maxSeverity)
{
    std::lock_guard lock(g_loggerMutex);
    if (!g_logger) {
        g_logger = std::make_unique<Logger>(maxSeverity);
    } else if (g_loggerPointer.load(std::memory_order_relaxed) == nullptr) {
        // Made again after a shutdown: as new, with the severity asked for.
        g_logger->setMaxSeverity(maxSeverity);
    }
    // Release pairs with the acquire in get: a thread that sees the pointer also sees the fully
    // constructed logger.
    g_loggerPointer.store(g_logger.get(), std::memory_order_release);
    return *g_logger;
}

void shutdown() noexcept
{
    std::lock_guard lock(g_loggerMutex);
    // Cleared before the appenders go, so later statements find no logger; a thread already
    // holding the pointer may just meet an empty list.
    g_loggerPointer.store(nullptr, std::memory_order_release);
    if (g_logger) {
        try {
            g_logger->removeAllAppenders();
        } catch (...) {
        }
    }
}

RecordWriter::~RecordWriter()
{
    // A log statement must never throw out of the code that wrote it.
    try {
        if (Logger* logger = get()) {
            logger->write(m_record);
        }
    } catch (...) {
    }
}

} // namespace plog
