#pragma once

// One log or crash file that a feedback report can carry, with its kind, size and time as they
// were when the record was made, and what the report does with a chosen file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Vistrel::Feedback {

enum class LogFileCategory : std::int32_t { RendererLog = 0, RendererCrash = 1, QtLog = 2, SystemCrash = 3 };

enum class LogFileAction : std::int32_t { Skip = 0, AddPlain = 1, AddZipped = 2 };

struct LogFileData {
    // Reads the size and the time of the file; a file that cannot be read throws the
    // filesystem error.
    LogFileData(std::string application, std::string description, LogFileCategory category,
                std::filesystem::path const& path);

    std::string application;
    std::string description;
    LogFileCategory category;
    std::string path;
    std::uint64_t fileSize = 0;
    std::filesystem::file_time_type lastWriteTime;

    bool operator==(LogFileData const&) const = default;
};

} // namespace Vistrel::Feedback

template <>
struct std::hash<Vistrel::Feedback::LogFileData> {
    std::size_t operator()(Vistrel::Feedback::LogFileData const& data) const noexcept
    {
        std::size_t const application = std::hash<std::string>()(data.application);
        std::size_t const path = std::hash<std::string>()(data.path);
        std::size_t const category = static_cast<std::size_t>(data.category);
        return ((application ^ (path << 1)) >> 1) ^ ((category + 1) << 1);
    }
};
