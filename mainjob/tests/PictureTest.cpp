// Pictures read from and written to PNG files: a round trip keeps every pixel in its colour
// order, and a file that is no readable PNG gives an empty picture and a message, never a crash.

#include "Picture.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vistrel::mainjob {
namespace {

std::vector<std::uint8_t> bytesOf(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::filesystem::path roundTripFile()
{
    return vistrel::testing::runRoot() / "round-trip.png";
}

Picture colourful()
{
    Picture picture(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            picture.set(x, y, Rgb{std::uint8_t(50 * x), std::uint8_t(100 * y), std::uint8_t(7 + x + y)});
        }
    }
    return picture;
}

TEST(Picture, ARoundTripKeepsEveryPixel)
{
    Picture const picture = colourful();
    std::string error;
    ASSERT_TRUE(picture.writePng(roundTripFile(), error)) << error;
    Picture const read = Picture::readPng(roundTripFile(), error);
    ASSERT_EQ(read.width(), 5);
    ASSERT_EQ(read.height(), 3);
    EXPECT_EQ(read.pixels(), picture.pixels());
    EXPECT_EQ(read.at(4, 0), (Rgb{200, 0, 11})) << "red first";
}

struct Damage {
    char const* name;
    std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t>);
    char const* message;
};

std::vector<Damage> damages()
{
    return {
        {"Empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }, "picture: not a readable PNG"},
        {"NotAPng", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(64, 'x'); },
         "picture: not a readable PNG"},
        {"CutShort",
         [](std::vector<std::uint8_t> b) {
             b.resize(b.size() / 2);
             return b;
         },
         "picture: "},
        {"HugeSize",
         [](std::vector<std::uint8_t> b) {
             b[16] = 0x7f; // the width's highest byte
             return b;
         },
         "picture: "},
    };
}

TEST(Picture, DamagedFilesGiveNoPictureAndAMessage)
{
    std::string error;
    ASSERT_TRUE(colourful().writePng(roundTripFile(), error)) << error;
    std::vector<std::uint8_t> const good = bytesOf(roundTripFile());
    for (Damage const& damage : damages()) {
        std::vector<std::uint8_t> const bytes = damage.make(good);
        error.clear();
        Picture const picture = Picture::decodePng(bytes, error);
        EXPECT_TRUE(picture.empty()) << damage.name;
        EXPECT_EQ(error.rfind(damage.message, 0), 0u) << damage.name << ": " << error;
    }
    error.clear();
    EXPECT_TRUE(Picture::readPng(vistrel::testing::runRoot() / "no-such.png", error).empty());
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// The render view's place in a picture of the whole main window, as the job writes it.
TEST(Picture, AnAreaIsReadAsX11WritesItAndCutOutClipped)
{
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(Picture::parseArea("800x560+0+40", x, y, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 560);
    for (char const* bad : {"", "800x560", "800x560+0+40 ", "0x560+0+0", "800x560-1+0", "axb+1+2"}) {
        EXPECT_FALSE(Picture::parseArea(bad, x, y, width, height)) << bad;
    }
    Picture picture(4, 3, {1, 2, 3});
    picture.set(2, 1, {9, 9, 9});
    Picture const part = picture.crop(2, 1, 5, 5);
    ASSERT_EQ(part.width(), 2);
    ASSERT_EQ(part.height(), 2);
    EXPECT_EQ(part.at(0, 0), (Rgb{9, 9, 9}));
    EXPECT_TRUE(picture.crop(4, 0, 2, 2).empty());
}

TEST(Picture, DISABLED_FuzzSeeds)
{
    std::string error;
    ASSERT_TRUE(colourful().writePng(roundTripFile(), error)) << error;
    std::vector<std::uint8_t> const good = bytesOf(roundTripFile());
    auto const dir = vistrel::testing::fuzzCorpusDir("picture_png_fuzz");
    std::ofstream(dir / "good", std::ios::binary).write(reinterpret_cast<char const*>(good.data()), good.size());
    for (Damage const& damage : damages()) {
        std::vector<std::uint8_t> const bytes = damage.make(good);
        std::ofstream(dir / damage.name, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

} // namespace
} // namespace vistrel::mainjob
