// Bloom and sun glare on this machine's device: the light of a bright square spreads over its
// surroundings and fades with distance, bloom switched off gives no target, the sun's ghosts are
// drawn where the sky is open and vanish when the sun is hidden; the parameter blocks, the ghost
// definition file and the render instance's bloom-and-glare step. The validation layer stays
// silent throughout.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/post/Bloom.h"
#include "rl/post/SunGlare.h"
#include "rl/post/SunGlareDefinition.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/textures/TextureDataManager.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include "TestEnvironment.h"

#include <glm/geometric.hpp>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace vistrel::renderer::rl::testing {
namespace bloomtest {

// Shared by the scene targets, the depth targets, the cameras and the relative framebuffer
// textures, so a texel position means the same in each of them. The glare tests read targets of
// half this size, 32 x 32.
constexpr glm::uvec2 Size{64, 64};

// gl_FragCoord lies at pixel centres, so the half-open test fills exactly the pixels from min up
// to but not including max: 28 to 36 covers pixels 28 to 35, whose centres are 28.5 to 35.5. The
// instance name Square is the name under which brightSquare attaches its data, so the two change
// together.
constexpr const char* BrightSquareShader = R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(std140, set = 0, binding = 0) uniform SquareBlock { vec4 square; vec4 colour; } Square;
layout(location = 0) out vec4 outColor;
void main()
{
    vec2 p = gl_FragCoord.xy;
    bool inside = all(greaterThanEqual(p, Square.square.xy)) && all(lessThan(p, Square.square.zw));
    outColor = inside ? Square.colour : vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
)";

// Adds to the frame fixture a bright scene, a flat depth picture and a texture manager that finds
// the lens images on disk. The tests build their own Bloom or SunGlare from these, after SetUp has
// put the files in place.
class BloomAndGlareTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a context or render targets that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        // The lens images the build drew, into this test's read-only texture folder.
        const std::filesystem::path drawn =
            ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
        const std::filesystem::path common =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Common";
        // Creates the missing parent folders too and accepts folders that are already there, so it
        // can run before each test.
        std::filesystem::create_directories(common / "Lensflare");
        for (const char* file : {"lensstar.png", "Lensflare/sunGlare.xml", "Lensflare/1.png", "Lensflare/2.png",
                                 "Lensflare/3.png", "Lensflare/4.png"}) {
            // A missing image ends SetUp here, before the texture manager exists. The test body is
            // then skipped, while TearDown still runs and resets a null pointer, which does
            // nothing.
            ASSERT_TRUE(std::filesystem::exists(drawn / file)) << "the build draws " << file;
            // Without overwrite_existing the copy throws as soon as the file is already there, for
            // example from a previous test that used the same folder.
            std::filesystem::copy_file(drawn / file, common / file, std::filesystem::copy_options::overwrite_existing);
        }
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
    }
    void TearDown() override
    {
        // The manager was built from the base fixture's filesystem, registry, allocator and
        // executor, so it goes before the base takes those down.
        textures.reset();
        FrameTest::TearDown();
    }

    // An RGBA_16F target of `size`: black with the pixels in [min, max) set to `colour`.
    rhi::RenderTarget brightSquare(glm::vec2 min, glm::vec2 max, glm::vec4 colour, glm::uvec2 size = Size)
    {
        // The shader file has to be on disk before plainDrawCall names it.
        writeShader("BrightSquare.glsl", BrightSquareShader);
        rhi::RenderTarget target = makeTarget(size, rhi::TextureFormat::RGBA_16F);
        rhi::DrawCall call = plainDrawCall("BrightSquare.glsl", target);
        // Two vec4 members lie in C++ just as std140 lays them out, 16 bytes each without padding.
        // A vec2 or vec3 member put in here would need its alignment checked against the shader's
        // block.
        struct {
            glm::vec4 square;
            glm::vec4 colour;
        } block{glm::vec4(min, max), colour};
        call.attachResource("Square", rhi::DataBlock<64>::fromValue(block));
        executor().executeDrawCall(call);
        return target;
    }
    // An R_32F depth of `Size` filled with `depth` (0 is the far plane).
    rhi::RenderTarget depthOf(float depth)
    {
        rhi::RenderTarget target = makeTarget(Size, rhi::TextureFormat::R_32F);
        rhi::ClearInfo clear;
        // R_32F is a colour format although its values stand for depth, so the colour aspect is
        // the one to clear. The red channel takes the depth.
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(depth);
        executor().clearRenderTargets(clear, &target, 1);
        return target;
    }
    // Gives null when the target's texture is not a Texture2D.
    static std::shared_ptr<rhi::Texture2D> texture(const rhi::RenderTarget& target)
    {
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    }
    // A plain sum of red, green and blue without perceptual weights, so a scene colour of 50 per
    // channel counts as 150. Texels are stored row by row, so `size` must be the resolution they
    // were read at; another width would pick the wrong texel without any error.
    static float luminance(const std::vector<glm::vec4>& texels, glm::uvec2 size, glm::uvec2 p)
    {
        const glm::vec4 t = texels[p.y * size.x + p.x];
        return t.r + t.g + t.b;
    }
    // A camera at the origin looking down -Z.
    static world::Camera originCamera()
    {
        // The field of view is 90 degrees across, and with a square picture also from top to
        // bottom. A direction (x, y, -1) therefore lands at ndc x without further scaling.
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    }

    // Created last in SetUp and released first in TearDown. Bloom and SunGlare objects are locals
    // of the test bodies, so they are gone before it is.
    std::unique_ptr<world::TextureDataManager> textures;
};

TEST_F(BloomAndGlareTest, BloomSpreadsABrightSquareOverItsSurroundingsFadingWithDistance)
{
    // The square is 8 pixels wide around the centre of the 64 pixel picture, so its lower edge at
    // 36 of 64 is the same place as 18 of 32 in the samples below.
    const rhi::RenderTarget scene =
        brightSquare(glm::vec2(28.0f), glm::vec2(36.0f), glm::vec4(50.0f, 50.0f, 50.0f, 1.0f));
    post::Bloom bloom(executor(), context->registry, *textures, m_renderTargets);
    EXPECT_NE(bloom.getLensStar(), textures->getErrorTexture()) << "the installation has its lens star";
    const rhi::RenderTarget result =
        bloom.renderIntoRT(frontCamera(Size), nullptr, scene, post::Bloom::BloomFlags::NoLensFlare);
    ASSERT_TRUE(result.isValid());
    const glm::uvec2 first = result.getTargetTextureResolution();
    EXPECT_EQ(first, glm::uvec2(unsigned(post::Bloom::FirstLevelHeight))) << "the first level, square as the scene";

    const std::vector<glm::vec4> texels = readColours(result);
    // The points 16, 18 and 20 of 32 down the middle of the first level: the square's middle,
    // beside its edge and an eighth of the picture from its middle.
    const auto at = [&](unsigned y) { return luminance(texels, first, first * glm::uvec2(16, y) / 32u); };
    // The helper multiplies before it divides, which keeps the integer arithmetic exact when the
    // level's height is a multiple of 32. Row 16 is the middle, row 18 the first one past the
    // square's edge, and row 20 lies 4/32 of the height from the middle.
    const float centre = at(16);
    const float near = at(18);
    const float far = at(20);
    const float corner = luminance(texels, first, glm::uvec2(0, 0));
    EXPECT_GT(centre, near);
    EXPECT_GT(near, far);
    EXPECT_GT(far, corner);
    EXPECT_GT(near, 0.0f) << "the light spreads beyond the square";
    // The weight of the bloom: 0.15^1.5 * 0.7 of the mean of the chain's levels.
    EXPECT_LT(centre, 150.0f * 0.05f);
    // isfinite rejects NaN as well as infinity. The assertion is fatal so that one bad picture
    // gives one message instead of one for each texel.
    for (const glm::vec4& texel : texels) {
        ASSERT_TRUE(std::isfinite(texel.r) && std::isfinite(texel.g) && std::isfinite(texel.b));
    }
    EXPECT_EQ(validationErrors(), "");
}

