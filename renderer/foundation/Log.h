#pragma once

// The renderer's log. Records carry a severity, the signature of the writing function, the
// source line and file, and the message; a record is composed and written only when the
// logger exists and its maximum severity admits the record's severity. Every appender of the
// logger receives every admitted record.
//
//     PLOG_WARNING << "refused value " << text;
//
// Thread-safe: records may be written from any thread.

#include "foundation/text/GlmStream.h"

#include <glm/fwd.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace plog {

enum Severity : int {
    none = 0,
    fatal = 1,
    error = 2,
    warning = 3,
    info = 4,
    debug = 5,
    verbose = 6,
};

// The short upper-case name of a severity as it stands in log lines: FATAL, ERROR, WARN,
// INFO, DEBUG, VERB ("NONE" for anything else).
const char* severityToString(Severity severity) noexcept;

class Record {
public:
    Record(Severity severity, const char* function, int line, const char* file);

    template <typename T>
    Record& operator<<(const T& value)
    {
        m_message << value;
        return *this;
    }

    Severity getSeverity() const noexcept { return m_severity; }
    const char* getFunction() const noexcept { return m_function; }
    int getLine() const noexcept { return m_line; }
    const char* getFile() const noexcept { return m_file; }
    std::string getMessage() const { return m_message.str(); }

private:
    Severity m_severity;
    const char* m_function;
    int m_line;
    const char* m_file;
    std::ostringstream m_message;
};

// Vectors go into a record as "(x,y)", "(x,y,z)", "(x,y,z,w)" without blanks; other glm
// vectors take the same form through foundation/text/GlmStream.h.
Record& operator<<(Record& record, const glm::uvec2& value);
Record& operator<<(Record& record, const glm::ivec2& value);
Record& operator<<(Record& record, const glm::vec2& value);
Record& operator<<(Record& record, const glm::vec3& value);
Record& operator<<(Record& record, const glm::vec4& value);

class IAppender {
public:
    virtual ~IAppender() = default;
    // Called for every admitted record, serialised by the logger's lock.
    virtual void write(const Record& record) = 0;
};

class Logger {
public:
    explicit Logger(Severity maxSeverity);

    Severity getMaxSeverity() const noexcept;
    void setMaxSeverity(Severity severity) noexcept;
    bool checkSeverity(Severity severity) const noexcept;

    // The logger shares ownership of its appenders; adding the same appender twice is ignored.
    void addAppender(std::shared_ptr<IAppender> appender);
    void removeAppender(const IAppender* appender);
    bool hasAppender(const IAppender* appender) const;
    void removeAllAppenders();

    void write(const Record& record);

private:
    std::atomic<int> m_maxSeverity;
    mutable std::mutex m_appendersMutex;
    std::vector<std::shared_ptr<IAppender>> m_appenders;
};

// The renderer's one logger; null until it has been created.
Logger* get() noexcept;
// Creates the logger when it does not exist yet, else leaves its severity alone; returns it.
Logger& init(Severity maxSeverity);
// Takes the logger away (tests use this to start from no logger): `get` answers null and its
// appenders are let go. The object itself stays for the next `init`, since a thread that took
// it from `get` just before may still be writing to it.
void shutdown() noexcept;

inline bool isEnabled(Severity severity) noexcept
{
    Logger* logger = get();
    return logger != nullptr && logger->checkSeverity(severity);
}

// Hands its record to the logger when it goes out of scope at the end of the log statement.
class RecordWriter {
public:
    RecordWriter(Severity severity, const char* function, int line, const char* file)
        : m_record(severity, function, line, file)
    {
    }
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    Record& ref() noexcept { return m_record; }

private:
    Record m_record;
};

} // namespace plog

#define PLOG(severity)                                                                                                 \
    if (!::plog::isEnabled(severity)) {                                                                                \
    } else                                                                                                             \
        ::plog::RecordWriter(severity, __PRETTY_FUNCTION__, __LINE__, __FILE__).ref()

#define PLOG_FATAL PLOG(::plog::fatal)
#define PLOG_ERROR PLOG(::plog::error)
#define PLOG_WARNING PLOG(::plog::warning)
#define PLOG_INFO PLOG(::plog::info)
#define PLOG_DEBUG PLOG(::plog::debug)
#define PLOG_VERBOSE PLOG(::plog::verbose)

#define LOGF PLOG_FATAL
#define LOGE PLOG_ERROR
#define LOGW PLOG_WARNING
#define LOGI PLOG_INFO
#define LOGD PLOG_DEBUG
#define LOGV PLOG_VERBOSE
