#pragma once

// A fuzz target's private folder for the files it writes its inputs into: one per process under
// the system's temporary folder, made on first use and removed when the process ends, so that
// replays and fuzzing runs leave nothing behind.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vistrel::testing {

class FuzzScratchFolder {
public:
    explicit FuzzScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~FuzzScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace vistrel::testing
