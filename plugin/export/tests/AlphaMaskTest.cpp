// Whether an image file carries alpha, read from its header: whole, damaged and foreign files;
// TGA and TIFF pictures decoded, whose alpha must mask something. The cases also write the seed
// corpora of the header check's and the decoded check's fuzz targets.
#include "textures/AlphaMaskExtractor.h"

#include "AlphaPictures.h"

#include <FreeImage.h>
#include <TestEnvironment.h>
#include <UnreadableFiles.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Vistrel::Materials::Textures::AlphaMaskExtractor;

namespace Vistrel::AlphaMaskTest {

std::vector<std::uint8_t> chunk(const char* type, std::vector<std::uint8_t> body)
{
    const auto n = static_cast<std::uint32_t>(body.size());
    std::vector<std::uint8_t> bytes{std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                    std::uint8_t(n)};
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), 4, 0);
    return bytes;
}

std::vector<std::uint8_t> png(std::uint8_t colourType, bool transparency)
{
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto header = chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, colourType, 0, 0, 0});
    bytes.insert(bytes.end(), header.begin(), header.end());
    if (transparency) {
        const auto trns = chunk("tRNS", {0, 0});
        bytes.insert(bytes.end(), trns.begin(), trns.end());
    }
    const auto data = chunk("IDAT", {1, 2, 3});
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool alpha;
};

std::vector<Case> cases()
{
    auto longLength = png(6, false);
    longLength[8] = 0x7f;
    auto cut = png(6, false);
    cut.resize(20);
    return {
        {"rgba", png(6, false), true},
        {"grey_alpha", png(4, false), true},
        {"rgb", png(2, false), false},
        {"rgb_trns", png(2, true), true},
        {"huge_length", longLength, false},
        {"cut_header", cut, false},
        {"jpeg", {0xff, 0xd8, 0xff, 0xe0}, false},
        {"empty", {}, false},
    };
}

struct DecodedCase {
    const char* name;
    const char* extension;
    std::vector<std::uint8_t> bytes;
    bool alpha;
};

std::vector<DecodedCase> decodedCases()
{
    // Cut inside its header of 18 bytes.
    auto cut = AlphaPictures::picture(FIF_TARGA, 32, 255, 0);
    cut.resize(12);
    // A header that asks for 65535 x 65535 pixels over a few bytes, and one whose colour map the
    // decoder would size from garbage: refused before decoding.
    auto huge = AlphaPictures::picture(FIF_TARGA, 32, 255, 0);
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    const std::vector<std::uint8_t> garbageMap = {'P', 0,   10, 0, 7, 0,  0xc8, 'E', 0, 'M', 'M',
                                                  'M', 'M', 0,  0, 0, 32, 0,    1,   2, 3,   4};
    return {
        {"tga_cut_out", ".tga", AlphaPictures::picture(FIF_TARGA, 32, 255, 0), true},
        {"tga_half_clear", ".TGA", AlphaPictures::picture(FIF_TARGA, 32, 128, 128), true},
        {"tga_opaque", ".tga", AlphaPictures::picture(FIF_TARGA, 32, 255, 255), false},
        {"tga_clear", ".tga", AlphaPictures::picture(FIF_TARGA, 32, 0, 0), false},
        {"tga_without_alpha", ".tga", AlphaPictures::picture(FIF_TARGA, 24, 0, 0), false},
        {"tiff_cut_out", ".tiff", AlphaPictures::picture(FIF_TIFF, 32, 0, 255), true},
        {"tif_opaque", ".tif", AlphaPictures::picture(FIF_TIFF, 32, 255, 255), false},
        {"tga_cut_in_its_header", ".tga", cut, false},
        {"tga_of_text", ".tga", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, false},
        {"tga_of_a_huge_size", ".tga", huge, false},
        {"tga_with_a_garbage_colour_map", ".tga", garbageMap, false},
        {"bmp_cut_out", ".bmp", AlphaPictures::picture(FIF_BMP, 32, 255, 0), false},
    };
}

} // namespace Vistrel::AlphaMaskTest

using namespace Vistrel::AlphaMaskTest;

// Pictures that the host keeps as TGA or TIFF files mask by their alpha when it masks anything;
// other kinds of file are not decoded.
TEST(AlphaMask, TgaAndTiffPicturesMaskWhereTheirAlphaDoes)
{
    const auto folder = vistrel::testing::binaryDir() / "alpha-mask-pictures";
    std::filesystem::create_directories(folder);
    AlphaMaskExtractor extractor;
    for (const DecodedCase& c : decodedCases()) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        const auto path = folder / (std::string(c.name) + c.extension);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(c.alpha, extractor.HasAlphaChannel(path.string())) << c.name;
    }
    EXPECT_FALSE(extractor.HasAlphaChannel((folder / "missing.tga").string()));
    // A PNG answers from its header, whatever its name.
    const auto named = folder / "png_named.tga";
    const auto rgba = png(6, false);
    std::ofstream(named, std::ios::binary)
        .write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    EXPECT_TRUE(extractor.HasAlphaChannel(named.string()));
}

TEST(AlphaMask, TheHeaderTellsAlphaAndDamagedOrForeignFilesHaveNone)
{
    for (const Case& c : cases()) {
        EXPECT_EQ(c.alpha, AlphaMaskExtractor::PngHasAlpha(c.bytes.data(), c.bytes.size())) << c.name;
    }
    AlphaMaskExtractor extractor;
    EXPECT_FALSE(extractor.HasAlphaChannel("/no/such/file.png"));
    EXPECT_TRUE(extractor.CanHaveAlphaMask("/a/leaf.PNG"));
    EXPECT_FALSE(extractor.CanHaveAlphaMask("/a/photo.jpg"));
}

// A picture that is no regular file within the decoder's bound (a FIFO would wait for a writer
// for ever, /dev/zero never end) has no alpha, answered at once.
TEST(AlphaMask, WhatIsNoRegularFileWithinTheBoundHasNoAlphaAtOnce)
{
    const auto folder = vistrel::testing::binaryDir() / "alpha-mask-hostile";
    std::filesystem::remove_all(folder);
    AlphaMaskExtractor extractor;
    for (const auto& file : vistrel::testing::makeUnreadableFiles(folder, "picture", std::size_t{256} << 20)) {
        SCOPED_TRACE(file.kind);
        const auto named = folder / (file.kind + ".tga");
        std::filesystem::create_symlink(file.path, named);
        EXPECT_FALSE(extractor.HasAlphaChannel(named.string()));
    }
}

TEST(AlphaMask, DISABLED_DecodedFuzzSeeds)
{
    const auto dir = vistrel::testing::fuzzCorpusDir("decoded_alpha_fuzz");
    for (const DecodedCase& c : decodedCases()) {
        std::ofstream(dir / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
}

TEST(AlphaMask, DISABLED_FuzzSeeds)
{
    const auto dir = vistrel::testing::fuzzCorpusDir("png_alpha_fuzz");
    for (const Case& c : cases()) {
        std::ofstream(dir / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
}
