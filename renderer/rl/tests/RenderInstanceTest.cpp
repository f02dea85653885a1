// A render instance draws a small scene of quads on this machine's device: the G-buffer words
// where geometry is, the stencil-guarded composition over the white background, the scene
// buffer's history and the final image, with the validation layer silent.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/passes/BrdfLookupTable.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::testing {
namespace instancetest {

constexpr glm::uvec2 Size{16, 16};
// The quad spans view-space x and y in [-0.5, 0.5] at distance 2 with a 90 degree field of
// view: the pixels 6 to 9 of each axis.
constexpr uint32_t Inside = 7 * 16 + 8;
constexpr uint32_t Outside = 0;
// The quad's albedo word: its linear albedo (1, 0.5, 0.25) sRGB-encoded, material type 0.
constexpr uint32_t QuadAlbedoWord = 0x0089BCFFu;

class RenderInstanceTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Turned slightly about +Y so that the normal is not the encoding's zero word.
        const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(0.0f, 1.0f, 0.0f));
        scene = std::make_unique<QuadScene>(executor(), m_allocator,
                                            std::vector<QuadScene::Quad>{{turned, glm::vec3(1.0f, 0.5f, 0.25f)}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    void expectGBufferOfTheQuad(const GBuffer& gBuffer)
    {
        const std::vector<uint32_t> albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
        ASSERT_EQ(albedo.size(), 256u);
        EXPECT_EQ(albedo[Inside], QuadAlbedoWord) << "albedo bytes 255, 188, 137 and material type 0";
        EXPECT_EQ(albedo[Outside], 0u);
        const std::vector<uint32_t> normals = readWords(gBuffer[GBufferTarget::NORMAL]);
        const glm::vec3 normal = decodeNormalWord(normals[Inside]);
        EXPECT_NEAR(normal.x, std::sin(0.3f), 1e-3f);
        EXPECT_NEAR(normal.z, std::cos(0.3f), 1e-3f);
        const glm::vec3 geometric = decodeNormalWord(readWords(gBuffer[GBufferTarget::GEOMETRIC_NORMAL])[Inside]);
        EXPECT_NEAR(glm::dot(geometric, normal), 1.0f, 1e-2f);
    }

    // The front camera at a fixed exposure: the quad is black, and the automatic exposure of black
    // geometry in front of a background drawn at the inverse of the exposure runs away.
    static world::Camera fixedExposureCamera()
    {
        world::Camera camera = frontCamera(Size);
        CameraParams manual;
        manual.setAutoexposure(false);
        manual.setExposure(0.5f);
        camera.updateFromParams(manual);
        return camera;
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
};

TEST_F(RenderInstanceTest, DepthPrePassAndImageStoresFillTheGBufferWords)
{
    GBuffer gBuffer = instance->fillGBuffer();
    EXPECT_EQ(scene->zFillPasses, 1);
    EXPECT_EQ(scene->geometryPasses, 1);
    EXPECT_EQ(scene->lastProperties.zTest, GeometryPassZTest::EQUAL_NO_WRITE);
    EXPECT_FALSE(scene->lastProperties.writeStencil);
    EXPECT_EQ(scene->lastProperties.materialFlags, 6u);
    expectGBufferOfTheQuad(gBuffer);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, WithoutDepthPrePassTheGeometryPassWritesAttachmentsAndStencil)
{
    context->registry.r_preZGBuffer.set(false, SignalingMode::Emit);
    GBuffer gBuffer = instance->fillGBuffer();
    EXPECT_EQ(scene->zFillPasses, 0);
    EXPECT_EQ(scene->lastProperties.zTest, GeometryPassZTest::TEST_AND_WRITE);
    EXPECT_TRUE(scene->lastProperties.writeStencil);
    expectGBufferOfTheQuad(gBuffer);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, StaticVelocitiesAreZeroForAStillCamera)
{
    instance->setCurrentCameraAsLastCamera();
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance->fillGBuffer();
    const std::vector<glm::vec4> velocity = readColours(gBuffer[GBufferTarget::VELOCITY]);
    ASSERT_EQ(velocity.size(), 256u);
    for (size_t i = 0; i < velocity.size(); ++i) {
        ASSERT_NEAR(velocity[i].x, 0.0f, 1e-4f) << "pixel " << i;
        ASSERT_NEAR(velocity[i].y, 0.0f, 1e-4f) << "pixel " << i;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, TheSceneIsComposedOverTheWhiteBackgroundWhereNoGeometryIs)
{
    // The white background is drawn at the inverse of the exposure the last frame measured, so
    // that it shows white in the final image.
    instance->startPipeline();
    instance->renderAndReturnLdrResult();
    const float exposure = instance->getAutoExposure().downloadExposure().x;
    ASSERT_GT(exposure, 0.0f);
    const RenderInstance::Result result = instance->startPipeline();
    const std::vector<glm::vec4> colour = readColours(result[rhi::ColorAndDepthEnum::Color]);
    ASSERT_EQ(colour.size(), 256u);
    EXPECT_NEAR(colour[Outside].r, 1.0f / exposure, 2e-3f / exposure) << "white background";
    EXPECT_EQ(colour[Outside].r, colour[Outside].b);
    EXPECT_EQ(colour[Inside], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "the unlit light buffer";
    const std::vector<glm::vec4> depth = readColours(result[rhi::ColorAndDepthEnum::Depth]);
    EXPECT_EQ(depth[Outside].x, 0.0f) << "reversed depth is cleared to the far value";
    EXPECT_GT(depth[Inside].x, 0.0f);
    EXPECT_TRUE(result[rhi::ColorAndDepthEnum::Depth].isTexture());
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, TheFinalImageIsAnRgba8ImageOfTheScene)
{
    // The first frame measures the exposure; from the second on the background is white.
    context->registry.r_dithering.value = false;
    for (int frame = 0; frame < 2; ++frame) {
        instance->startPipeline();
        const rhi::RenderTarget image = instance->renderAndReturnLdrResult();
        EXPECT_EQ(image.getTextureFormat(), rhi::TextureFormat::RGBA_8);
        const std::vector<uint32_t> pixels = readPixels(image);
        ASSERT_EQ(pixels.size(), 256u);
        EXPECT_EQ(pixels[Outside], vulkan::testing::rgba(255, 255, 255, 255)) << "frame " << frame;
        EXPECT_EQ(pixels[Inside], vulkan::testing::rgba(0, 0, 0, 255)) << "frame " << frame;
        instance->setCurrentCameraAsLastCamera();
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, EachFrameSwapsTheSceneBufferSoTheLastFrameBecomesHistory)
{
    instance->startPipeline();
    const std::shared_ptr<rhi::Texture2D> first = instance->getSceneTargetCurrent();
    instance->setCurrentCameraAsLastCamera();
    mode->processInterruptions(0.0f, false, false, true, 1.0f);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    instance->startPipeline();
    EXPECT_NE(instance->getSceneTargetCurrent(), first);
    EXPECT_EQ(instance->getSceneBuffer().getTexture(SceneBufferTarget::LAST), first);
    EXPECT_EQ(validationErrors(), "");
}

// The scene buffer keeps the view's size while the shading resolution changes under it: frames at
// full resolution (the composed scene copied into the buffer, r_tempAa off), then upscaled by 2
// (the shading-sized targets halve), then at full resolution again. Each frame's current and last
// targets stay 16 x 16, and the final image shows the quad where it belongs.
TEST_F(RenderInstanceTest, TheSceneBufferKeepsTheViewsSizeWhileTheShadingResolutionChanges)
{
    context->registry.r_dithering.value = false;
    context->registry.r_tempAa.value = false;
    const world::Camera camera = fixedExposureCamera();
    for (const float upscale : {1.0f, 1.0f, 2.0f, 2.0f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "upscaled by " << upscale);
        instance->setCamera(camera, nullptr, 1.0f, upscale);
        instance->startPipeline();
        const rhi::RenderTarget image = instance->renderAndReturnLdrResult();
        const std::shared_ptr<rhi::Texture2D> current = instance->getSceneTargetCurrent();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->getResolution(0), Size);
        const auto last = instance->getSceneBuffer().getTexture(SceneBufferTarget::LAST);
        if (last) {
            EXPECT_EQ(last->getResolution(0), Size) << "the history";
        }
        ASSERT_EQ(image.getTargetTextureResolution(), Size);
        const std::vector<uint32_t> pixels = readPixels(image);
        EXPECT_EQ(pixels[Inside], vulkan::testing::rgba(0, 0, 0, 255)) << "the quad";
        EXPECT_EQ(pixels[Outside], vulkan::testing::rgba(255, 255, 255, 255)) << "the background";
        instance->setCurrentCameraAsLastCamera();
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, AFrameShadedAtHalfResolutionFillsTheViewsFinalImage)
{
    context->registry.r_dithering.value = false;
    const world::Camera camera = fixedExposureCamera();
    struct Case {
        const char* name;
        float subsample;
        float upscale;
        uint32_t gBufferWidth; // subsampling shades a corner of full-size targets
    };
    const Case cases[] = {{"subsampled", 0.5f, 1.0f, 16}, {"upscaled", 1.0f, 2.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half the resolution in each axis: the quad's pixels 6 to 9 are shaded as 3 and 4.
        instance->setCamera(camera, nullptr, c.subsample, c.upscale);
        ASSERT_EQ(instance->getCurrentCamera().getShadingResolution(0), glm::vec2(8.0f));
        GBuffer gBuffer = instance->fillGBuffer();
        const std::vector<uint32_t> albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
        const uint32_t w = c.gBufferWidth;
        ASSERT_EQ(albedo.size(), w * w);
        EXPECT_EQ(albedo[3 * w + 3], QuadAlbedoWord) << "the quad";
        EXPECT_EQ(albedo[4 * w + 4], QuadAlbedoWord);
        EXPECT_EQ(albedo[5 * w + 5], 0u) << "beyond the quad";
        EXPECT_EQ(albedo[7 * w + 7], 0u);

        // The final image has the view's full size and shows the quad where it belongs.
        for (int frame = 0; frame < 2; ++frame) {
            instance->setCamera(camera, nullptr, c.subsample, c.upscale);
            instance->startPipeline();
            const rhi::RenderTarget image = instance->renderAndReturnLdrResult();
            ASSERT_EQ(image.getTargetTextureResolution(), Size);
            const std::vector<uint32_t> pixels = readPixels(image);
            instance->setCurrentCameraAsLastCamera();
            if (frame == 0) {
                continue; // the first frame measures the exposure
            }
            EXPECT_EQ(pixels[7 * 16 + 7], vulkan::testing::rgba(0, 0, 0, 255)) << "the quad";
            EXPECT_EQ(pixels[Inside], vulkan::testing::rgba(0, 0, 0, 255)) << "the quad";
            for (const uint32_t background : {0u, 15u, 15u * 16u, 255u, 2u * 16u + 12u}) {
                EXPECT_EQ(pixels[background], vulkan::testing::rgba(255, 255, 255, 255)) << "pixel " << background;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, TheSceneCopiedAtTheShadingResolutionKeepsItsPicture)
{
    context->registry.r_dithering.value = false;
    // The quad's edges lie on pixel borders: an unjittered picture.
    context->registry.r_tempAa.value = false;
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    rhi::RenderTarget image;
    for (int frame = 0; frame < 2; ++frame) {
        instance->startPipeline();
        image = instance->renderAndReturnLdrResult();
        instance->setCurrentCameraAsLastCamera();
    }
    EXPECT_EQ(instance->getSubsampledScene(nullptr), nullptr);
    instance->setCamera(frontCamera(Size), nullptr, 0.5f, 1.0f);
    const std::shared_ptr<rhi::Texture2D> small =
        instance->getSubsampledScene(std::dynamic_pointer_cast<rhi::Texture2D>(image.getTexture()));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getResolution(0), glm::uvec2(8));
    const std::vector<glm::vec4> pixels =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(small)));
    ASSERT_EQ(pixels.size(), 64u);
    // Each pixel is the mean of two by two of the image: the quad's pixels 6 to 9 become 3 and 4.
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 8; ++column) {
            const bool quad = row >= 3 && row <= 4 && column >= 3 && column <= 4;
            EXPECT_EQ(glm::vec3(pixels[row * 8 + column]), glm::vec3(quad ? 0.0f : 1.0f)) << row << ", " << column;
        }
    }
    float factor = 1.5f;
    instance->dlssInitializationAndUpscaleFactor(Size, factor);
    EXPECT_EQ(factor, 1.5f) << "no upscaler: the factor stays";
    EXPECT_FALSE(instance->isUsingDLSS());
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, TheDebugViewDrawsTheNamedTargetOverTheFinalImage)
{
    context->registry.fb_showRt.set("GBuffer-AlbedoMaterial -UINT_RGB", SignalingMode::Emit);
    instance->startPipeline();
    const std::vector<uint32_t> pixels = readPixels(instance->renderAndReturnLdrResult());
    ASSERT_EQ(pixels.size(), 256u);
    // One tile over the whole image: the albedo where the quad is, black elsewhere.
    EXPECT_EQ(pixels[Inside], vulkan::testing::rgba(255, 188, 137, 255)) << "the albedo as stored (sRGB-encoded)";
    EXPECT_EQ(pixels[Outside], vulkan::testing::rgba(0, 0, 0, 255));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceTest, ForcedLevelsOfDetailStayWithinTheLevelsThatExist)
{
    EXPECT_EQ(instance->calcForcedLodLevel(), -1) << "interactive frames choose their own level";
    const std::pair<int, int> table[] = {{0, 0}, {2, 2}, {3, 2}, {255, 2}};
    for (const auto& [forced, expected] : table) {
        context->registry.r_forceLOD.set(forced, SignalingMode::Emit);
        EXPECT_EQ(instance->calcForcedLodLevel(), expected) << forced;
    }
    context->registry.r_forceLOD.set(-1, SignalingMode::Emit);
    context->registry.r_forceQualityMode.set(1, SignalingMode::Emit);
    mode->processInterruptions(0.0f, false, false, true, 1.0f);
    EXPECT_EQ(instance->calcForcedLodLevel(), 0) << "stills use the finest level";
}

TEST(DebugViewRequest, TrailingViewParameterAndIndexAreTakenInEitherOrder)
{
    struct Case {
        const char* value;
        std::vector<std::string> names;
        std::string view;
        std::optional<int> index;
    };
    const Case table[] = {
        {"GBuffer-Normal -UINT_rgb :1", {"GBuffer-Normal"}, "UINT_RGB", 1},
        {"GBuffer-Normal :1 -UINT_RGB", {"GBuffer-Normal"}, "UINT_RGB", 1},
        {"  A   B  ", {"A", "B"}, "", std::nullopt},
        {"-DEPTH", {}, "DEPTH", std::nullopt},
        {"A :x", {"A"}, "", std::nullopt},
    };
    for (const Case& c : table) {
        const RenderInstanceBase::DebugViewRequest request = RenderInstanceBase::ParseDebugViewRequest(c.value);
        EXPECT_EQ(request.names, c.names) << c.value;
        EXPECT_EQ(request.viewParameter, c.view) << c.value;
        EXPECT_EQ(request.index, c.index) << c.value;
    }
}

} // namespace instancetest
} // namespace vistrel::renderer::rl::testing
