/*
 * Holds a picture's pixels row by row and moves them to and from PNG through libpng's simplified
 * interface. Reading from a file and from memory differ only in where the bytes come from: both
 * parse the header, then hand the `png_image` to one helper that checks it, bounds its size and
 * copies the pixels. Failures come back as an empty picture or `false`, with the reason in
 * `error`, which success leaves untouched.
 */
#include "Picture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include <png.h>

namespace vistrel::mainjob {

namespace {

// Larger pictures than any screen are refused before their pixels are allocated.
constexpr png_uint_32 MaxSide = 16384;

Picture finishRead(png_image& image, std::string& error, std::string const& what)
{
    // The callers ignore the result of the begin call; its failure is kept in `image` and caught
    // here, before the size is used.
    if (PNG_IMAGE_FAILED(image)) {
        error = what + ": not a readable PNG (" + image.message + ")";
        png_image_free(&image);
        return {};
    }
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        error = what + ": a PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height)
                + " pixels is not a picture of a window";
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // No background is passed, so libpng blends transparent pixels onto what the buffer holds:
    // zeros, hence black. A stride of 0 means rows without padding, which the index below relies
    // on: in a picture 100 wide, pixel (2, 1) starts at byte 306.
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        error = what + ": the PNG's pixels cannot be read (" + image.message + ")";
        png_image_free(&image);
        return {};
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            std::size_t const at = (static_cast<std::size_t>(y) * picture.width() + x) * 3;
            picture.set(x, y, Rgb{bytes[at], bytes[at + 1], bytes[at + 2]});
        }
    }
    return picture;
}

} // namespace

Picture::Picture(int width, int height, Rgb fill)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * height, fill)
{
}

Picture Picture::crop(int x, int y, int width, int height) const
{
    // Clipping can shrink the result: `crop(-2, 0, 5, 3)` of a 10x10 picture gives columns 0 to 2,
    // so 3x3.
    int const left = std::max(x, 0);
    int const top = std::max(y, 0);
    int const right = std::min(x + width, m_width);
    int const bottom = std::min(y + height, m_height);
    if (right <= left || bottom <= top) {
        return Picture();
    }
    Picture part(right - left, bottom - top);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            part.set(column - left, row - top, at(column, row));
        }
    }
    return part;
}

bool Picture::parseArea(std::string const& text, int& x, int& y, int& width, int& height)
{
    char separator[3] = {};
    int used = 0;
    // `%1[+]` makes each plus a counted field, so a full match is 6 (`%n` adds nothing).
    // "800x600+10+20" gives 6 with `used` 13, its whole length; trailing text fails that
    // comparison. The outputs may be overwritten even when the result is false.
    int const read = std::sscanf(text.c_str(), "%dx%d%1[+]%d%1[+]%d%n", &width, &height, &separator[0], &x,
                                 &separator[1], &y, &used);
    return read == 6 && used == static_cast<int>(text.size()) && width > 0 && height > 0 && x >= 0 && y >= 0;
}

Picture Picture::readPng(std::filesystem::path const& file, std::string& error)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        error = file.string() + ": cannot be opened";
        return {};
    }
    std::vector<std::uint8_t> const bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    return finishRead(image, error, file.string());
}

Picture Picture::decodePng(std::span<std::uint8_t const> bytes, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    return finishRead(image, error, "picture");
}

bool Picture::writePng(std::filesystem::path const& file, std::string& error) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_pixels.size() * 3);
    // Channels are copied one by one, so the bytes don't depend on the layout of `Rgb`.
    for (Rgb const& p : m_pixels) {
        bytes.insert(bytes.end(), {p.r, p.g, p.b});
    }
    if (png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), 0, nullptr) == 0) {
        error = file.string() + ": cannot be written (" + image.message + ")";
        return false;
    }
    return true;
}

} // namespace vistrel::mainjob
