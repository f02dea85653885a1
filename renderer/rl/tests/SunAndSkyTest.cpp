// The sun and the sky on this machine's device: a small quad casts its shadow on a ground quad on
// the side away from the sun, lit surfaces take the sun's cosine, the shadow camera moves only
// when the light moved beyond its tolerances, and the sky behind the scene is blue at the
// zenith and paler towards the horizon. The validation layer stays silent throughout.

#include "FrameTestSupport.h"
#include "TestEnvironment.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SkyRadiance.h"

#include "rhi/RenderTargetManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/tests/LogCapture.h"
#include "world/textures/TextureDataManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace vistrel::renderer::rl::testing {
namespace suntest {

constexpr glm::uvec2 Size{32, 32};
constexpr uint32_t Row = 16;

uint32_t pixel(uint32_t column, uint32_t row = Row)
{
    return row * Size.x + column;
}

class SunAndSkyTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A 4 x 4 ground facing the camera and, half a unit in front of it, a 0.5 x 0.5 quad
        // right of the centre.
        const glm::mat4 ground = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
        const glm::mat4 occluder =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.0f, 0.5f)), glm::vec3(0.5f));
        scene = std::make_unique<QuadScene>(
            executor(), m_allocator,
            std::vector<QuadScene::Quad>{{ground, glm::vec3(1.0f)}, {occluder, glm::vec3(1.0f)}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        generator = std::make_unique<ShadowGeneratorDirectional>(executor(), *scene, m_allocator);
        generator->initialize(glm::uvec2(256));
    }
    void TearDown() override
    {
        generator.reset();
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // Draws the sun's map for this sun and renders one frame; answers the light buffer.
    std::vector<glm::vec4> renderLit(const glm::vec3& sunVector)
    {
        const Aabb box(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 0.5f));
        EXPECT_TRUE(generator->setLightSource(box, -glm::normalize(sunVector), box.getCenter(),
                                              glm::vec3(0.0f, 1.0f, 0.0f), true));
        generator->drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});
        instance->setSunDirection(glm::normalize(sunVector));
        instance->setSunShadowGenerator(generator.get(), Color(1.0f));
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<ShadowGeneratorDirectional> generator;
};

struct ShadowCase {
    const char* name;
    glm::vec3 sunVector;
    // A ground pixel the occluder hides from the sun, and one the sun reaches.
    uint32_t shadowedColumn;
    uint32_t litColumn;
};

const ShadowCase ShadowCases[] = {
    // Sun to the right: the shadow falls left of the occluder, over the centre of the ground.
    {"SunFromTheRight", {1.0f, 0.0f, 1.0f}, 16, 27},
    // Sun to the left: the shadow falls right of it, past the occluder's own pixels.
    {"SunFromTheLeft", {-1.0f, 0.0f, 1.0f}, 25, 16},
};

TEST_F(SunAndSkyTest, TheOccluderShadowsTheGroundOnTheSideAwayFromTheSun)
{
    for (const ShadowCase& shadowCase : ShadowCases) {
        SCOPED_TRACE(shadowCase.name);
        const std::vector<glm::vec4> light = renderLit(shadowCase.sunVector);
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
        const float cosine = std::sqrt(0.5f);
        EXPECT_NEAR(light[pixel(shadowCase.litColumn)].r, cosine, 0.03f) << "lit ground: albedo x cosine";
        EXPECT_LT(light[pixel(shadowCase.shadowedColumn)].r, 0.05f) << "shadowed ground";
        EXPECT_NEAR(light[pixel(3)].g, cosine, 0.03f) << "far ground stays lit";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunAndSkyTest, ASurfaceFacingTheSunIsLitAndDoesNotShadowItself)
{
    const std::vector<glm::vec4> light = renderLit(glm::vec3(0.0f, 0.0f, 1.0f));
    // Straight above: full cosine on the ground and on the occluder (columns 19 to 23).
    EXPECT_NEAR(light[pixel(21)].r, 1.0f, 0.03f) << "occluder";
    EXPECT_NEAR(light[pixel(4)].r, 1.0f, 0.03f) << "ground";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunAndSkyTest, WithoutASunGeneratorTheLightBufferStaysBlack)
{
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    instance->startPipeline();
    const std::vector<glm::vec4> light = readColours(instance->getLightBuffer());
    EXPECT_EQ(light[pixel(4)], glm::vec4(0.0f));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunAndSkyTest, TheCompositionShowsTheAtmosphereWhereNoGeometryIs)
{
    AtmosphereRenderer atmosphere(executor(), m_renderTargets);
    instance->setAtmosphere(&atmosphere, AtmosphereRenderer::Parameters());
    instance->setSunDirection(glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
    // Looking straight up from above the ground: the centre of the view is the zenith.
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    instance->setCamera(camera, nullptr, 1.0f, 1.0f);
    const RenderInstance::Result result = instance->startPipeline();
    const glm::vec4 zenith = readColours(result[rhi::ColorAndDepthEnum::Color])[pixel(16, 16)];
    EXPECT_GT(zenith.b, zenith.r) << "blue sky, not the white background";
    EXPECT_LT(zenith.r, 0.9f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunAndSkyTest, TheShadowCameraCoversTheBoxAndMovesOnlyBeyondItsTolerances)
{
    const Aabb box(glm::vec3(-1.0f, 0.0f, -3.0f), glm::vec3(2.0f, 1.0f, 1.0f));
    const glm::vec3 direction = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.2f));
    const glm::vec3 up(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(generator->setLightSource(box, direction, box.getCenter(), up, false)) << "first placement";
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? 2.0f : -1.0f, (corner & 2) ? 1.0f : 0.0f, (corner & 4) ? 1.0f : -3.0f);
        const glm::vec4 uv = generator->getShadowMatrix() * glm::vec4(point, 1.0f);
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
        EXPECT_GE(uv.z, 0.0f);
        EXPECT_LE(uv.z, 1.0f);
    }
    EXPECT_FALSE(generator->setLightSource(box, direction, box.getCenter(), up, false)) << "unchanged light";
    EXPECT_TRUE(generator->setLightSource(box, direction, box.getCenter(), up, true)) << "forced";
    const glm::vec3 nudged = glm::normalize(direction + glm::vec3(0.0002f, 0.0f, 0.0f));
    EXPECT_FALSE(generator->setLightSource(box, nudged, box.getCenter(), up, false)) << "within the tolerance";
    const glm::vec3 turned = glm::normalize(direction + glm::vec3(0.05f, 0.0f, 0.0f));
    EXPECT_TRUE(generator->setLightSource(box, turned, box.getCenter(), up, false)) << "beyond the tolerance";
    EXPECT_TRUE(generator->setLightSource(box, turned, box.getCenter() + glm::vec3(0.01f, 0.0f, 0.0f), up, false))
        << "moved centre";
}

TEST(ShadowGeneratorTolerances, GrowWithTheSizeAndDistanceOfTheBox)
{
    struct Case {
        float largest;
        float distance;
        float direction;
        float position;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.001f, 0.001f},
        {5000.0f, 0.0f, 0.001f * 2.0f * std::log10(5000.0f), 0.1f},
        {0.0f, 0.0f, 0.001f, 0.001f}, // an empty box: smallest tolerances, no undefined logarithm
        {10.0f, 90.0f, 0.004f, 0.002f},
    };
    for (const Case& c : cases) {
        const auto tolerances = ShadowGeneratorDirectional::tolerancesFor(c.largest, c.distance);
        EXPECT_NEAR(tolerances.direction, c.direction, 1e-6f) << c.largest << " at " << c.distance;
        EXPECT_NEAR(tolerances.position, c.position, 1e-6f) << c.largest << " at " << c.distance;
    }
}

// The sky of one camera for a sun standing at the given direction.
class SkyTest : public FrameTest {
protected:
    // The sky of `sun` over land of `land` (the default land without one); `prepare` readies the
    // atmosphere before it draws.
    std::vector<glm::vec4> drawSky(const world::Camera& cameraToUse, const glm::vec3& sun,
                                   const std::optional<glm::vec3>& land = std::nullopt,
                                   const CVarRegistry* registry = nullptr,
                                   const std::function<void(AtmosphereRenderer&)>& prepare = {})
    {
        world::Camera camera = cameraToUse;
        const world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(camera, m_allocator, "SkyTest");
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        AtmosphereRenderer atmosphere(executor(), m_renderTargets, nullptr, registry);
        if (land) {
            atmosphere.setLandAlbedo(*land);
        }
        if (prepare) {
            prepare(atmosphere);
        }
        AtmosphereRenderer::Parameters parameters = atmosphere.getParameters();
        parameters.sunDirection = sun;
        return readColours(atmosphere.drawSky(buffer, parameters));
    }
    static world::Camera upCamera()
    {
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        return camera;
    }
};

TEST_F(SkyTest, TheZenithIsBlueAndTheHorizonPaler)
{
    const glm::vec3 highSun = glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f));
    const std::vector<glm::vec4> zenith = drawSky(upCamera(), highSun);
    ASSERT_EQ(zenith.size(), size_t(Size.x * Size.y));
    const glm::vec4 top = zenith[pixel(16)];
    EXPECT_GT(top.b, top.g);
    EXPECT_GT(top.g, top.r);
    EXPECT_GT(top.b, 0.01f);

    // Looking level (rows read back from the bottom): row 16 holds the sky just above the
    // horizon, row 0 the ground.
    const std::vector<glm::vec4> level = drawSky(frontCamera(Size), highSun);
    const glm::vec4 above = level[pixel(16, 16)];
    const glm::vec4 below = level[pixel(16, 15)];
    const glm::vec4 ground = level[pixel(16, 0)];
    const glm::vec4 high = level[pixel(16, 31)];
    EXPECT_GT(ground.r / ground.b, high.r / high.b)
        << "the ground below the horizon is grey, the sky 45 degrees up blue";
    // Along a vertical circle the clear sky is bluest between the sun and the horizon and pales
    // towards either (measured clear skies show this V of colour): the zenith, 20 degrees from
    // this sun, lies in the haze's aureole and is whiter than the sky 45 degrees up away from the
    // sun, whose blue the horizon's paleness is measured against.
    EXPECT_GT(above.r / above.b, 1.5f * high.r / high.b) << "paler (whiter) towards the horizon";
    EXPECT_GT(top.r / top.b, high.r / high.b) << "paler towards the sun";
    // The ground meets the horizon in its haze: no dark band between them (the land, of a tenth's
    // albedo and two kilometres away, darker than the sky over the horizon, which the light the
    // air scatters more than once along its long path brightens).
    const auto luminance = [](const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    EXPECT_GT(luminance(below), 0.6f * luminance(above)) << "just below the horizon";
    EXPECT_GT(luminance(ground), 0.5f * luminance(high)) << "the sunlit ground";
    EXPECT_EQ(validationErrors(), "");
}