// A lens spreads light over a share of the picture whatever its size: the bloom of a bright lower
// half, at a share of the height above its edge, over the bloom deep inside it, is the same at a
// small and at a three times larger picture.
TEST_F(BloomAndGlareTest, BloomSpreadsOverTheSameShareOfThePictureAtEverySize)
{
    // One Bloom object serves both sizes in turn, so the second round also covers a change of
    // picture size between two calls.
    post::Bloom bloom(executor(), context->registry, *textures, m_renderTargets);
    const float shares[] = {1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 8.0f};
    std::vector<std::vector<float>> profiles;
    // Both pictures are twice as wide as high, so the larger is the smaller one scaled by three
    // and nothing but the size differs.
    for (const glm::uvec2 size : {glm::uvec2(128, 64), glm::uvec2(384, 192)}) {
        const rhi::RenderTarget scene = brightSquare(glm::vec2(0.0f, float(size.y / 2u)), glm::vec2(size),
                                                     glm::vec4(50.0f, 50.0f, 50.0f, 1.0f), size);
        const rhi::RenderTarget result =
            bloom.renderIntoRT(frontCamera(size), nullptr, scene, post::Bloom::BloomFlags::NoLensFlare);
        ASSERT_TRUE(result.isValid());
        const glm::uvec2 half = result.getTargetTextureResolution();
        // The profiles are compared row by row, which only works when both first levels have the
        // same height.
        ASSERT_EQ(half.y, unsigned(post::Bloom::FirstLevelHeight)) << "the first level's height at every size";
        const std::vector<glm::vec4> texels = readColours(result);
        // Taken at 7/8 of the height, deep in the bright half. Dividing by it leaves the shape of
        // the falloff and removes its absolute strength; the assertion that follows keeps the
        // divisor above zero.
        const float inside = luminance(texels, half, glm::uvec2(half.x / 2u, half.y * 7u / 8u));
        ASSERT_GT(inside, 0.0f);
        std::vector<float> profile;
        for (const float share : shares) {
            // The bright half begins at half the height, so a share of 1/8 reads the row at 0.375
            // of the height, on the dark side of the edge. The cast to unsigned rounds down to a
            // whole row.
            const float y = float(half.y) * (0.5f - share);
            profile.push_back(luminance(texels, half, glm::uvec2(half.x / 2u, unsigned(y))) / inside);
        }
        profiles.push_back(profile);
    }
    for (size_t i = 0; i < std::size(shares); ++i) {
        SCOPED_TRACE(::testing::Message() << shares[i] << " of the height above the edge");
        EXPECT_GT(profiles[0][i], 0.0f);
        // The tolerance is 15 percent of the small picture's value. It would shrink to nothing for
        // a profile of zero, which the check before it rules out.
        EXPECT_NEAR(profiles[1][i], profiles[0][i], 0.15f * profiles[0][i])
            << "small " << profiles[0][i] << ", large " << profiles[1][i];
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BloomAndGlareTest, InfiniteValuesInTheSceneDoNotSpreadOverTheBloom)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Only red is infinite, and only in a 4 x 4 corner. Any weighted mean that takes in such a
    // texel becomes infinite or NaN, so a single unguarded filter step would carry it on through
    // the levels.
    const rhi::RenderTarget scene =
        brightSquare(glm::vec2(0.0f), glm::vec2(4.0f), glm::vec4(infinity, 1.0f, 1.0f, 1.0f));
    post::Bloom bloom(executor(), context->registry, *textures, m_renderTargets);
    const std::vector<glm::vec4> texels =
        readColours(bloom.renderIntoRT(frontCamera(Size), nullptr, scene, post::Bloom::BloomFlags::Default));
    for (const glm::vec4& texel : texels) {
        ASSERT_TRUE(std::isfinite(texel.r) && std::isfinite(texel.g) && std::isfinite(texel.b));
    }
    EXPECT_EQ(validationErrors(), "");
}

