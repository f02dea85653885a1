// Cube maps made on the device (lavapipe, validation layer on): the filter chain of reflection
// levels and the diffuse level, rotation and brightness scaling of loaded sky boxes with
// downsampling, and the procedural path from six drawn faces to the anti-aliased target.

#include "TextureGpuTest.h"

#include "textures/cubemaps/CubemapGenerator.h"

#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"

#include <gmock/gmock.h>
#include <glm/gtc/packing.hpp>

#include <cmath>

namespace vistrel::renderer::testing {
namespace {

using Colour = glm::vec3;

// One colour per face: +X red, -X green, +Y blue, -Y yellow, +Z cyan, -Z magenta.
const std::array<Colour, 6> FaceColours{Colour{1.0f, 0.0f, 0.0f}, Colour{0.0f, 1.0f, 0.0f}, Colour{0.0f, 0.0f, 1.0f},
                                        Colour{1.0f, 1.0f, 0.0f}, Colour{0.0f, 1.0f, 1.0f}, Colour{1.0f, 0.0f, 1.0f}};

class CubemapGeneration : public TextureGpuTest {
protected:
    void SetUp() override
    {
        TextureGpuTest::SetUp();
        installShaders();
    }

    std::shared_ptr<rhi::Cubemap> makeCube(unsigned size, unsigned levels)
    {
        return m_allocator->allocateCubemap(
            "CubemapGeneration", "test cube", rhi::TextureFormat::RGBA_16F, int(size),
            rhi::SamplerSpecification(0x3c00000000f8a485ull), rhi::InitialClearState::NONE, rhi::TextureUsageFlags(252),
            static_cast<rhi::MipMapLevels>(levels), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
    }
    // Level 0 of every face filled with its colour (or one colour for all).
    void fill(const std::shared_ptr<rhi::Cubemap>& cube, std::optional<Colour> single = std::nullopt)
    {
        const unsigned size = cube->getResolution(0).x;
        std::vector<uint16_t> halves;
        for (uint32_t face = 0; face < 6; ++face) {
            const Colour c = single.value_or(FaceColours[face]);
            for (unsigned i = 0; i < size * size; ++i) {
                halves.insert(halves.end(), {glm::packHalf1x16(c.r), glm::packHalf1x16(c.g), glm::packHalf1x16(c.b),
                                             glm::packHalf1x16(1.0f)});
            }
        }
        rhi::TransferOperation upload(halves.data(), cube, MemoryAmount(halves.size() * 2),
                                      rhi::TextureFormat::RGBA_16F, 0u, rhi::TransferLayerRange(0, 5));
        executor().executeTransferOperation(upload);
    }
    // The colour at (u, v) of a face of a level.
    Colour texel(const std::shared_ptr<rhi::Cubemap>& cube, uint32_t level, uint32_t face, float u = 0.5f,
                 float v = 0.5f)
    {
        finishGpuWork();
        const auto bytes = readTexture(cube, rhi::TextureFormat::RGBA_16F, level, face, face);
        const glm::uvec2 size = cube->getResolution(level);
        const size_t x = std::min(size_t(u * float(size.x)), size_t(size.x - 1));
        const size_t y = std::min(size_t(v * float(size.y)), size_t(size.y - 1));
        uint16_t h[4];
        std::memcpy(h, &bytes[(y * size.x + x) * 8], 8);
        return {glm::unpackHalf1x16(h[0]), glm::unpackHalf1x16(h[1]), glm::unpackHalf1x16(h[2])};
    }
};

MATCHER_P(NearColour, expected, "")
{
    *result_listener << "is (" << arg.r << ", " << arg.g << ", " << arg.b << ")";
    return glm::all(glm::lessThan(glm::abs(arg - expected), Colour(0.02f + 0.01f * glm::length(expected))));
}

TEST_F(CubemapGeneration, AFlatSkyFiltersToTheSameColourOnEveryLevel)
{
    const auto source = makeCube(64, 7);
    const auto target = makeCube(64, 7);
    fill(source, Colour{0.25f, 0.5f, 2.0f});
    CubemapGenerator::FilterCubemap(executor(), source, target);
    for (uint32_t level = 0; level <= 6; ++level) {
        EXPECT_TRUE(target->hasValidDataInMipMapLevel(level, 0)) << level;
        for (uint32_t face = 0; face < 6; ++face) {
            EXPECT_THAT(texel(target, level, face, 0.3f, 0.7f), NearColour(Colour(0.25f, 0.5f, 2.0f)))
                << "level " << level << " face " << face;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The sharp level copies each face; the blurred levels and the diffuse level mix in the
// neighbouring faces more and more while the face's own colour still dominates its centre.
TEST_F(CubemapGeneration, FilteredLevelsBlurAcrossFaces)
{
    const auto source = makeCube(64, 7);
    const auto target = makeCube(64, 7);
    fill(source);
    CubemapGenerator::FilterCubemap(executor(), source, target);
    EXPECT_THAT(texel(target, 0, 0), NearColour(FaceColours[0]));
    EXPECT_THAT(texel(target, 0, 4), NearColour(FaceColours[4]));
    const Colour sharp = texel(target, 1, 0), rough = texel(target, 5, 0), diffuse = texel(target, 6, 0);
    EXPECT_GT(sharp.r, 0.9f);
    EXPECT_LT(rough.r, sharp.r);
    EXPECT_GT(rough.g + rough.b, sharp.g + sharp.b);
    EXPECT_GT(diffuse.r, diffuse.g) << "+X stays the strongest in its own direction";
    EXPECT_GT(diffuse.g, 0.1f) << "the diffuse level sees the neighbouring faces";
    EXPECT_EQ(validationErrors(), "");
}

// A target too small for six reflection levels gets those it has; without a level 6 the
// diffuse level is left out with an error line instead of drawing past the image.
TEST_F(CubemapGeneration, ASmallTargetGetsTheLevelsItHas)
{
    const auto source = makeCube(8, 4);
    const auto target = makeCube(8, 4);
    fill(source, Colour{1.0f});
    const uint32_t before = executor().statistics().drawCalls;
    CubemapGenerator::FilterCubemap(executor(), source, target);
    EXPECT_EQ(executor().statistics().drawCalls - before, 4u * 6u);
    EXPECT_TRUE(target->hasValidDataInMipMapLevel(3, 0));
    EXPECT_TRUE(log.contains("for the diffuse light; it is left out."));
    EXPECT_EQ(validationErrors(), "");
}

struct Rotation {
    const char* name;
    float angle;
    float scale;
    unsigned sourceSize;
    // Which source face each target face shows.
    std::array<uint32_t, 6> shows;
};

class CubemapRotation : public CubemapGeneration, public ::testing::WithParamInterface<Rotation> {};

TEST_P(CubemapRotation, TargetFacesShowTheTurnedAndScaledSource)
{
    const Rotation& c = GetParam();
    const auto source = makeCube(c.sourceSize, 1);
    const auto target = makeCube(64, 1);
    fill(source);
    CubemapGenerator::RotateCubemapAndScaleValues(c.scale, c.angle, executor(), source, target);
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_THAT(texel(target, 0, face), NearColour(FaceColours[c.shows[face]] * c.scale)) << "face " << face;
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Skyboxes, CubemapRotation,
                         ::testing::Values(Rotation{"Unturned", 0.0f, 1.0f, 64, {0, 1, 2, 3, 4, 5}},
                                           Rotation{"DownsampledBrighter", 0.0f, 2.0f, 128, {0, 1, 2, 3, 4, 5}},
                                           // Turned a quarter about +Y: +X shows what was at -Z, +Z what was at +X.
                                           Rotation{"QuarterTurn", 1.5707964f, 0.5f, 128, {5, 4, 2, 3, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubemapGeneration, DrawnFacesBecomeTheFilteredAntiAliasedTarget)
{
    CubemapGenerator generator(executor(), m_allocator);
    std::vector<CubemapFaceView> views;
    generator.drawAndFilterCubemap(
        [&](const CubemapFaceView& view, const rhi::RenderTarget& target) {
            views.push_back(view);
            rhi::ClearInfo clear;
            clear.aspectMask = rhi::ClearInfo::COLOR;
            clear.color = glm::vec4(FaceColours[view.face], 1.0f);
            rhi::RenderTarget face = target;
            executor().clearRenderTargets(clear, &face, 1);
        },
        0.5f);
    ASSERT_EQ(views.size(), 6u);
    EXPECT_EQ(views[2].look, glm::vec3(0, 1, 0));
    EXPECT_EQ(views[2].up, glm::vec3(0, 0, 1));
    const auto& target = generator.getTargetCubemap();
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_THAT(texel(target, 0, face), NearColour(FaceColours[face])) << face;
    }
    // The sharp level is the anti-aliasing's alone; every level holds its data.
    for (unsigned level = 0; level <= CubemapGenerator::DiffuseLevel; ++level) {
        EXPECT_TRUE(target->hasValidDataInMipMapLevel(level, 0)) << level;
    }
    EXPECT_THAT(texel(target, 1, 0), NearColour(FaceColours[0])) << "the first blurred level, mid-face";
    EXPECT_THROW(generator.drawAndFilterCubemap({}, 0.0f), std::bad_function_call);
    EXPECT_EQ(CubemapGenerator::GetDefaultFormat(false), rhi::TextureFormat::R_11F_G_11F_B_10F);
    EXPECT_EQ(CubemapGenerator::GetDefaultFormat(true), rhi::TextureFormat::RGBA_16F);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing
