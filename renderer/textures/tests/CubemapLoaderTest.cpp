// Sky box images into cube faces: layout classification, which picture block each face of a
// vertical and a horizontal cross takes, long-lat sampling with the sky up, high and low dynamic
// range sources, the brightness statistics, and refused files (those that declare more pixels than
// a sky box may have refused before anything is decoded).

#include "TextureTestImages.h"
#include "foundation/tests/LogCapture.h"

#include "textures/cubemaps/CubemapLoader.h"
#include "textures/cubemaps/SkyboxValidator.h"

#include <FreeImage.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace vistrel::renderer {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;

// The light an 8-bit channel value becomes in a low-dynamic-range sky box.
float expanded(uint8_t value)
{
    const float intensity = 0.7f * std::pow(value / 255.0f, 2.2f);
    return intensity / (1.0f - intensity);
}

// A cross image whose block (band, column) from the picture's top-left holds red = 20 + 10 *
// (4 * band + column); every other pixel is black. Rows are written top first.
std::filesystem::path crossImage(const std::string& name, unsigned columns, unsigned bands, unsigned side)
{
    const glm::uvec2 size(columns * side, bands * side);
    std::vector<uint8_t> rgba(size_t(size.x) * size.y * 4, 0);
    for (unsigned row = 0; row < size.y; ++row) {
        for (unsigned column = 0; column < size.x; ++column) {
            uint8_t* p = &rgba[((size.y - 1 - row) * size_t(size.x) + column) * 4];
            p[0] = static_cast<uint8_t>(20 + 10 * (4 * (row / side) + column / side));
            p[3] = 255;
        }
    }
    return writeImage(name, rgba, size, PixelFormat::PF_RGB);
}

TEST(CubemapLoader, LayoutsAreClassifiedBySize)
{
    const struct {
        glm::uvec2 size;
        CubemapType type;
        unsigned face;
    } cases[] = {{{1000, 500}, CubemapType::LongLat, 500},           {{1000, 600}, CubemapType::Invalid, 0},
                 {{3072, 4096}, CubemapType::VerticalCross, 1024},   {{3076, 4096}, CubemapType::VerticalCross, 1024},
                 {{4096, 3072}, CubemapType::HorizontalCross, 1024}, {{0, 0}, CubemapType::Invalid, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CubemapLoader::GetCubemapType(c.size), c.type) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(CubemapLoader::GetVerticalFaceResolution(c.type, c.size), c.face);
    }
}

struct CrossCase {
    const char* name;
    unsigned columns, bands;
    // The picture block (band, column) of faces +X, -X, +Y, -Y, +Z, -Z.
    std::array<glm::uvec2, 6> blocks;
};

