#pragma once

// Test images made by the tests themselves: small RGBA patterns, written as PNG, JPEG, BMP or
// DDS files into the test's folder.

#include "textures/DdsFile.h"
#include "textures/ImageLoader.h"

#include "TestEnvironment.h"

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

// Copies a file into the fuzz target's seed corpus (build/fuzz-corpus/<target>).
inline void addFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = vistrel::testing::fuzzCorpusDir(target);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vistrel::renderer::TextureUtils::testing
