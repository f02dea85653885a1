#pragma once

// The content size and position of the render window, kept between runs in
// "windowPlacement.txt" in the writable data folder as four integers: width height x y. A
// missing or unreadable file, or values outside sane bounds, give the defaults.

#include <filesystem>

#include <glm/vec2.hpp>

class FilesystemBase;

struct WindowPlacement {
    static constexpr const char* FILE_NAME = "windowPlacement.txt";
    static constexpr glm::ivec2 DEFAULT_SIZE{1280, 720};
    static constexpr glm::ivec2 DEFAULT_POSITION{0, 0};

    glm::ivec2 size = DEFAULT_SIZE;
    glm::ivec2 position = DEFAULT_POSITION;

    static WindowPlacement Load(const FilesystemBase& filesystem);
    // Logs and answers false when the file cannot be written.
    bool save(const FilesystemBase& filesystem) const;

    static WindowPlacement LoadFromFile(const std::filesystem::path& file);
    bool saveToFile(const std::filesystem::path& file) const;
    static std::filesystem::path FilePath(const FilesystemBase& filesystem);
};
