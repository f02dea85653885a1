// The preparation rules the scene textures and the C interface ask for: bump-map kinds by name
// and by pixels, usage flags per slot, which slots are always compressed, the texel budget
// (sizes by category, and the sizes prepared images get under it), and HDR colours packed into
// one word with a shared exponent.

#include "TextureTestImages.h"

#include <FreeImage.h>

#include "textures/AsyncTextureLoadManager.h"
#include "textures/DdsFile.h"
#include "textures/PixelFormat.h"
#include "textures/TextureHelpers.h"
#include "textures/TexturePreparation.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "textures/scene/SceneTextureManagementBindless.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace vistrel::renderer {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;

TEST(TextureRules, BumpTypeByFileName)
{
    const struct {
        const char* name;
        BumpMapType type;
    } cases[] = {{"wall_N.png", BumpMapType::NORMAL_MAP},        {"wall_h.jpg", BumpMapType::HEIGHT_MAP},
                 {"stone_D.tif", BumpMapType::DISPLACEMENT_MAP}, {"_n.png", BumpMapType::UNDEFINED},
                 {"wall.png", BumpMapType::UNDEFINED},           {"", BumpMapType::UNDEFINED}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextureLoader::GetBumpTypeFromFilename(c.name), c.type) << c.name;
    }
}

TEST(TextureRules, BumpTypeByPixels)
{
    ImageLoader flatNormals;
    ASSERT_TRUE(flatNormals.loadImage(writeImage("flat.png", solidRgba({32, 32}, {128, 128, 255, 255}), {32, 32})));
    EXPECT_EQ(AsyncTextureLoadManager::DetectBumpMapType(flatNormals, BumpMapType::UNDEFINED), BumpMapType::NORMAL_MAP);
    ImageLoader grey;
    ASSERT_TRUE(grey.loadImage(writeImage("grey.png", solidRgba({32, 32}, {128, 128, 128, 255}), {32, 32})));
    EXPECT_EQ(AsyncTextureLoadManager::DetectBumpMapType(grey, BumpMapType::UNDEFINED), BumpMapType::HEIGHT_MAP);
    EXPECT_EQ(AsyncTextureLoadManager::DetectBumpMapType(grey, BumpMapType::DISPLACEMENT_MAP),
              BumpMapType::DISPLACEMENT_MAP);
    ImageLoader header;
    ASSERT_TRUE(header.loadImage(testFolder() / "flat.png", ImageLoader::LoadOptions::HeaderOnly));
    EXPECT_EQ(AsyncTextureLoadManager::DetectBumpMapType(header, BumpMapType::UNDEFINED), BumpMapType::NORMAL_MAP)
        << "a header-only image is read again";
    ImageLoader empty;
    EXPECT_EQ(AsyncTextureLoadManager::DetectBumpMapType(empty, BumpMapType::UNDEFINED), BumpMapType::UNDEFINED);
}

TEST(TextureRules, UsageFlagsAndForcedCompression)
{
    EXPECT_EQ(AsyncTextureLoadManager::GetTextureUsageFlags(true, false, SceneTextureSlot::Albedo).getValue(),
              116 + 128);
    EXPECT_EQ(AsyncTextureLoadManager::GetTextureUsageFlags(true, true, SceneTextureSlot::Normal).getValue(), 116 + 8);
    EXPECT_EQ(AsyncTextureLoadManager::GetTextureUsageFlags(false, true, SceneTextureSlot::Mask).getValue(), 116 - 80);
    EXPECT_TRUE(AsyncTextureLoadManager::isTextureSlotForceCompressed(SceneTextureSlot::Roughness, false));
    EXPECT_TRUE(AsyncTextureLoadManager::isTextureSlotForceCompressed(SceneTextureSlot::Mask, false));
    EXPECT_FALSE(AsyncTextureLoadManager::isTextureSlotForceCompressed(SceneTextureSlot::Albedo, false));
    EXPECT_TRUE(AsyncTextureLoadManager::isTextureSlotForceCompressed(SceneTextureSlot::Albedo, true));
    EXPECT_FALSE(AsyncTextureLoadManager::isTextureSlotForceCompressed(SceneTextureSlot::Normal, true));
}

