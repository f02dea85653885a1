#pragma once

// An 8-bit RGB picture in memory, rows from the top. Read from and written to PNG files (any PNG
// colour type is converted to RGB on reading); a file that is not a readable PNG gives an empty
// picture and a message naming the file and what is wrong, never a crash.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vistrel::mainjob {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(Rgb const&) const = default;
};

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill = {});

    static Picture readPng(std::filesystem::path const& file, std::string& error);
    static Picture decodePng(std::span<std::uint8_t const> bytes, std::string& error);
    bool writePng(std::filesystem::path const& file, std::string& error) const;

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    bool empty() const noexcept { return m_pixels.empty(); }
    // The part of width x height at (x, y), clipped to the picture; empty when nothing is left.
    Picture crop(int x, int y, int width, int height) const;
    // "WxH+X+Y" (as X11 writes a geometry) as x, y, width and height; false for other text.
    static bool parseArea(std::string const& text, int& x, int& y, int& width, int& height);

    bool inside(int x, int y) const noexcept { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    Rgb at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    void set(int x, int y, Rgb colour) { m_pixels[static_cast<std::size_t>(y) * m_width + x] = colour; }
    std::vector<Rgb> const& pixels() const noexcept { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_pixels;
};

} // namespace vistrel::mainjob
