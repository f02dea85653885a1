#pragma once

// Test aid: collects the lines the renderer log admits while it lives, with the log opened
// at verbose severity; afterwards restores the earlier severity, or removes the log again when
// there was none.

#include "foundation/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation_test {

class LogCapture {
public:
    struct Line {
        plog::Severity severity;
        std::string message;
    };

    explicit LogCapture(plog::Severity maxSeverity = plog::verbose)
        : m_appender(std::make_shared<Appender>())
    {
        m_createdLogger = plog::get() == nullptr;
        plog::Logger& logger = plog::init(maxSeverity);
        m_previousSeverity = logger.getMaxSeverity();
        logger.setMaxSeverity(maxSeverity);
        logger.addAppender(m_appender);
    }
    ~LogCapture()
    {
        if (m_createdLogger) {
            plog::shutdown();
        } else if (plog::Logger* logger = plog::get()) {
            logger->removeAppender(m_appender.get());
            logger->setMaxSeverity(m_previousSeverity);
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_appender->mutex);
        return m_appender->lines;
    }
    // True when some admitted message contains `text`.
    bool contains(const std::string& text) const
    {
        const std::vector<Line> all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const Line& line) { return line.message.find(text) != std::string::npos; });
    }

private:
    struct Appender : plog::IAppender {
        std::mutex mutex;
        std::vector<Line> lines;
        void write(const plog::Record& record) override
        {
            std::lock_guard lock(mutex);
            lines.push_back({record.getSeverity(), record.getMessage()});
        }
    };

    std::shared_ptr<Appender> m_appender;
    plog::Severity m_previousSeverity = plog::none;
    bool m_createdLogger = false;
};

} // namespace foundation_test
