#include "foundation/log/RollingFileAppender.h"

#include "foundation/log/Logging.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <stdexcept>

namespace Log {

namespace detail {

spdlog::level::level_enum spdlogLevel(plog::Severity severity) noexcept
{
    switch (severity) {
    case plog::fatal:
        return spdlog::level::critical;
    case plog::error:
        return spdlog::level::err;
    case plog::warning:
        return spdlog::level::warn;
    case plog::info:
        return spdlog::level::info;
    case plog::debug:
        return spdlog::level::debug;
    default:
        return spdlog::level::trace;
    }
}

} // namespace detail

RollingFileAppender::RollingFileAppender(const std::filesystem::path& file, std::size_t maxBytes, std::size_t maxFiles)
{
    try {
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path());
        }
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes, maxFiles);
        // Lines arrive formatted; spdlog only stores and rolls them.
        sink->set_pattern("%v");
        m_logger = std::make_shared<spdlog::logger>("vistrel-renderer", std::move(sink));
        m_logger->set_level(spdlog::level::trace);
        m_logger->flush_on(spdlog::level::trace);
    } catch (const std::exception& exception) {
        throw std::runtime_error("Could not open the log file " + file.string() + ": " + exception.what());
    }
}

RollingFileAppender::~RollingFileAppender() = default;

void RollingFileAppender::write(const plog::Record& record)
{
    m_logger->log(detail::spdlogLevel(record.getSeverity()), "{}", FormatLine(record));
}

void RollingFileAppender::flush() noexcept
{
    try {
        m_logger->flush();
    } catch (...) {
    }
}

} // namespace Log
