#pragma once

// Appender that writes each record as one formatted line into a size-limited rolling file
// through spdlog. Lines are flushed as they are written, so a crash loses none.

#include "foundation/Log.h"

#include <cstddef>
#include <filesystem>
#include <memory>

namespace spdlog {
class logger;
}

namespace Log {

class RollingFileAppender : public plog::IAppender {
public:
    // Opens (creating its folder) or continues the file; throws std::runtime_error when it
    // cannot be opened.
    RollingFileAppender(const std::filesystem::path& file, std::size_t maxBytes, std::size_t maxFiles);
    ~RollingFileAppender() override;

    void write(const plog::Record& record) override;
    void flush() noexcept;

private:
    std::shared_ptr<spdlog::logger> m_logger;
};

} // namespace Log
