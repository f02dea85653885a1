#pragma once

// One source of a bundle's files: files relative to a root folder, each copied to the same
// relative path in the bundle, and single entries with their own source, destination and copy
// operation (a plain copy, or an image scaled while it is copied).

#include <cstdint>
#include <filesystem>
#include <variant>
#include <vector>

namespace vistrel::renderer::standalone {

enum class FileCopyOperation : std::uint32_t {
    Copy = 0,
    Scale = 1,
};

struct MaxSizeConstraint {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TargetSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

using FileCopyParam = std::variant<std::monostate, MaxSizeConstraint, TargetSize>;

struct FileEntry {
    std::filesystem::path source;
    std::filesystem::path destination;
    FileCopyOperation operation = FileCopyOperation::Copy;
    FileCopyParam parameter;
};

struct FileTree {
    std::filesystem::path rootDirectory;
    std::vector<std::filesystem::path> relativeFiles;
    std::vector<FileEntry> entries;
};

} // namespace vistrel::renderer::standalone
