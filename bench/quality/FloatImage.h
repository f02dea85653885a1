#pragma once

// An RGB picture of floats, rows from the top: linear radiance read from and written to OpenEXR,
// or 8-bit colours read from and written to PNG (0 to 1 per channel), through FreeImage.

#include <glm/vec3.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::bench::quality {

// The luminance of a linear colour (Rec. 709 primaries).
inline double luminance(const glm::vec3& c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

class FloatImage {
public:
    FloatImage() = default;
    FloatImage(int width, int height);

    // Empty, with `error` set, when the file cannot be read.
    static FloatImage read(const std::filesystem::path& file, std::string& error);
    // Channels clamped to 0 .. 1 and stored as bytes.
    bool writePng(const std::filesystem::path& file) const;
    bool writeExr(const std::filesystem::path& file) const;

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    bool empty() const noexcept { return m_pixels.empty(); }
    glm::vec3& at(int x, int y) { return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
    const glm::vec3& at(int x, int y) const { return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<glm::vec3> m_pixels;
};

} // namespace vistrel::bench::quality