// The sky the device draws is the CPU copy's, the light the air scatters more than once included,
// looking up and looking level (the land below the horizon too), for a high and a low sun.
TEST_F(SkyTest, TheDrawnSkyIsTheCpuCopysSky)
{
    const glm::vec3 land = AtmosphereRenderer::Parameters{}.groundAlbedo;
    const float intensity = AtmosphereRenderer::Parameters{}.sunIntensity;
    for (const float elevation : {48.6f, 10.0f}) {
        const float e = glm::radians(elevation);
        const glm::vec3 sun(0.6f * std::cos(e), std::sin(e), 0.8f * std::cos(e));
        const sky::SkyRadiance copy(sun, sky::MultipleScattering::forAlbedo(land), land);
        for (const world::Camera& camera : {upCamera(), frontCamera(Size)}) {
            const std::vector<glm::vec4> drawn = drawSky(camera, sun);
            ASSERT_EQ(drawn.size(), size_t(Size.x * Size.y));
            // Each pixel's direction as the sky shader finds it. The shader takes fewer steps than
            // the copy: the land under a low sun comes out up to 7 % brighter.
            const glm::mat4 inverse = glm::inverse(camera.getUnjitteredViewProjectionMat4());
            for (uint32_t row = 1; row < Size.y; row += 4) {
                for (uint32_t column = 1; column < Size.x; column += 4) {
                    const glm::vec2 ndc = (glm::vec2(column, row) + 0.5f) / glm::vec2(Size) * 2.0f - 1.0f;
                    const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
                    const glm::vec3 direction = glm::normalize(glm::vec3(far) / far.w - camera.getPosition());
                    const glm::vec3 expected = intensity * copy.radiance(direction);
                    const glm::vec3 got(drawn[pixel(column, row)]);
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_NEAR(got[c], expected[c], 0.08f * expected[c])
                            << "sun at " << elevation << " degrees, pixel " << column << ", " << row << ", channel "
                            << c << ", direction " << direction.x << ", " << direction.y << ", " << direction.z;
                    }
                }
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// Below the horizon the sky shows the land beyond the model: green fields, not a pale fog, seen
// from far enough that they turn bluer in the haze towards the horizon.
TEST_F(SkyTest, TheLandBelowTheHorizonFadesIntoItsHaze)
{
    const std::vector<glm::vec4> level = drawSky(frontCamera(Size), glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
    ASSERT_EQ(level.size(), size_t(Size.x * Size.y));
    // Rows from the bottom: row 0 lies about 43 degrees below the horizon, row 15 about 1.4.
    const glm::vec4 steep = level[pixel(16, 0)];
    const glm::vec4 distant = level[pixel(16, 15)];
    EXPECT_GT(steep.g, steep.r) << "green land";
    EXPECT_GT(steep.g, 1.5f * steep.b) << "green land";
    EXPECT_GT(distant.b / distant.g, 1.05f * steep.b / steep.g) << "bluer in the haze towards the horizon";
    EXPECT_EQ(validationErrors(), "");
}

// The land takes the colour of the model's ground: a brighter, greener lawn shows brighter and
// greener land below the horizon, most where it lies near, while the distant land fades into
// the same haze over the horizon.
TEST_F(SkyTest, TheLandBelowTheHorizonTakesTheGroundsColour)
{
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f));
    const glm::vec3 lawn(0.12f, 0.26f, 0.06f);
    const std::vector<glm::vec4> fields = drawSky(frontCamera(Size), sun);
    const std::vector<glm::vec4> lawns = drawSky(frontCamera(Size), sun, lawn);
    ASSERT_EQ(lawns.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(fields.size(), lawns.size());
    // Rows from the bottom: row 0 lies about 43 degrees below the horizon, row 15 about 1.4,
    // row 16 just above it.
    const glm::vec4 steepFields = fields[pixel(16, 0)];
    const glm::vec4 steep = lawns[pixel(16, 0)];
    EXPECT_GT(steep.g, 1.5f * steepFields.g) << "brighter green land near below";
    EXPECT_GT(steep.g / steep.r, steepFields.g / steepFields.r) << "greener";
    const glm::vec4 above = lawns[pixel(16, 16)];
    const glm::vec4 distant = lawns[pixel(16, 15)];
    EXPECT_NEAR(distant.g, above.g, 0.25f * above.g) << "the distant land in the horizon's haze";
    EXPECT_EQ(validationErrors(), "");
}

// The views just below the level, between the viewer's horizon and the land's (which lies lower,
// the land being seen from higher up), meet the land too, its green under the haze: no band of
// the air seen along the ground, as pale as the horizon's sky above it. Looking level through a narrow view (an eighth
// of a degree a row).
TEST_F(SkyTest, TheViewsJustBelowTheLevelShowTheLandNotABandOfAir)
{
    world::Camera narrow(glm::radians(4.0f), CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    narrow.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const std::vector<glm::vec4> level = drawSky(narrow, glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
    ASSERT_EQ(level.size(), size_t(Size.x * Size.y));
    // Rows 16 and 17 lie a sixteenth and three sixteenths of a degree above the level, rows 15
    // and 14 as far below it; row 0 two degrees below.
    const glm::vec4 above = level[pixel(16, 17)];
    for (const uint32_t row : {15u, 14u, 0u}) {
        const glm::vec4 below = level[pixel(16, row)];
        EXPECT_LT(below.b / below.g, 0.97f * above.b / above.g) << "row " << row << ": the land's green shows";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SkyTest, ALowSunReddensTheSkyTowardsIt)
{
    const std::vector<glm::vec4> high = drawSky(frontCamera(Size), glm::vec3(0.0f, 1.0f, -0.2f));
    const std::vector<glm::vec4> low = drawSky(frontCamera(Size), glm::vec3(0.0f, 0.03f, -1.0f));
    // The centre column looks towards -Z, where the low sun stands.
    for (uint32_t row : {20u, 27u}) {
        const glm::vec4 h = high[pixel(16, row)];
        const glm::vec4 l = low[pixel(16, row)];
        ASSERT_GT(h.b, 0.0f);
        ASSERT_GT(l.b, 0.0f);
        EXPECT_GT(l.r / l.b, h.r / h.b) << "row " << row;
    }
    EXPECT_EQ(validationErrors(), "");
}

// Looking up by day at the high clouds: r_cloudCirrusAmount's cirrus, from the cirrus image when
// one is loaded, and r_cloudContrails' contrails.
class HighSkyTest : public SkyTest {
protected:
    void SetUp() override
    {
        SkyTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The cirrus image the build drew, into this test's read-only texture folder.
        const std::filesystem::path drawn =
            ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / AtmosphereRenderer::CirrusTexturePath;
        const std::filesystem::path installed =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true)
            / AtmosphereRenderer::CirrusTexturePath;
        ASSERT_TRUE(std::filesystem::exists(drawn)) << "the build draws " << drawn;
        std::filesystem::create_directories(installed.parent_path());
        std::filesystem::copy_file(drawn, installed, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        textures.reset();
        SkyTest::TearDown();
    }
    // The sky with this cirrus amount and these contrails; the cirrus read from `cirrusImage`
    // (relative: of the installation's textures) unless it is empty.
    std::vector<glm::vec4> sky(float cirrus, int contrails, const std::filesystem::path& cirrusImage = {},
                               bool* imageLoaded = nullptr)
    {
        CVarRegistry& registry = context->registry;
        registry.r_cloudCirrusAmount.set(cirrus, SignalingMode::Emit);
        registry.r_cloudContrails.set(contrails, SignalingMode::Emit);
        const auto load = [&](AtmosphereRenderer& atmosphere) {
            if (!textures) {
                textures = std::make_unique<world::TextureDataManager>(context->filesystem, registry, m_allocator,
                                                                       executor(), nullptr, rhi::GpuMode::APPLE);
            }
            atmosphere.loadCirrusTexture(*textures, cirrusImage);
            if (imageLoaded) {
                *imageLoaded = atmosphere.hasCirrusTexture();
            }
        };
        return drawSky(upCamera(), sun, std::nullopt, &registry,
                       cirrusImage.empty() ? std::function<void(AtmosphereRenderer&)>() : load);
    }
    // Pixels whiter than the clear sky's (their red share grown by 3 %: the thin veil brightens the
    // blue little, and a clear day's haze already pales the sky around the sun, where the veil
    // adds the least to the red share; the clear sky drawn again comes out the same to the bit).
    static std::vector<bool> whiter(const std::vector<glm::vec4>& clear, const std::vector<glm::vec4>& drawn)
    {
        std::vector<bool> mask(drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            const float before = clear[i].r / std::max(clear[i].b, 1e-6f);
            const float after = drawn[i].r / std::max(drawn[i].b, 1e-6f);
            mask[i] = after > 1.03f * before && drawn[i].g > clear[i].g;
        }
        return mask;
    }
    static size_t count(const std::vector<bool>& mask) { return size_t(std::count(mask.begin(), mask.end(), true)); }
    // A 64 x 64 grey image (uncompressed true-colour TGA) of the test's own, `grey(x)` in each
    // column x.
    static std::filesystem::path writeImage(const char* name, const std::function<unsigned char(int)>& grey)
    {
        const std::filesystem::path image = ::vistrel::testing::runRoot() / "cirrus" / name;
        std::filesystem::create_directories(image.parent_path());
        std::ofstream file(image, std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        file.write(reinterpret_cast<const char*>(header), sizeof(header));
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const unsigned char texel[4] = {grey(x), grey(x), grey(x), 255};
                file.write(reinterpret_cast<const char*>(texel), sizeof(texel));
            }
        }
        return image;
    }

    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, 0.7f, 0.5f));
    std::unique_ptr<world::TextureDataManager> textures;
};

// The cirrus streaks cover more of the sky the more r_cloudCirrusAmount asks for, white against
// the blue, and the contrails cross it; without either the sky is the clear air's. So with the
// installation's cirrus image and with the sky's own noise.
TEST_F(HighSkyTest, ShowsCirrusAsMuchAsItsVariableAsksAndTheContrails)
{
    const std::vector<glm::vec4> clear = sky(0.0f, 0);
    ASSERT_EQ(clear.size(), size_t(Size.x * Size.y));
    EXPECT_EQ(clear, drawSky(upCamera(), sun)) << "no high clouds: the sky of the air alone";
    for (const char* image : {AtmosphereRenderer::CirrusTexturePath, ""}) {
        SCOPED_TRACE(*image != 0 ? image : "the sky's own noise");
        bool loaded = false;
        const size_t some = count(whiter(clear, sky(0.25f, 0, image, &loaded)));
        EXPECT_EQ(loaded, *image != 0);
        const size_t more = count(whiter(clear, sky(1.0f, 0, image)));
        EXPECT_GT(some, clear.size() / 50) << "the default amount shows streaks";
        EXPECT_LT(some, clear.size() / 2) << "streaks, not an overcast sky";
        EXPECT_GT(more, some) << "a larger amount covers more";
        EXPECT_EQ(clear, sky(0.0f, 0, image)) << "no cirrus asked for";
    }
    EXPECT_GT(count(whiter(clear, sky(0.0f, 150))), 0u) << "the contrails";
    EXPECT_EQ(validationErrors(), "");
}

// The streaks stand where the cirrus image is light: a black image leaves the clear sky; an image
// of white and black bands, repeated over the layer, shows its bands, and the same bands the other
// way round light the other pixels.
TEST_F(HighSkyTest, TheCirrusStandsWhereItsImageIsLight)
{
    const std::vector<glm::vec4> clear = sky(0.0f, 0);
    ASSERT_EQ(clear.size(), size_t(Size.x * Size.y));
    bool loaded = false;
    EXPECT_EQ(sky(1.0f, 0, writeImage("black.tga", [](int) { return 0; }), &loaded), clear);
    EXPECT_TRUE(loaded);
    // Four bands across the image, 9 km wide on the layer: the view straight up spans 18 km.
    const auto band = [](bool lightFirst) {
        return [lightFirst](int x) { return ((x / 16) % 2 == 0) == lightFirst ? 255 : 0; };
    };
    const std::vector<bool> bands = whiter(clear, sky(1.0f, 0, writeImage("bands.tga", band(true))));
    const std::vector<bool> inverse = whiter(clear, sky(1.0f, 0, writeImage("inverse.tga", band(false))));
    EXPECT_GT(count(bands), clear.size() / 5);
    EXPECT_GT(count(inverse), clear.size() / 5);
    size_t both = 0;
    size_t either = 0;
    for (size_t i = 0; i < clear.size(); ++i) {
        both += bands[i] && inverse[i] ? 1 : 0;
        either += bands[i] || inverse[i] ? 1 : 0;
    }
    // The view crosses two band edges, each a line of pixels half lit by either image.
    EXPECT_LE(both, 3 * Size.x) << "light bands of one are dark in the other but along their edges";
    EXPECT_GT(either, clear.size() * 8 / 10) << "white where either image is light";
    EXPECT_EQ(validationErrors(), "");
}

// A cirrus image that is missing or cannot be read: the log says so, the sky draws the cirrus from
// its own noise as if it had never been given an image.
TEST_F(HighSkyTest, AMissingOrBrokenCirrusImageIsLoggedAndTheSkysOwnStreaksShow)
{
    const std::vector<glm::vec4> own = sky(0.5f, 0);
    const std::filesystem::path folder = ::vistrel::testing::runRoot() / "cirrus";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not an image";
    std::ofstream(folder / "empty.png", std::ios::binary).flush();
    for (const std::filesystem::path& image : {folder / "missing.png", folder / "broken.png", folder / "empty.png"}) {
        SCOPED_TRACE(image.filename().string());
        const foundation_test::LogCapture log;
        bool loaded = true;
        EXPECT_EQ(sky(0.5f, 0, image, &loaded), own);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.contains("Sky: the cirrus image " + image.string()
                                 + " could not be read; the cirrus is drawn from the sky's own noise"));
    }
    EXPECT_EQ(validationErrors(), "");
}

// The cirrus is a thin veil: it adds the sunlight it scatters to the sky's own light, which stays,
// so that the sky seen past a house with the application's amount (0.5) is hardly brighter on
// the whole than the clear sky, though its streaks show. Looking level, the sun behind the viewer
// and before them.
TEST_F(SkyTest, TheCirrusVeilBrightensTheSkyLittleOnTheWhole)
{
    CVarRegistry& registry = context->registry;
    struct Case {
        const char* view;
        glm::vec3 sun;
    };
    const Case cases[] = {
        {"the sun behind", glm::normalize(glm::vec3(0.3f, 0.75f, 0.6f))},
        {"the sun ahead", glm::normalize(glm::vec3(0.2f, 0.5f, -0.8f))},
    };
    for (const Case& c : cases) {
        const auto meanAbove = [&](float cirrus, size_t& whiter, const std::vector<glm::vec4>* clear) {
            registry.r_cloudCirrusAmount.set(cirrus, SignalingMode::Emit);
            const std::vector<glm::vec4> drawn = drawSky(frontCamera(Size), c.sun, std::nullopt, &registry);
            double sum = 0.0;
            size_t count = 0;
            whiter = 0;
            // The frame's upper half: the sky above the level.
            for (size_t i = drawn.size() / 2; i < drawn.size(); ++i) {
                sum += 0.2126 * drawn[i].r + 0.7152 * drawn[i].g + 0.0722 * drawn[i].b;
                ++count;
                if (clear && drawn[i].g > 1.1f * (*clear)[i].g) {
                    ++whiter;
                }
            }
            return std::pair(count ? sum / double(count) : 0.0, drawn);
        };
        size_t none = 0;
        const auto [clearMean, clear] = meanAbove(0.0f, none, nullptr);
        size_t streaks = 0;
        const double veiled = meanAbove(0.5f, streaks, &clear).first;
        ASSERT_GT(clearMean, 0.0) << c.view;
        EXPECT_LT(veiled, 1.12 * clearMean)
            << c.view << ": a thin veil, not a pale overcast (" << veiled / clearMean << " of the clear sky)";
        EXPECT_GT(veiled, clearMean) << c.view;
        EXPECT_GT(streaks, 0u) << c.view << ": its streaks show";
    }
    EXPECT_EQ(validationErrors(), "");
}

// The night sky once the sun has set: stars, as bright as r_starBrightness makes them, turning
// with the sun; the moon's disc near the point opposite the sun, as wide as r_moonSize makes it.
// Neither shows in the day's sky.
class NightSkyTest : public SkyTest {
protected:
    // Pixels above the brightest the air scatters at night (the stars' and the moon's).
    static size_t brightPixels(const std::vector<glm::vec4>& sky, float above)
    {
        return size_t(std::count_if(sky.begin(), sky.end(), [above](const glm::vec4& c) { return c.g > above; }));
    }
    static world::Camera lookingAt(const glm::vec3& direction, float fieldOfView)
    {
        world::Camera camera(fieldOfView, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
        const glm::vec3 up = std::abs(direction.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -1.0f);
        camera.setupViewMatrix(glm::vec3(0.0f), direction, up);
        return camera;
    }
    const glm::vec3 night = glm::normalize(glm::vec3(0.3f, -0.6f, 0.5f));
    const glm::vec3 day = glm::normalize(glm::vec3(0.3f, 0.6f, 0.5f));
};

TEST_F(NightSkyTest, StarsShineAtNightAsBrightAsTheirVariableMakesThem)
{
    CVarRegistry& registry = context->registry;
    registry.g_moonPower.set(0.0f, SignalingMode::Emit);
    // The stars' light of each pixel looking up under the sun: the sky at r_starBrightness
    // `brightness` less the sky without stars.
    const auto starLight = [&](const glm::vec3& sun, float brightness) {
        registry.r_starBrightness.set(0.0f, SignalingMode::Emit);
        const std::vector<glm::vec4> air = drawSky(upCamera(), sun, std::nullopt, &registry);
        registry.r_starBrightness.set(brightness, SignalingMode::Emit);
        const std::vector<glm::vec4> sky = drawSky(upCamera(), sun, std::nullopt, &registry);
        std::vector<float> light(sky.size());
        for (size_t i = 0; i < sky.size(); ++i) {
            light[i] = sky[i].g - air[i].g;
        }
        return light;
    };
    const auto shining = [](const std::vector<float>& light) {
        std::vector<bool> mask(light.size());
        for (size_t i = 0; i < light.size(); ++i) {
            mask[i] = light[i] > 1e-7f;
        }
        return mask;
    };
    const std::vector<float> stars = starLight(night, 1.0f);
    ASSERT_EQ(stars.size(), size_t(Size.x * Size.y));
    const std::vector<bool> where = shining(stars);
    const size_t count = size_t(std::count(where.begin(), where.end(), true));
    EXPECT_GT(count, 8u) << "stars over the whole night sky";
    EXPECT_LT(count, stars.size() / 2) << "points, not a glow";
    const std::vector<float> brighter = starLight(night, 4.0f);
    for (size_t i = 0; i < stars.size(); ++i) {
        EXPECT_NEAR(brighter[i], 4.0f * stars[i], 0.02f * stars[i] + 1e-6f) << "pixel " << i;
    }
    // Turned with the sun: another night hour shows other stars in the same place.
    EXPECT_NE(shining(starLight(glm::normalize(glm::vec3(-0.3f, -0.6f, 0.5f)), 1.0f)), where);
    // By day the sky is the air's alone.
    const std::vector<float> byDay = starLight(day, 300.0f);
    EXPECT_EQ(std::count(byDay.begin(), byDay.end(), 0.0f), std::ptrdiff_t(byDay.size()));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(NightSkyTest, TheMoonsDiscStandsOppositeTheSunAsWideAsItsVariableMakesIt)
{
    CVarRegistry& registry = context->registry;
    registry.r_starBrightness.set(0.0f, SignalingMode::Emit);
    const AtmosphereRenderer::NightSky sky = AtmosphereRenderer::NightSkyFor(night, &registry);
    EXPECT_GT(sky.moonDirection.y, 0.0f) << "the moon is up while the sun is down";
    EXPECT_LT(glm::dot(sky.moonDirection, night), -0.8f) << "near the point opposite the sun";
    // A 10 degree view of the moon: 0.31 degrees a pixel.
    const world::Camera camera = lookingAt(sky.moonDirection, glm::radians(10.0f));
    const auto disc = [&](float size) {
        registry.r_moonSize.set(size, SignalingMode::Emit);
        const std::vector<glm::vec4> drawn = drawSky(camera, night, std::nullopt, &registry);
        EXPECT_GT(drawn[pixel(16, 16)].g, 0.5f) << "the moon's middle at size " << size;
        return brightPixels(drawn, 0.1f);
    };
    const size_t small = disc(4.0f);
    const size_t large = disc(8.0f);
    // Radii of about 3.3 and 6.6 pixels: some 35 and 140 pixels.
    EXPECT_GT(small, 20u);
    EXPECT_NEAR(double(large) / double(small), 4.0, 1.0) << "twice as wide, four times the area";
    registry.g_moonPower.set(0.0f, SignalingMode::Emit);
    EXPECT_EQ(brightPixels(drawSky(camera, night, std::nullopt, &registry), 0.1f), 0u) << "no moon without its light";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace suntest
} // namespace vistrel::renderer::rl::testing