TEST(TextureRules, TexelBudgetEdgeGrowsByHalfAPowerOfTwoPerCategory)
{
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(0, 9), 512u);
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(1, 9), 724u);
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(2, 9), 1024u);
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(-3, 9), 512u) << "quality levels below category 0 keep its edge";
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(10, 9), 16384u);
    EXPECT_EQ(SceneTextureManagementBase::BudgetEdge(0, 2), 4u);
}

TEST(TextureRules, TexelBudgetSizes)
{
    struct Case {
        glm::uvec2 size;
        TexelBudget budget;
        bool powerOfTwo;
        glm::uvec2 expected;
        const char* what;
    };
    const TexelBudget none;
    const TexelBudget cat0{512, 0.75f, 16384};
    const TexelBudget cat2{1024, 0.75f, 16384};
    const Case cases[] = {
        {{4096, 4096}, cat0, false, {512, 512}, "far over the budget: its area exactly"},
        {{600, 400}, cat0, false, {600, 400}, "within 1/0.75 squared of the budget: kept"},
        {{1000, 700}, cat2, true, {512, 512}, "height map: not reduced, sides to powers of two"},
        {{2048, 1024}, cat0, false, {720, 352}, "aspect kept, sides down to multiples of 16"},
        {{4096, 4096}, none, false, {4096, 4096}, "no budget"},
        {{64, 64}, TexelBudget{4, 0.75f, 16384}, false, {16, 16}, "a tiny budget leaves 16 texels a side"},
        {{12, 4096}, TexelBudget{64, 0.75f, 16384}, false, {12, 1168}, "a thin side below 16 keeps its size"},
        {{8192, 8192}, TexelBudget{16384, 0.75f, 2048}, false, {2048, 2048}, "the largest side allowed"},
        {{0, 0}, cat0, false, {0, 0}, "an empty size"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TexturePreparation::applyTexelBudget(c.size, c.budget, c.powerOfTwo), c.expected) << c.what;
    }
}

TEST(TextureRules, PreparedImagesFollowTheBudgetAndTellTheImagesSize)
{
    ImageLoader colour;
    ASSERT_TRUE(colour.loadImage(writeImage("budget.png", solidRgba({256, 128}, {10, 20, 30, 255}), {256, 128})));
    TexturePreparationOptions options;
    options.budget = TexelBudget{64, 0.75f, 16384};
    const TextureLoadData data = TexturePreparation::prepare(colour, options);
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.resolution, glm::uvec2(80, 32));
    EXPECT_EQ(data.imageResolution, glm::uvec2(256, 128));
    EXPECT_EQ(data.levelSizes.size(), 7u) << "a full chain of the reduced size";

    ImageLoader heights;
    ASSERT_TRUE(heights.loadImage(writeImage("budget_h.png", solidRgba({48, 40}, {90, 90, 90, 255}), {48, 40})));
    TexturePreparationOptions bump;
    bump.bump = true;
    bump.budget = TexelBudget{1024, 0.75f, 16384};
    const TextureLoadData bumpData = TexturePreparation::prepare(heights, bump);
    ASSERT_TRUE(bumpData.isValid());
    EXPECT_EQ(bumpData.bumpMapType, int(BumpMapType::HEIGHT_MAP));
    EXPECT_EQ(bumpData.resolution, glm::uvec2(32, 32)) << "height maps get power-of-two sides";
}

TEST(TextureRules, DisplacementMapsSpanningFewValuesAreStretched)
{
    std::vector<uint8_t> rgba;
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            const uint8_t v = x < 8 ? 100 : 150;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    const auto file = writeImage("steps.png", rgba, {16, 16});
    for (const auto& [type, low, high] :
         {std::tuple{BumpMapType::DISPLACEMENT_MAP, 0, 255}, std::tuple{BumpMapType::HEIGHT_MAP, 100, 150}}) {
        ImageLoader image;
        ASSERT_TRUE(image.loadImage(file));
        TexturePreparationOptions options;
        options.bump = true;
        options.bumpMapType = type;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid());
        EXPECT_EQ(data.format, rhi::TextureFormat::RGBA_8);
        EXPECT_EQ(data.data[3], low) << "the left half's height, kind " << int(type);
        EXPECT_EQ(data.data[12 * 4 + 3], high) << "the right half's height, kind " << int(type);
        EXPECT_EQ(data.data[12 * 4], 0) << "no colour";
    }
}

