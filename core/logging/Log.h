#pragma once

// Log lines. A line is made at a level from a "{}" template and arguments, more values are
// appended with <<, and it is written when it is destroyed: filtered by the environment's log
// level, marked by its level and handed to the logger service (ILogger).

#include <cstdint>
#include <list>
#include <utility>

#include "text/Format.h"
#include "text/String.h"

namespace Vistrel::Log {

enum class Level : std::int32_t {
    Trace = 0,
    Debug = 1,
    Information = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
};

class LogLine {
public:
    explicit LogLine(Level level) { m_line.level = level; }

    // format is anything a String is made from; the formatted text, when not empty, is the
    // line's first part. Formatting happens here, before any level test.
    template <class Text, class... Args>
    LogLine(Level level, Text const& format, Args&&... args)
    {
        m_line.level = level;
        String text = Format(String(format), std::forward<Args>(args)...);
        if (!text.empty()) {
            m_line.parts.push_back(std::move(text));
        }
    }

    LogLine(LogLine const&) = delete;
    LogLine& operator=(LogLine const&) = delete;

    // Writes the line; never passes an exception on.
    ~LogLine()
    {
        try {
            flush();
        } catch (...) {
        }
    }

    // Appends String(value) as one more part, also when it is empty.
    template <class T>
    LogLine& operator<<(T const& value)
    {
        m_line.parts.push_back(String(value));
        return *this;
    }

    // Formats the text (no arguments) and, when not empty, makes it the first part.
    LogLine& prepend(String const& text);

    // Writes the line as the environment and the logger allow, then empties it. Exported by
    // the link library; exceptions pass to the caller.
    void flush();

    Level level() const noexcept { return m_line.level; }
    std::list<String> const& parts() const noexcept { return m_line.parts; }

private:
    struct {
        Level level = Level::Information;
        std::list<String> parts;
    } m_line;
};

template <class... Args>
LogLine Debug(Args&&... args)
{
    return LogLine(Level::Debug, std::forward<Args>(args)...);
}

template <class... Args>
LogLine Information(Args&&... args)
{
    return LogLine(Level::Information, std::forward<Args>(args)...);
}

template <class... Args>
LogLine Warning(Args&&... args)
{
    return LogLine(Level::Warning, std::forward<Args>(args)...);
}

template <class... Args>
LogLine Error(Args&&... args)
{
    return LogLine(Level::Error, std::forward<Args>(args)...);
}

} // namespace Vistrel::Log