class CubemapCross : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CubemapCross, EveryFaceTakesItsBlockOfThePicture)
{
    const CrossCase& c = GetParam();
    const auto path = crossImage(c.name, c.columns, c.bands, 4);
    CubemapLoader loader;
    ASSERT_TRUE(loader.loadFromFile(path, 4096, nullptr));
    EXPECT_FALSE(loader.getIsHdr());
    ASSERT_EQ(loader.getResolution(), 4u);
    ASSERT_EQ(loader.getDataSize(), 6u * 16 * 12);
    for (unsigned face = 0; face < 6; ++face) {
        const uint8_t red = static_cast<uint8_t>(20 + 10 * (4 * c.blocks[face].x + c.blocks[face].y));
        for (unsigned texel = 0; texel < 16; ++texel) {
            EXPECT_NEAR(loader.getData()[face * 16 + texel].r, expanded(red), 1e-4f) << "face " << face;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CubemapCross,
    ::testing::Values(CrossCase{"vcross.png", 3, 4, {{{1, 0}, {1, 2}, {0, 1}, {2, 1}, {1, 1}, {3, 1}}}},
                      CrossCase{"hcross.png", 4, 3, {{{1, 1}, {1, 3}, {0, 1}, {2, 1}, {1, 2}, {1, 0}}}}),
    [](const auto& info) { return std::string(info.param.name).substr(0, 6); });

TEST(CubemapLoader, CrossFacesKeepTheirOrientation)
{
    // +Y of a horizontal cross is transposed: a gradient along the picture's columns changes
    // from row to row of the face and stays constant along each row.
    const unsigned s = 4;
    std::vector<uint8_t> rgba(size_t(16) * 12 * 4, 0);
    for (unsigned row = 0; row < 3 * s; ++row) {
        for (unsigned column = 0; column < 4 * s; ++column) {
            uint8_t* p = &rgba[((3 * s - 1 - row) * size_t(4 * s) + column) * 4];
            p[0] = static_cast<uint8_t>(row < s && column >= s && column < 2 * s ? 40 * (column - s + 1) : 0);
            p[3] = 255;
        }
    }
    CubemapLoader loader;
    ASSERT_TRUE(
        loader.loadFromFile(writeImage("hcross-gradient.png", rgba, {16, 12}, PixelFormat::PF_RGB), 4096, nullptr));
    for (unsigned y = 0; y < s; ++y) {
        for (unsigned x = 0; x < s; ++x) {
            EXPECT_NEAR(loader.getData()[(2 * s + y) * s + x].r, expanded(static_cast<uint8_t>(40 * (y + 1))), 1e-4f);
        }
    }
}

TEST(CubemapLoader, LongLatPutsThePicturesTopUpAndFindsTheSun)
{
    // A dark ground, a grey sky and one bright spot at the picture's centre column (+X), high up.
    const glm::uvec2 size(64, 32);
    std::vector<uint8_t> rgba(size_t(size.x) * size.y * 4, 255);
    for (unsigned line = 0; line < size.y; ++line) {
        for (unsigned x = 0; x < size.x; ++x) {
            uint8_t* p = &rgba[(line * size_t(size.x) + x) * 4];
            const uint8_t value = line >= size.y / 2 ? 150 : 10;
            p[0] = p[1] = p[2] = value;
        }
    }
    for (unsigned line = 22; line < 26; ++line) {
        for (unsigned x = 30; x < 34; ++x) {
            std::fill_n(&rgba[(line * size_t(size.x) + x) * 4], 3, 255);
        }
    }
    CubemapLoader loader;
    ASSERT_TRUE(loader.loadFromFile(writeImage("longlat.png", rgba, size, PixelFormat::PF_RGB), 4096, nullptr));
    ASSERT_EQ(loader.getResolution(), 32u);
    const auto faceMean = [&](unsigned face) {
        float sum = 0;
        for (size_t i = 0; i < 32 * 32; ++i) {
            sum += loader.getData()[face * 32 * 32 + i].g;
        }
        return sum / (32 * 32);
    };
    EXPECT_GT(faceMean(2), expanded(140)) << "+Y is sky";
    for (const size_t texel : {size_t(0), size_t(16 * 32 + 16), size_t(32 * 32 - 1)}) {
        EXPECT_NEAR(loader.getData()[2 * 32 * 32 + texel].g, expanded(150), 1e-3f) << "the zenith is sky, " << texel;
    }
    EXPECT_LT(faceMean(3), expanded(20)) << "-Y is ground";
    const glm::vec3 sun = loader.getBrightestSpot();
    EXPECT_GT(sun.x, 0.5f);
    EXPECT_GT(sun.y, 0.2f);
    EXPECT_NEAR(glm::length(sun), 1.0f, 1e-4f);
    EXPECT_GT(loader.getAvgBrightness(), 0.0f);
}

TEST(CubemapLoader, FloatSkiesKeepTheirLightAndBlackSkiesFindNoSun)
{
    ImageLoader hdr;
    ASSERT_TRUE(hdr.loadFromRawData(solidRgba({16, 8}, {255, 255, 255, 255}), {16, 8}, PixelFormat::PF_RGBA));
    ASSERT_TRUE(hdr.convertToPixelFormat(PixelFormat::PF_RGBF));
    FIBITMAP* bitmap = hdr.getBitmap();
    for (unsigned y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<float*>(FreeImage_GetScanLine(bitmap, static_cast<int>(y)));
        std::fill_n(line, 16 * 3, 5.0f);
    }
    const auto path = testFolder() / "sky.hdr";
    ASSERT_TRUE(hdr.saveImage(path)) << hdr.getAndFlushErrorMessages();
    CubemapLoader loader;
    ASSERT_TRUE(loader.loadFromFile(path, 4096, nullptr));
    EXPECT_TRUE(loader.getIsHdr());
    EXPECT_NEAR(loader.getData()[100].r, 5.0f, 0.1f);
    EXPECT_NEAR(loader.getAvgBrightness(), 5.0f, 0.1f);

    CubemapLoader black;
    ASSERT_TRUE(black.loadFromFile(
        writeImage("black.png", solidRgba({16, 8}, {0, 0, 0, 255}), {16, 8}, PixelFormat::PF_RGB), 4096, nullptr));
    EXPECT_EQ(black.getAvgBrightness(), 0.0f);
    EXPECT_EQ(black.getBrightestSpot(), glm::vec3(0.0f));
}

TEST(CubemapLoader, FaceLimitDownscalesAndRefusedFilesSaySo)
{
    CubemapLoader limited;
    ASSERT_TRUE(limited.loadFromFile(writeImage("big.png", solidRgba({64, 32}, {9, 9, 9, 255}), {64, 32}), 8, nullptr));
    EXPECT_EQ(limited.getResolution(), 8u);

    CubemapLoader wrongShape;
    EXPECT_FALSE(wrongShape.loadFromFile(writeImage("square.png", solidRgba({200, 200}, {1, 1, 1, 255}), {200, 200}),
                                         64, nullptr));
    EXPECT_FALSE(SkyboxValidator::Validate(testFolder() / "square.png"));
    EXPECT_TRUE(SkyboxValidator::Validate(testFolder() / "big.png"));
    EXPECT_FALSE(SkyboxValidator::Validate(testFolder() / "no-sky.png"));
    CubemapLoader missing;
    EXPECT_FALSE(missing.loadFromFile(testFolder() / "no-sky.png", 64, nullptr));
    EXPECT_EQ(missing.getResolution(), 0u);
    // Near a cross but not exactly one: refused by every layout.
    CubemapLoader inexact;
    EXPECT_FALSE(
        inexact.loadFromFile(writeImage("inexact.png", solidRgba({15, 16}, {1, 1, 1, 255}), {15, 16}), 64, nullptr));
}

TEST(CubemapLoader, APictureDeclaringMorePixelsThanASkyBoxMayHaveIsRefusedBeforeDecoding)
{
    const auto jpeg =
        readBytes(writeImage("sky-source.jpg", solidRgba({8, 4}, {90, 120, 200, 255}), {8, 4}, PixelFormat::PF_RGB));
    ASSERT_LT(jpeg.size(), 1000u);
    static_assert(CubemapLoader::MaxPicturePixels == 8192u * 4096u);
    const struct {
        const char* name;
        glm::uvec2 size;
        const char* message;
    } refused[] = {
        {"one-row-more.jpg", {8192, 4097}, "declares 8192 x 4097 pixels, more than the 33554432 a sky box may have"},
        {"huge.jpg", {11000, 5500}, "declares 11000 x 5500 pixels"},
        {"no-sky-shape.jpg", {4000, 4000}, "is neither a horizontal or vertical cross"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes =
            withPixelData(jpegDeclaring(jpeg, uint16_t(c.size.x), uint16_t(c.size.y)), 20000);
        addFuzzSeed("image_loader_fuzz", std::string("sky-") + c.name, bytes);
        foundation_test::LogCapture log;
        CubemapLoader loader;
        EXPECT_FALSE(loader.loadFromFile(writeBytes(c.name, bytes), 4096, nullptr));
        EXPECT_EQ(loader.getResolution(), 0u);
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_FALSE(log.contains("Skybox face side downscale")) << "nothing was decoded";
    }
    // At the bound, with the scan data a picture of the size needs, the picture is read and
    // brought to the face limit.
    const std::vector<uint8_t> atBound = withPixelData(jpegDeclaring(jpeg, 8192, 4096), 8192);
    CubemapLoader loaded;
    ASSERT_TRUE(loaded.loadFromFile(writeBytes("at-bound.jpg", atBound), 8, nullptr));
    EXPECT_EQ(loaded.getResolution(), 8u);
}

// A picture at the bound whose file holds no pixel data, padded past the file size such a picture
// needs by a comment or by bytes after its end, is refused as the sky and as a sky box file alike,
// before anything is decoded.
TEST(CubemapLoader, APictureWithoutItsPixelDataIsRefusedBeforeDecoding)
{
    const auto jpeg =
        readBytes(writeImage("bare-source.jpg", solidRgba({8, 4}, {90, 120, 200, 255}), {8, 4}, PixelFormat::PF_RGB));
    const std::vector<uint8_t> bare = withPixelData(jpegDeclaring(jpeg, 8192, 4096), 0);
    std::vector<uint8_t> trailing = bare;
    trailing.resize(40000, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"comment.jpg", withJpegComment(bare, 40000)}, {"trailing.jpg", trailing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addFuzzSeed("image_loader_fuzz", std::string("sky-bare-") + c.name, c.bytes);
        const std::filesystem::path file = writeBytes(c.name, c.bytes);
        foundation_test::LogCapture log;
        CubemapLoader loader;
        EXPECT_FALSE(loader.loadFromFile(file, 4096, nullptr));
        EXPECT_TRUE(log.contains("holding 0 of pixel data")) << "refused for its missing data";
        EXPECT_FALSE(CubemapLoader::IsValidFile(file));
    }
}

// What the sky refuses by its header the sky box check refuses too, and what the check takes the
// sky loads: one bound, one answer.
TEST(CubemapLoader, TheSkyBoxCheckGivesTheSkysAnswer)
{
    const auto jpeg =
        readBytes(writeImage("check-source.jpg", solidRgba({8, 4}, {90, 120, 200, 255}), {8, 4}, PixelFormat::PF_RGB));
    const struct {
        const char* name;
        glm::uvec2 size;
        bool valid;
    } cases[] = {{"huge.jpg", {11000, 5500}, false},
                 {"one-row-more.jpg", {8192, 4097}, false},
                 {"at-bound.jpg", {8192, 4096}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file =
            writeBytes(std::string("check-") + c.name,
                       withPixelData(jpegDeclaring(jpeg, uint16_t(c.size.x), uint16_t(c.size.y)), 20000));
        EXPECT_EQ(CubemapLoader::IsValidFile(file), c.valid);
        CubemapLoader loader;
        EXPECT_EQ(loader.loadFromFile(file, 8, nullptr), c.valid);
    }
}

} // namespace
} // namespace vistrel::renderer