TEST(TextureRules, NormalsOfHeightMapsFollowTheBumpAmountWhenMadeOnLoad)
{
    // Heights rising to the right; the middle texel has height 128.
    std::vector<uint8_t> ramp;
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            ramp.push_back(uint8_t(x * 16));
        }
    }
    constexpr size_t Middle = (8 * 16 + 8) * 4;
    struct Case {
        float amount;
        bool invert;
        bool leansLeft;
        int height;
        const char* what;
    };
    const Case cases[] = {
        {1.0f, false, true, 127, "a positive amount: away from rising ground, heights turned over"},
        {-1.0f, false, false, 128, "a negative amount: towards it"},
        {1.0f, true, false, 128, "an inverted image with a positive amount"},
        {4.0f, false, true, 127, "a stronger amount"},
    };
    int weakTilt = 0;
    for (const Case& c : cases) {
        ImageLoader image;
        ASSERT_TRUE(image.loadFromRawData(ramp, {16, 16}, PixelFormat::PF_GREYSCALE));
        TexturePreparationOptions options;
        options.bump = true;
        options.bumpMapType = BumpMapType::HEIGHT_MAP;
        options.bumpAmount = c.amount;
        options.invert = c.invert;
        options.gpuNormalMaps = false;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid()) << c.what;
        EXPECT_EQ(data.format, rhi::TextureFormat::RGBA_8);
        EXPECT_EQ(data.pixelFormat, PixelFormat::PF_GREYSCALE) << c.what;
        const int x = data.data[Middle];
        EXPECT_EQ(x < 127, c.leansLeft) << c.what << ": x byte " << x;
        EXPECT_NEAR(data.data[Middle + 1], 127, 1) << c.what << ": no slope across";
        EXPECT_GT(data.data[Middle + 2], 127) << c.what << ": up";
        EXPECT_NEAR(data.data[Middle + 3], c.height, 1) << c.what;
        if (c.amount == 1.0f && !c.invert) {
            weakTilt = 127 - x;
        } else if (c.amount == 4.0f) {
            EXPECT_GT(127 - x, weakTilt) << "a stronger amount tilts further";
        }
    }

    // 16-bit heights get their normals on load even when the GPU draws the others.
    FIBITMAP* deep = FreeImage_AllocateT(FIT_UINT16, 16, 16);
    ASSERT_NE(deep, nullptr);
    for (unsigned y = 0; y < 16; ++y) {
        auto* line = reinterpret_cast<uint16_t*>(FreeImage_GetScanLine(deep, static_cast<int>(y)));
        for (unsigned x = 0; x < 16; ++x) {
            line[x] = uint16_t(ramp[y * 16 + x] * 256);
        }
    }
    const auto deepFile = testFolder() / "deep_h.png";
    const bool saved = FreeImage_Save(FIF_PNG, deep, deepFile.c_str(), 0) != 0;
    FreeImage_Unload(deep);
    ASSERT_TRUE(saved);
    ImageLoader image;
    ASSERT_TRUE(image.loadImage(deepFile));
    ASSERT_EQ(image.getPixelFormat(), PixelFormat::PF_GREYSCALE16);
    TexturePreparationOptions options;
    options.bump = true;
    options.bumpMapType = BumpMapType::HEIGHT_MAP;
    const TextureLoadData data = TexturePreparation::prepare(image, options);
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.pixelFormat, PixelFormat::PF_GREYSCALE16) << "the height-map processing draws no normals then";
    EXPECT_LT(data.data[Middle], 127);

    // Under the GPU's normals, heights go into alpha over zero colour as before.
    ImageLoader grey;
    ASSERT_TRUE(grey.loadFromRawData(ramp, {16, 16}, PixelFormat::PF_GREYSCALE));
    options.bumpAmount = 1.0f;
    const TextureLoadData later = TexturePreparation::prepare(grey, options);
    ASSERT_TRUE(later.isValid());
    EXPECT_EQ(later.data[Middle], 0);
    EXPECT_EQ(later.data[Middle + 3], 128);
}

TEST(TextureRules, NormalMapsTiltByTheBumpAmount)
{
    // Every normal leans 45 degrees towards +x.
    const auto tilted = static_cast<uint8_t>((0.70710678f + 1.0f) * 0.5f * 255.0f);
    for (const auto& [amount, low, high] :
         {std::tuple{1.0f, tilted, tilted}, std::tuple{0.5f, uint8_t(170), uint8_t(182)},
          std::tuple{0.0f, tilted, tilted}}) {
        ImageLoader image;
        ASSERT_TRUE(image.loadFromRawData(solidRgba({8, 8}, {tilted, 127, tilted, 255}), {8, 8}, PixelFormat::PF_RGBA));
        TexturePreparationOptions options;
        options.bump = true;
        options.bumpMapType = BumpMapType::NORMAL_MAP;
        options.bumpAmount = amount;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid());
        EXPECT_GE(data.data[0], low) << "amount " << amount;
        EXPECT_LE(data.data[0], high) << "amount " << amount;
    }
}