// The lens flare's ghosts come only from light far brighter than the picture (the sun, a lamp):
// a picture that is bright all over, as a sunlit house under a bright sky with the sun outside the
// view, shows none; a small, far brighter square shows them.
TEST_F(BloomAndGlareTest, TheLensFlareShowsOnlyLightFarBrighterThanThePicture)
{
    // Large enough for the smallest level of the bloom chain to have 16 x 16 texels.
    constexpr glm::uvec2 Large{512, 512};
    // SetUp sized the relative textures for the 64 x 64 picture, so they are resized before the
    // Bloom for this larger one is made.
    m_renderTargets->resizeRelativeFramebufferTextures(Large, nullptr);
    post::Bloom bloom(executor(), context->registry, *textures, m_renderTargets);
    std::vector<glm::vec4> with;
    std::vector<glm::vec4> without;
    // Renders the same scene with and without the lens flare and returns the light the flare
    // added. Each result is read back into its vector before the next render, and both vectors are
    // captured by reference, so they hold the latest scene after the call.
    const auto flareLight = [&](const rhi::RenderTarget& scene) {
        with = readColours(bloom.renderIntoRT(frontCamera(Large), nullptr, scene, post::Bloom::BloomFlags::Default));
        without =
            readColours(bloom.renderIntoRT(frontCamera(Large), nullptr, scene, post::Bloom::BloomFlags::NoLensFlare));
        float added = 0.0f;
        for (std::size_t i = 0; i < with.size(); ++i) {
            // The differences keep their sign, so darker and brighter texels could cancel in the
            // sum.
            added += glm::dot(glm::vec3(with[i] - without[i]), glm::vec3(1.0f));
        }
        return added;
    };
    // A bright sky over the upper half of a dimmer ground: no light stands out, and the bloom is
    // the one without a lens flare to the bit.
    const float sky =
        flareLight(brightSquare(glm::vec2(0.0f, 256.0f), glm::vec2(512.0f), glm::vec4(4.0f, 5.0f, 6.0f, 1.0f), Large));
    EXPECT_EQ(sky, 0.0f) << "no ghosts of a bright sky";
    // A sum of zero could still hide differences that cancel, so the texels are compared one by
    // one. The vectors hold the two sky renders at this point; the spots below overwrite them.
    EXPECT_EQ(with, without);
    // A small spot a thousand times brighter than the rest, wherever it lies in the picture.
    struct Spot {
        const char* where;
        glm::vec2 corner;
    };
    for (const Spot& spot : {Spot{"in the middle", glm::vec2(248.0f)}, Spot{"off the middle", glm::vec2(128.0f)},
                             Spot{"towards a side", glm::vec2(352.0f, 240.0f)}}) {
        // A 16 x 16 spot covers 1/1024 of the 512 x 512 picture. At 2000 per channel on black the
        // mean is about 2, so the spot is about a thousand times the mean, whereas the sky above
        // was only twice its own.
        const float sun = flareLight(brightSquare(spot.corner, spot.corner + glm::vec2(16.0f),
                                                  glm::vec4(2000.0f, 2000.0f, 2000.0f, 1.0f), Large));
        EXPECT_GT(sun, 1.0f) << "ghosts of a light far brighter than the picture, " << spot.where;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BloomAndGlareTest, BloomSwitchedOffDrawsNothingAndGivesNoTarget)
{
    const rhi::RenderTarget scene = brightSquare(glm::vec2(28.0f), glm::vec2(36.0f), glm::vec4(50.0f));
    post::Bloom bloom(executor(), context->registry, *textures, m_renderTargets);
    struct Case {
        const char* name;
        float intensity;
        bool hmd;
        bool lightView;
    };
    // Each case sets a single reason to switch off. The last two put the intensity back to 0.15,
    // so the missing target can only come from the display or the light view.
    for (const Case& c : {Case{"zero intensity", 0.0f, false, false}, Case{"head-mounted display", 0.15f, true, false},
                          Case{"light view", 0.15f, false, true}}) {
        context->registry.r_bloomIntensity.value = c.intensity;
        context->registry.vr_hmd.value = c.hmd;
        context->registry.r_lightView.value = c.lightView;
        // Read after the scene was drawn and anew for each case, so the comparison counts the
        // bloom's own draws and nothing else.
        const uint32_t before = executor().statistics().drawCalls;
        EXPECT_FALSE(bloom.renderIntoRT(frontCamera(Size), nullptr, scene, post::Bloom::BloomFlags::Default).isValid())
            << c.name;
        EXPECT_EQ(executor().statistics().drawCalls, before) << c.name;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST(BloomParams, UpsamplePassesWeighTheLevelsAndOnlyTheLastCarriesTheBloomWeight)
{
    CVarRegistry registry;
    // The pass weights checked here fit 1 / (index + 1): 0.5 for index 1 and 0.2 for index 4.
    // Blending each level in with such a weight gives a running mean in which five levels count
    // equally.
    const post::Bloom::BlurUpsampleParams last = post::Bloom::UpsampleParams(registry, 4, 0.0f, {});
    // The default intensity goes in as 0.15^1.5 = 0.058095, times 0.7 = 0.040666. Index 0 keeps a
    // factor of 1, so the weight is not applied in every pass.
    EXPECT_NEAR(last.bloomFactor, 0.040666f, 1e-5f);
    EXPECT_NEAR(last.lensFlareAmount, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(last.passWeight, 0.2f);
    EXPECT_EQ(last.lensStarMatrix, glm::mat4(1.0f)) << "angle 0 leaves the lens star as it is";
    EXPECT_FLOAT_EQ(post::Bloom::UpsampleParams(registry, 0, 0.0f, {}).bloomFactor, 1.0f);
    EXPECT_FLOAT_EQ(post::Bloom::UpsampleParams(registry, 1, 0.0f, {}).passWeight, 0.5f);
    EXPECT_EQ(post::Bloom::UpsampleParams(registry, 4, 0.3f, post::Bloom::BloomFlags::NoLensFlare).lensFlareAmount,
              0.0f);
    // Set after the checks above, because a head-mounted display brings the blending factor to
    // zero.
    registry.vr_hmd.value = true;
    EXPECT_EQ(post::Bloom::getBloomBlendingFactor(registry), 0.0f);

    // The lens star turns about the middle of the image.
    const glm::mat3 turn(post::Bloom::LensStarMatrix(0.7f));
    // The point is a row vector on the left of the matrix, with 1 as its third component, so the
    // shift sits in the third component of the first two columns. Writing matrix times vector
    // would apply the transpose and move the middle.
    const glm::vec3 middle = glm::vec3(0.5f, 0.5f, 1.0f) * turn;
    EXPECT_NEAR(middle.x, 0.5f, 1e-6f);
    EXPECT_NEAR(middle.y, 0.5f, 1e-6f);
    // This point lies 0.5 from the middle and must stay at that distance, which rules out a
    // scaling that the fixed middle alone would not show.
    const glm::vec3 edge = glm::vec3(1.0f, 0.5f, 1.0f) * turn;
    EXPECT_NEAR(glm::length(glm::vec2(edge) - glm::vec2(0.5f)), 0.5f, 1e-6f);
}

// One document and what it should give. When `parses` is false the ghost list is not looked at,
// and an error text is expected instead.
struct DefinitionCase {
    const char* name;
    const char* text;
    bool parses;
    std::vector<post::SunGlareGhostDefinition> ghosts;
};

// The braces fill the members by position, so the parameters must keep the member order. Several
// neighbours are floats, and swapping two of them would still compile.
post::SunGlareGhostDefinition ghost(glm::vec3 color, float position, float scale, float duration, int flare,
                                    float occluderScale, float occluderPosition, int occluder)
{
    return {color, position, scale, duration, flare, occluderScale, occluderPosition, occluder};
}

// The second case shows how values carry over. Ghost b gives only flareTex 7, and its occluder
// image becomes 7 as well, not the 4 of ghost a; ghost c then inherits both. The cases with a lone
// scale show the starting values: white, position 0, duration 1, images 0, occluder scale 1. Files
// are numbered by place in this table, so a new case at the end leaves the other file names as
// they are.
const DefinitionCase DefinitionCases[] = {
    {"two full ghosts",
     R"(<g><a colorR="1" colorG="0.5" colorB="0.25" positionOnAxis="0.5" scale="0.2" visibilityDuration="0.3"
            flareTex="3" occluderTex="4" occluderScale="2" occluderPositionOnAxis="0.1"/>
           <b colorR="0.1" colorG="0.2" colorB="0.3" positionOnAxis="1.5" scale="0.4" visibilityDuration="0.6"
            flareTex="1" occluderTex="2" occluderScale="0.5" occluderPositionOnAxis="0.7"/></g>)",
     true,
     {ghost({1.0f, 0.5f, 0.25f}, 0.5f, 0.2f, 0.3f, 3, 2.0f, 0.1f, 4),
      ghost({0.1f, 0.2f, 0.3f}, 1.5f, 0.4f, 0.6f, 1, 0.5f, 0.7f, 2)}},
    {"missing attributes repeat the previous ghost's, the image numbers share one value",
     R"(<g><a colorR="1" colorG="1" colorB="1" positionOnAxis="0.5" scale="0.2" visibilityDuration="0.3"
            flareTex="3" occluderTex="4" occluderScale="2" occluderPositionOnAxis="0.1"/>
           <b positionOnAxis="0.9" flareTex="7"/><c scale="0.6"/></g>)",
     true,
     {ghost(glm::vec3(1.0f), 0.5f, 0.2f, 0.3f, 3, 2.0f, 0.1f, 4),
      ghost(glm::vec3(1.0f), 0.9f, 0.2f, 0.3f, 7, 2.0f, 0.1f, 7),
      ghost(glm::vec3(1.0f), 0.9f, 0.6f, 0.3f, 7, 2.0f, 0.1f, 7)}},
    {"a comment first reads no ghost", R"(<g><!-- ghosts --><a scale="0.2"/></g>)", true, {}},
    {"text between ghosts is skipped",
     R"(<g><a scale="0.2"/>text<b scale="0.3"/></g>)",
     true,
     {ghost(glm::vec3(1.0f), 0.0f, 0.2f, 1.0f, 0, 1.0f, 0.0f, 0),
      ghost(glm::vec3(1.0f), 0.0f, 0.3f, 1.0f, 0, 1.0f, 0.0f, 0)}},
    {"an empty root", "<g/>", true, {}},
    {"an empty document", "", false, {}},
    {"unclosed element", "<g><a scale=\"0.2\">", false, {}},
    {"mismatched end tag", "<g><a scale=\"0.2\"></b></g>", false, {}},
    // The reader's steps over a character never leave the text (a fuzz finding).
    {"a character cut by the end of the text, in an attribute that is never closed",
     "<g><a colorR=\"GGGGGG\xa1GGGGGGGGGGGGGGGGGGGGGGCGGGGGGGGGGGGGGG&>&---GGGGGGGGGGGGCGGGGG\xc4",
     false,
     {}},
};

TEST(SunGlareDefinition, ReadsTheGhostsOfTheDefinitionFile)
{
    const std::filesystem::path corpus = ::vistrel::testing::fuzzCorpusDir("sun_glare_definition_fuzz");
    int index = 0;
    for (const DefinitionCase& c : DefinitionCases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Parse sees it, even if Parse were to crash. Binary mode keeps bytes such as 0xa1
        // and the line ends unchanged.
        std::ofstream(corpus / ("case" + std::to_string(index++) + ".xml"), std::ios::binary) << c.text;
        std::string error;
        const auto ghosts = post::SunGlareDefinition::Parse(c.text, &error);
        // Fatal, because the code below dereferences the result whenever it holds a value.
        ASSERT_EQ(ghosts.has_value(), c.parses) << c.name;
        if (!ghosts) {
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        // Also fatal: the loop indexes the expected ghosts with the parsed count.
        ASSERT_EQ(ghosts->size(), c.ghosts.size()) << c.name;
        for (size_t i = 0; i < ghosts->size(); ++i) {
            EXPECT_EQ((*ghosts)[i], c.ghosts[i]) << c.name << ", ghost " << i;
        }
    }
    EXPECT_EQ(post::SunGlareDefinition::TextureFile(3), "Vistrel/Common/Lensflare/3.png");
}

TEST(SunGlareParams, GhostsFadeOffScreenAndTowardsTheEdges)
{
    // The three points fit a straight fall over 0.2 beyond the duration: full at 0.3, (0.5 - 0.4)
    // / 0.2 = 0.5 at 0.4, and nothing at 0.5.
    EXPECT_FLOAT_EQ(post::SunGlare::GhostVisibility(0.3f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(post::SunGlare::GhostVisibility(0.3f, 0.4f), 0.5f);
    EXPECT_FLOAT_EQ(post::SunGlare::GhostVisibility(0.3f, 0.5f), 0.0f);

    // A sun 0.01 of the screen outside the left edge fades to a half.
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Horizontal fov 90 degrees: ndc x = view x / -view z; the screen's x of -0.01 is ndc -1.02.
    const glm::vec3 sun = glm::normalize(glm::vec3(-1.02f, 0.0f, -1.0f));
    const post::SunGlare::SunOnScreen onScreen = post::SunGlare::ProjectSun(camera, sun);
    EXPECT_NEAR(onScreen.screen.x, -0.01f, 1e-4f);
    EXPECT_NEAR(onScreen.fade, 0.5f, 1e-3f);
    // The larger of the two coordinates by absolute value: x is -1.02 and y is 0, which gives
    // 1.02.
    EXPECT_NEAR(onScreen.largestNdc, 1.02f, 1e-4f);
    EXPECT_FLOAT_EQ(post::SunGlare::ProjectSun(camera, glm::vec3(0.0f, 0.0f, -1.0f)).fade, 1.0f);

    post::SunGlare::GhostElement element;
    element.occluderScale = 4.0f;
    element.occluderPositionOnAxis = 0.25f;
    // The occluder's scale goes in as its reciprocal, 1 / 4 = 0.25, and its position on the axis
    // as the rest to one, 1 - 0.25 = 0.75.
    const post::SunGlare::GlareParams params = post::SunGlare::MakeGlareParams(camera, sun, element, 0.5f, 0.25f, 2.0f);
    EXPECT_FLOAT_EQ(params.inverseOccluderScale, 0.25f);
    EXPECT_FLOAT_EQ(params.occluderAxisOffset, 0.75f);
    EXPECT_EQ(params.color, glm::vec3(0.125f));
    // glm indexes columns first, so [3][2] is the constant term of clip z and not a term that
    // depends on the point.
    EXPECT_FLOAT_EQ(params.flatProjection[3][2], 0.5f);
    EXPECT_FLOAT_EQ(params.centerClip.z, 0.5f) << "every point at clip depth 0.5";
}

TEST_F(BloomAndGlareTest, TheSunsGhostsShowWhereTheSkyIsOpenAndVanishBehindGeometry)
{
    // Needs the definition file that SetUp copied: the ghost list is asked for right after
    // construction, before anything is drawn.
    post::SunGlare glare(m_allocator, executor(), context->registry, *textures, m_renderTargets, context->filesystem);
    ASSERT_EQ(glare.getGhosts().size(), 4u) << "the installation's definition file";
    const world::Camera camera = originCamera();
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, 0.2f, -1.0f));
    // The glare target has half the picture's resolution, so the screen fraction is scaled by 32.
    // In x, 0.3 / 1 is ndc 0.3, which is 0.65 of the width, 20.8, and so column 20.
    const glm::uvec2 sunPixel = glm::uvec2(post::SunGlare::ProjectSun(camera, sun).screen * glm::vec2(Size / 2u));

    const rhi::RenderTarget sky = depthOf(0.0f);
    // The empty render target stands for a frame without bloom, in which case the glare has to
    // supply a target of its own.
    const rhi::RenderTarget open = glare.drawGlare(camera, sun, false, texture(sky), nullptr, rhi::RenderTarget());
    ASSERT_TRUE(open.isValid()) << "the glare-only target when bloom is off";
    EXPECT_EQ(open.getTargetTextureResolution(), Size / 2u);
    const std::vector<glm::vec4> lit = readColours(open);
    EXPECT_GT(luminance(lit, Size / 2u, sunPixel), 0.01f) << "the first ghost sits on the sun";
    // Read before the wall is drawn, while the visibility still belongs to the open sky.
    EXPECT_NEAR(readColours(glare.getGlareVisibility())[0].r, 1.0f, 0.01f);

    // With 0 as the far plane, larger values are nearer, so 0.5 puts geometry in front of the sun
    // over the whole picture.
    const rhi::RenderTarget wall = depthOf(0.5f);
    const std::vector<glm::vec4> hidden =
        readColours(glare.drawGlare(camera, sun, false, texture(wall), nullptr, rhi::RenderTarget()));
    // Drawn with the same glare object as the open sky, so light left over from that draw would
    // show in the sum. The sum must be exactly zero, not merely small.
    const float total = std::accumulate(hidden.begin(), hidden.end(), 0.0f,
                                        [](float sum, const glm::vec4& t) { return sum + t.r + t.g + t.b; });
    EXPECT_EQ(total, 0.0f);

    // Added onto the bloom target it is given and returned.
    const rhi::RenderTarget bloom = makeTarget(Size / 2u, rhi::TextureFormat::RGBA_16F);
    // The ghosts are added to what the target holds, so it is cleared first for the luminance
    // below to measure the ghosts alone.
    executor().clearRenderTargets(bloom);
    EXPECT_EQ(glare.drawGlare(camera, sun, false, texture(sky), nullptr, bloom).getTexture(), bloom.getTexture());
    EXPECT_GT(luminance(readColours(bloom), Size / 2u, sunPixel), 0.01f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BloomAndGlareTest, NoGlareBelowTheHorizonBehindTheCameraOrWithoutLensFlare)
{
    post::SunGlare glare(m_allocator, executor(), context->registry, *textures, m_renderTargets, context->filesystem);
    const rhi::RenderTarget sky = depthOf(0.0f);
    const rhi::RenderTarget bloom = makeTarget(Size / 2u, rhi::TextureFormat::RGBA_16F);
    struct Case {
        const char* name;
        glm::vec3 sun;
        float lensFlare;
    };
    // Each case fails one condition while the others hold. Off screen, x / 1 = 3 is far beyond the
    // edge at 1; without lens flare the sun is in view and above the horizon. The flare strength
    // is set in every round, so no case depends on the one before it.
    for (const Case& c : {Case{"below the horizon", glm::vec3(0.0f, -0.1f, -1.0f), 0.5f},
                          Case{"behind the camera", glm::vec3(0.0f, 0.2f, 1.0f), 0.5f},
                          Case{"far off screen", glm::vec3(3.0f, 0.2f, -1.0f), 0.5f},
                          Case{"no lens flare", glm::vec3(0.0f, 0.2f, -1.0f), 0.0f}}) {
        context->registry.r_lensFlare.value = c.lensFlare;
        // Taken once before both calls, so the final comparison shows that neither of them draws.
        const uint32_t before = executor().statistics().drawCalls;
        EXPECT_FALSE(
            glare.drawGlare(originCamera(), glm::normalize(c.sun), false, texture(sky), nullptr, rhi::RenderTarget())
                .isValid())
            << c.name;
        // A given target comes back even when there is no glare, so a caller can go on with the
        // returned target either way.
        EXPECT_EQ(
            glare.drawGlare(originCamera(), glm::normalize(c.sun), false, texture(sky), nullptr, bloom).getTexture(),
            bloom.getTexture())
            << c.name;
        EXPECT_EQ(executor().statistics().drawCalls, before) << c.name;
    }
    EXPECT_EQ(validationErrors(), "");
}

// Both decisions are static functions of their inputs, so this test needs no device and no
// fixture.
TEST(RaytracedShadows, AreUsedOnlyOnHardwareAndWhenTheModeAsks)
{
    struct Case {
        const char* name;
        // Filled by position: hardware, graphics API, head-mounted display, mode, converging, and
        // the number of the capture under way.
        RaytracedShadowsInputs inputs;
        bool expected;
    };
    using Api = rhi::GraphicsApiMode;
    // The first row is the baseline. The row for mode 0 also sets converging and a screenshot,
    // which would both switch mode 2 on, to show that mode 0 outweighs them. The last row sets
    // converging during a video capture, where the capture wins.
    const Case cases[] = {
        {"mode 1 on hardware", {true, Api::VULKAN, false, 1, false, 0}, true},
        {"mode 0", {true, Api::VULKAN, false, 0, true, 2}, false},
        {"software updater or none", {false, Api::VULKAN, false, 1, false, 0}, false},
        {"API mode 1", {true, Api::OPENGL, false, 1, false, 0}, false},
        {"head-mounted display", {true, Api::VULKAN, true, 1, false, 0}, false},
        {"mode 2 while converging", {true, Api::VULKAN, false, 2, true, 0}, true},
        {"mode 2 with a moving camera", {true, Api::VULKAN, false, 2, false, 0}, false},
        {"mode 2 during a screenshot", {true, Api::VULKAN, false, 2, false, 2}, true},
        {"mode 2 during a panorama", {true, Api::VULKAN, false, 2, false, 4}, true},
        {"mode 2 never during a video capture", {true, Api::VULKAN, false, 2, true, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderInstance::RaytracedShadowsWanted(c.inputs), c.expected) << c.name;
    }
    EXPECT_TRUE(RenderInstance::TiledLightShadingWanted(true, rhi::GpuMode::NVIDIA));
    // With the setting on, these modes still give false; the check after the loop shows that
    // NVIDIA alone is not enough either. Both conditions must hold.
    for (rhi::GpuMode mode : {rhi::GpuMode::AMD, rhi::GpuMode::INTEL, rhi::GpuMode::APPLE}) {
        EXPECT_FALSE(RenderInstance::TiledLightShadingWanted(true, mode));
    }
    EXPECT_FALSE(RenderInstance::TiledLightShadingWanted(false, rhi::GpuMode::NVIDIA));
}

} // namespace bloomtest
} // namespace vistrel::renderer::rl::testing
