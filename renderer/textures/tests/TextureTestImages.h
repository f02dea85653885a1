#pragma once

// Test images made by the tests themselves: small RGBA patterns, written as PNG, JPEG, BMP or
// DDS files into the test's folder.

#include "textures/DdsFile.h"
#include "textures/ImageLoader.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vistrel::renderer::TextureUtils::testing {

// Texel (x, y) of a w x h RGBA pattern: distinct red and green per position, blue fixed, alpha
// given.
inline std::vector<uint8_t> rgbaPattern(glm::uvec2 size, uint8_t blue = 40, uint8_t alpha = 255)
{
    std::vector<uint8_t> bytes;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(x * 255 / std::max(1u, size.x - 1)),
                                       static_cast<uint8_t>(y * 255 / std::max(1u, size.y - 1)), blue, alpha});
        }
    }
    return bytes;
}

inline std::vector<uint8_t> solidRgba(glm::uvec2 size, std::array<uint8_t, 4> color)
{
    std::vector<uint8_t> bytes;
    for (unsigned i = 0; i < size.x * size.y; ++i) {
        bytes.insert(bytes.end(), color.begin(), color.end());
    }
    return bytes;
}

// One folder per test process: ctest runs the cases of one test program side by side, and cases
// that write an image under the same name must not read each other's half-written files.
inline std::filesystem::path testFolder()
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "images" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes RGBA texels (row 0 = scan line 0) as an image file of the extension's format.
inline std::filesystem::path writeImage(const std::string& name, const std::vector<uint8_t>& rgba, glm::uvec2 size,
                                        PixelFormat format = PixelFormat::PF_RGBA)
{
    ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(rgba, size, PixelFormat::PF_RGBA));
    if (format != PixelFormat::PF_RGBA) {
        EXPECT_TRUE(image.convertToPixelFormat(format));
    }
    const std::filesystem::path path = testFolder() / name;
    EXPECT_TRUE(image.saveImage(path)) << image.getAndFlushErrorMessages();
    return path;
}

inline std::filesystem::path writeBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path path = testFolder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), {});
}

// A JPEG file's bytes with the size its frame header declares replaced: the picture data stays
// that of the small source, so the file declares far more than it holds.
inline std::vector<uint8_t> jpegDeclaring(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    for (size_t at = 2; at + 9 < jpeg.size() && jpeg[at] == 0xFF;) {
        const uint8_t marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = uint8_t(height >> 8), jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8), jpeg[at + 8] = uint8_t(width);
            return jpeg;
        }
        at += 2 + ((size_t(jpeg[at + 2]) << 8) | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

// A JPEG's or PNG's bytes with its pixel data replaced by `size` zero bytes: the first scan's
// entropy-coded data of a JPEG, the first IDAT chunk's data of a PNG (its check sum is left as
// it was: a header-only load does not look at it).
inline std::vector<uint8_t> withPixelData(std::vector<uint8_t> bytes, size_t size)
{
    const std::vector<uint8_t> zeros(size, 0);
    if (bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P') {
        for (size_t at = 8; at + 12 <= bytes.size();) {
            const size_t length = (size_t(bytes[at]) << 24) | (size_t(bytes[at + 1]) << 16)
                                  | (size_t(bytes[at + 2]) << 8) | bytes[at + 3];
            if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IDAT")) {
                bytes.erase(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
                bytes.insert(bytes.begin() + at + 8, zeros.begin(), zeros.end());
                for (int i = 0; i < 4; ++i) {
                    bytes[at + i] = uint8_t(size >> (24 - 8 * i));
                }
                return bytes;
            }
            at += 12 + length;
        }
        ADD_FAILURE() << "no IDAT chunk in the PNG";
        return bytes;
    }
    for (size_t at = 2; at + 4 < bytes.size() && bytes[at] == 0xFF;) {
        const size_t end = at + 2 + ((size_t(bytes[at + 2]) << 8) | bytes[at + 3]);
        if (bytes[at + 1] == 0xDA) {
            size_t scanEnd = end;
            while (scanEnd + 1 < bytes.size() && !(bytes[scanEnd] == 0xFF && bytes[scanEnd + 1] != 0)) {
                ++scanEnd;
            }
            bytes.erase(bytes.begin() + end, bytes.begin() + scanEnd);
            bytes.insert(bytes.begin() + end, zeros.begin(), zeros.end());
            return bytes;
        }
        at = end;
    }
    ADD_FAILURE() << "no scan in the JPEG";
    return bytes;
}

// A JPEG's bytes with a comment segment of `size` bytes after its start of image.
inline std::vector<uint8_t> withJpegComment(std::vector<uint8_t> bytes, size_t size)
{
    for (size_t left = size; left > 0;) {
        const size_t part = std::min<size_t>(left, 65533);
        std::vector<uint8_t> segment = {0xFF, 0xFE, uint8_t((part + 2) >> 8), uint8_t(part + 2)};
        segment.resize(4 + part, 'c');
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
        left -= part;
    }
    return bytes;
}

// Copies a file into the fuzz target's seed corpus (build/fuzz-corpus/<target>).
inline void addFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = vistrel::testing::fuzzCorpusDir(target);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vistrel::renderer::TextureUtils::testing