TEST(TextureRules, MasksTakeAVaryingAlphaChannel)
{
    struct Case {
        uint8_t secondAlpha;
        TextureSlotSource source;
        uint8_t expected;
        const char* what;
    };
    const uint8_t luma = static_cast<uint8_t>(0.2126f * 200 + 0.7152f * 100 + 0.0722f * 50 + 0.5f);
    const Case cases[] = {
        {40, 0, 255, "alpha varies: the mask is the alpha"},
        {255, 0, luma, "opaque: the mask is the brightness"},
        {40, 3, 200, "a channel named by the material wins"},
    };
    for (const Case& c : cases) {
        auto rgba = solidRgba({4, 4}, {200, 100, 50, 255});
        rgba[7] = c.secondAlpha;
        ImageLoader image;
        ASSERT_TRUE(image.loadFromRawData(rgba, {4, 4}, PixelFormat::PF_RGBA));
        TexturePreparationOptions options;
        options.pixelFormat = PixelFormat::PF_GREYSCALE;
        options.alphaAsMask = true;
        options.source = c.source;
        options.mipmaps = false;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid()) << c.what;
        EXPECT_NEAR(data.data[0], c.expected, 1) << c.what;
    }
}

TEST(TextureRules, ArrayLayerSizes)
{
    struct Case {
        glm::uvec2 size;
        glm::uvec2 layer;
        glm::uvec2 expected;
        const char* what;
    };
    const Case cases[] = {
        {{2048, 512}, {1024, 1024}, {1024, 1024}, "wider than a layer: the layer's size"},
        {{512, 4096}, {1024, 1024}, {1024, 1024}, "higher than a layer"},
        {{1024, 1024}, {1024, 1024}, {1024, 1024}, "a layer's size"},
        {{300, 20}, {1024, 1024}, {1024, 1024}, "smaller images too: one size per array"},
        {{4096, 4096}, {0, 0}, {4096, 4096}, "no layers"},
        {{64, 64}, {32, 16}, {32, 16}, "layers need not be square"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TexturePreparation::applyLayerResolution(c.size, c.layer), c.expected) << c.what;
    }

    // A height map goes through the texel budget first, then to the layer.
    ImageLoader heights;
    ASSERT_TRUE(heights.loadImage(writeImage("layer_h.png", solidRgba({48, 40}, {90, 90, 90, 255}), {48, 40})));
    TexturePreparationOptions bump;
    bump.bump = true;
    bump.layerResolution = glm::uvec2(16, 16);
    const TextureLoadData bumpData = TexturePreparation::prepare(heights, bump);
    ASSERT_TRUE(bumpData.isValid());
    EXPECT_EQ(bumpData.resolution, glm::uvec2(16, 16));
    EXPECT_EQ(bumpData.imageResolution, glm::uvec2(48, 40));

    // DDS data of a layer's size goes as it stands; other DDS data is decoded and scaled.
    std::vector<uint8_t> redBlocks;
    for (int block = 0; block < 16; ++block) {
        redBlocks.insert(redBlocks.end(), {0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    const auto dds = writeBytes("layer.dds", DdsFile::write(DdsFile::Layout::BC1, {16, 16}, 1, redBlocks));
    for (const auto& [layer, format, size] :
         {std::tuple{glm::uvec2(16, 16), rhi::TextureFormat::RGB_COMPRESSED, glm::uvec2(16, 16)},
          std::tuple{glm::uvec2(8, 8), rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8)}}) {
        ImageLoader image;
        ASSERT_TRUE(image.loadImage(dds));
        TexturePreparationOptions options;
        options.layerResolution = layer;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid()) << image.getAndFlushErrorMessages();
        EXPECT_EQ(data.format, format);
        EXPECT_EQ(data.resolution, size);
        // Both keep the image's mean colour, the data uploaded as it stands too.
        EXPECT_EQ(data.averageColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(data.linearAverageColor, glm::vec3(1.0f, 0.0f, 0.0f));
        if (format == rhi::TextureFormat::RGBA_8) {
            EXPECT_EQ(std::vector<uint8_t>(data.data.begin(), data.data.begin() + 4),
                      (std::vector<uint8_t>{255, 0, 0, 255}));
        }
    }
}

TEST(TextureRules, YCoCgAlbedoBecomesCoCgxYBlocks)
{
    ImageLoader image;
    ASSERT_TRUE(image.loadImage(writeImage("ycocg.png", solidRgba({8, 8}, {10, 20, 30, 128}), {8, 8})));
    TexturePreparationOptions options;
    options.ycocg = true;
    options.brightness = 100;
    const TextureLoadData data = TexturePreparation::prepare(image, options);
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.format, rhi::TextureFormat::CoCgxY_COMPRESSED);
    EXPECT_EQ(data.pixelFormat, PixelFormat::PF_COCGXY);
    ASSERT_EQ(data.levelSizes.size(), 4u);
    EXPECT_EQ(data.levelSizes[0], MemoryAmount(64)) << "four blocks of 16 bytes";
    EXPECT_EQ(data.levelSizes[3], MemoryAmount(16));
    // The brightness change comes first: (20, 40, 60) is Co -20, Cg 0, Y 40; a flat block keeps
    // Y in its alpha end points.
    EXPECT_EQ(data.data[0], 40);
    EXPECT_EQ(data.data[1], 39);
    EXPECT_NEAR(data.averageColor.r, 20 / 255.0f, 1e-4f);
    EXPECT_NEAR(data.averageColor.b, 60 / 255.0f, 1e-4f);
    EXPECT_EQ(data.averageColor.a, 1.0f) << "alpha is not kept";
}

// Black columns between columns of a colour, their alpha alternating the other way, brought down to
// one texel: an albedo's colours keep their mean light (half of full red, sRGB 188, in its own
// channel), its alpha the mean coverage; other images keep averaging their bytes. Three texels to
// one weigh the middle (black) one most.
TEST(TextureRules, AlbedoMipLevelsAverageTheLightOfTheirTexels)
{
    const struct {
        const char* what;
        glm::uvec2 size;
        bool srgbColours;
        PixelFormat format;
        std::array<uint8_t, 3> colour;
        std::vector<uint8_t> last;
    } cases[] = {{"albedo", {8, 8}, true, PixelFormat::PF_RGBA, {255, 0, 0}, {188, 0, 0, 128}},
                 {"albedo of three columns", {3, 1}, true, PixelFormat::PF_RGBA, {0, 0, 255}, {0, 0, 199, 109}},
                 {"grey albedo", {8, 8}, true, PixelFormat::PF_GREYSCALE, {255, 255, 255}, {188}},
                 {"not an albedo", {8, 8}, false, PixelFormat::PF_RGBA, {255, 0, 0}, {128, 0, 0, 128}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba(size_t(c.size.x) * c.size.y * 4);
        for (size_t texel = 0; texel < rgba.size() / 4; ++texel) {
            const bool coloured = texel % c.size.x % 2 == 0;
            for (size_t channel = 0; channel < 3; ++channel) {
                rgba[texel * 4 + channel] = coloured ? c.colour[channel] : 0;
            }
            rgba[texel * 4 + 3] = coloured ? 0 : 255;
        }
        ImageLoader image;
        ASSERT_TRUE(image.loadFromRawData(rgba, c.size, PixelFormat::PF_RGBA));
        TexturePreparationOptions options;
        options.srgbColours = c.srgbColours;
        options.pixelFormat = c.format;
        const TextureLoadData data = TexturePreparation::prepare(image, options);
        ASSERT_TRUE(data.isValid()) << image.getAndFlushErrorMessages();
        ASSERT_GE(data.data.size(), c.last.size());
        const std::vector<uint8_t> last(data.data.end() - static_cast<std::ptrdiff_t>(c.last.size()), data.data.end());
        for (size_t channel = 0; channel < c.last.size(); ++channel) {
            EXPECT_NEAR(last[channel], c.last[channel], 1) << "channel " << channel;
        }
    }
}

TEST(TextureRules, BindlessPlacementsComeInBatchesWhileTexturesLoad)
{
    // One update per step: whether finished loads wait and whether others still load; the
    // answer is whether the step places them.
    struct Step {
        bool pending;
        bool stillLoading;
        bool place;
    };
    const Step steps[] = {
        {false, true, false}, // nothing finished: a frame passes
        {true, true, false}, // two frames since the last placement
        {true, true, true}, // three: placed
        {true, true, false}, // the count started again
        {false, true, false}, {true, true, true}, {true, false, true}, // nothing loads any more: placed at once
        {true, false, true},
    };
    uint64_t frames = 0;
    int index = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(SceneTextureManagementBindless::HandleUpdateDue(frames, 2, step.pending, step.stillLoading),
                  step.place)
            << "step " << index++;
    }
    uint64_t none = 0;
    EXPECT_TRUE(SceneTextureManagementBindless::HandleUpdateDue(none, 0, true, true)) << "no delay asked";
}

TEST(TextureRules, PowerOfTwoSidesMipLevelsAndTheInverseToneMap)
{
    const struct {
        glm::uvec2 size;
        glm::uvec2 closest;
    } sides[] = {{{3, 6}, {2, 4}},
                 {{5, 7}, {4, 8}},
                 {{1024, 1}, {1024, 1}},
                 {{0, 0}, {0, 0}},
                 {{0xC0000001u, 3000000000u}, {0x80000000u, 0x80000000u}}};
    for (const auto& c : sides) {
        EXPECT_EQ(getNextClosestPowerOfTwoResolution(c.size), c.closest) << c.size.x << " x " << c.size.y;
    }
    const struct {
        glm::uvec3 size;
        unsigned level;
        glm::uvec3 expected;
    } levels[] = {{{100, 1, 1}, 3, {12, 1, 1}},
                  {{1024, 768, 1}, 10, {1, 1, 1}},
                  {{64, 32, 16}, 0, {64, 32, 16}},
                  {{64, 32, 16}, 2, {16, 8, 4}},
                  {{70000, 5, 1}, 40, {1, 1, 1}}};
    for (const auto& c : levels) {
        EXPECT_EQ(getMipLevelResolution(c.size, c.level), c.expected) << "level " << c.level;
        EXPECT_EQ(getMipLevelResolution(glm::uvec2(c.size), c.level), glm::uvec2(c.expected));
    }
    EXPECT_EQ(inverseTonemap(0.0f), 0.0f);
    EXPECT_NEAR(inverseTonemap(1.0f), 0.7f / 0.3f, 1e-4f);
    for (const float x : {1.2f, 5.0f, 1e30f, -1.0f}) {
        EXPECT_TRUE(std::isfinite(inverseTonemap(x))) << x;
        EXPECT_GE(inverseTonemap(x), 0.0f) << x;
    }
}

TEST(TextureRules, HdrColoursPackIntoAWordWithASharedExponent)
{
    struct Case {
        glm::vec4 colour;
        uint32_t word;
        const char* what;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {{1.0f, 0.5f, 0.25f, 0.0f}, 128u | 64u << 8 | 32u << 16 | 65u << 24, "mantissas and exponent"},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0x80000000u, "black keeps only the alpha flag"},
        {{1e-20f, 0.0f, 0.0f, 0.0f}, 0u, "too dark is black"},
        {{-1.0f, 0.5f, std::nanf(""), 1.0f}, 128u << 8 | 64u << 24 | 0x80000000u, "negative and NaN channels are 0"},
        {{inf, 0.0f, 0.0f, 0.0f}, 0u, "an infinite channel is 0"},
        {{std::ldexp(1.0f, 70), 0.0f, 0.0f, 0.0f},
         128u | ((71u + 64u) & 0x7Fu) << 24,
         "an exponent beyond seven bits leaves the alpha flag alone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgbaToRgbea(c.colour), c.word) << c.what;
    }
    EXPECT_EQ(rgbeaToRgba(cases[0].word), glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(rgbeaToRgba(0x80000000u), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (const glm::vec4 colour : {glm::vec4(3.7f, 0.2f, 12.5f, 0.5f), glm::vec4(0.001f, 0.0007f, 0.0f, 0.0f)}) {
        const glm::vec4 back = rgbeaToRgba(rgbaToRgbea(colour));
        const float largest = std::max({colour.r, colour.g, colour.b});
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(back[channel], colour[channel], largest / 128.0f) << channel;
            EXPECT_LE(back[channel], colour[channel]) << "truncated, never rounded up";
        }
        EXPECT_EQ(back.a, colour.a > 0.0f ? 1.0f : 0.0f);
    }
}

} // namespace
} // namespace vistrel::renderer
