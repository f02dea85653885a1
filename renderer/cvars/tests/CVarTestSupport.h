#pragma once

// Helpers of the console-variable tests: a recorder of a variable's signals in firing order,
// and a capture of the renderer's log records.

#include "cvars/CVarSystem.h"
#include "foundation/Log.h"
#include "foundation/text/GlmStream.h"

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel::renderer::testing {

template <typename T>
std::string valueText(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Records "triggered", "changed" and "valueChanged <old> -> <new>" in the order the variable
// fires them; "triggered" also notes the value the slot saw.
class SignalRecorder {
public:
    explicit SignalRecorder(const CVarBase& variable)
    {
        m_cleaner += variable.triggeredSignal.connect(
            [this](const CVarBase& v) { events.push_back("triggered " + v.getValueAsString()); });
        m_cleaner += variable.changedSignal.connect([this] { events.push_back("changed"); });
    }

    template <typename T>
    explicit SignalRecorder(const CVarContainer<T>& variable)
        : SignalRecorder(static_cast<const CVarBase&>(variable))
    {
        m_cleaner += variable.valueChangedSignal.connect([this](parameter_t<T> before, parameter_t<T> after) {
            events.push_back("valueChanged " + valueText(before) + " -> " + valueText(after));
        });
    }

    std::vector<std::string> events;

private:
    lsignal::connection_cleaner m_cleaner;
};

struct LogRecord {
    plog::Severity severity;
    std::string message;
};

// Admits every severity for its lifetime and keeps the records written meanwhile.
class LogCapture {
public:
    LogCapture()
        : m_appender(std::make_shared<Appender>())
    {
        plog::init(plog::verbose).setMaxSeverity(plog::verbose);
        plog::get()->addAppender(m_appender);
    }
    ~LogCapture() { plog::get()->removeAppender(m_appender.get()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const
    {
        std::lock_guard lock(m_appender->mutex);
        return m_appender->records;
    }

    std::vector<std::string> messagesAt(plog::Severity severity) const
    {
        std::vector<std::string> result;
        for (const LogRecord& record : records()) {
            if (record.severity == severity) {
                result.push_back(record.message);
            }
        }
        return result;
    }

private:
    struct Appender : plog::IAppender {
        void write(const plog::Record& record) override
        {
            std::lock_guard lock(mutex);
            records.push_back({record.getSeverity(), record.getMessage()});
        }
        mutable std::mutex mutex;
        std::vector<LogRecord> records;
    };
    std::shared_ptr<Appender> m_appender;
};

// A test text as it can stand in a test name: control characters escaped, long texts cut.
inline std::string printable(const std::string& text)
{
    std::string result;
    for (const char c : text.substr(0, 40)) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            result += "\\x";
            result += "0123456789abcdef"[(c >> 4) & 0xf];
            result += "0123456789abcdef"[c & 0xf];
        } else {
            result += c;
        }
    }
    return '"' + result + (text.size() > 40 ? "...\"" : "\"");
}

inline std::string nanWarning(const std::string& name)
{
    return "CVarSystem: received NaN as " + name + " value. Will not update CVar value!";
}

} // namespace vistrel::renderer::testing
