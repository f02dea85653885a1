// The stochastic images of the ray-traced lights turned into light, with images filled as the
// ray-generation pass would fill them: an analytic image of uniform light, a shadowed image dark
// on one half, noisy versions with a fixed pattern. The light buffer gains the analytic light
// where lit and nothing where shadowed; the filter removes noise on a flat lit area but keeps a
// shadow edge that lies on a depth edge, and leaves a clean edge alone; the box filter's three
// forms; temporal accumulation converges towards the mean and follows the screen velocity; the
// histories are made, cleared on a restart, replaced, released and remade on a size change.
// Validation layer on.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/CameraUbo.h"
#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace stochasticlights {

using lighting::TiledLightShading;

constexpr glm::uvec2 Size{32, 32};
constexpr float Analytic = 0.5f;
constexpr float Base = 0.1f;

// The shader files the executor ran, in order.
class ShaderLog : public rhi::IRenderExecutorListener {
public:
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override
    {
        if (!call.shaderPrograms.empty()) {
            shaders.emplace_back(call.shaderPrograms[0].file);
            macros.push_back(call.uberParams.getDescriptiveLine());
        }
    }
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}

    std::vector<std::string> shaders;
    std::vector<std::string> macros;
};

constexpr const char* WriteImageShader = R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
#ifdef WORDS
layout(set = 0, binding = 0, rg32ui) uniform writeonly uimage2D Target;
#else
layout(set = 0, binding = 0, rgba16f) uniform writeonly image2D Target;
#endif
layout(std430, set = 0, binding = 1) readonly buffer Input { uvec4 values[]; };
layout(std140, set = 0, binding = 2) uniform WriteParamsBlock { uvec4 size; } WriteParams;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, WriteParams.size.xy))) {
        return;
    }
    uvec4 value = values[p.y * WriteParams.size.x + p.x];
#ifdef WORDS
    imageStore(Target, ivec2(p), value);
#else
    imageStore(Target, ivec2(p), uintBitsToFloat(value));
#endif
}
#endif
)";

class StochasticLightImagesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        writeShader("WriteImage.glsl", WriteImageShader);
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        camera = std::make_unique<world::Camera>(frontCamera(Size));
        cameraBuffer = std::make_unique<world::CameraUbo::CameraBuffer>(
            world::CameraUbo::makeCameraBuffer(*camera, m_allocator, "StochasticLightImagesTest"));
        shading = std::make_unique<TiledLightShading>(m_allocator, *cameraBuffer, context->registry, executor());
        gBuffer = std::make_unique<GBuffer>(executor(), m_renderTargets);
        gBuffer->initialize(Size, true);
        for (rhi::RenderTarget& target : gBuffer->targets) {
            rhi::RenderTarget each = target;
            executor().clearRenderTargets(each);
        }
        depthNormals = poolTexture("TestDepthNormals", rhi::TextureFormat::RG_32UI);
        setDepths([](uint32_t) { return 2.0f; });
        exposure = makeTexture(rhi::TextureFormat::R_32F, glm::uvec2(1));
        executor().clearTextureGpuData(exposure, glm::vec4(1.0f), 0);
        lightBuffer = poolTarget("TestLightBuffer", rhi::TextureFormat::RGBA_16F);
        mode = std::make_unique<RenderingMode>(context->registry);
        calls = std::make_shared<ShaderLog>();
        executor().addListener(calls);
    }
    void TearDown() override
    {
        if (m_executor && calls) {
            executor().removeListener(calls);
        }
        shading.reset();
        mode.reset();
        exposure.reset();
        depthNormalsTarget = rhi::RenderTarget();
        depthNormals.reset();
        lightBuffer = rhi::RenderTarget();
        gBuffer.reset();
        cameraBuffer.reset();
        FrameTest::TearDown();
    }

    rhi::RenderTarget poolTarget(const char* name, rhi::TextureFormat format)
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = format;
        rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
        parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        return m_renderTargets->get(parameters);
    }
    std::shared_ptr<rhi::Texture2D> poolTexture(const char* name, rhi::TextureFormat format)
    {
        depthNormalsTarget = poolTarget(name, format);
        return std::dynamic_pointer_cast<rhi::Texture2D>(depthNormalsTarget.getTexture());
    }

    void writeBits(const rhi::RenderTarget& target, const std::vector<glm::uvec4>& bits, bool words)
    {
        const glm::uvec2 size = target.getTextureResolution(0);
        ASSERT_EQ(bits.size(), size_t(size.x) * size.y);
        const auto input = makeBuffer<rhi::SSBO>(bits.data(), bits.size() * sizeof(glm::uvec4));
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        params.setEmptyMacro("WORDS", words);
        call.setShader("WriteImage.glsl", params);
        rhi::TextureImageBinding binding;
        binding.texture = rhi::WeakRenderTarget(target);
        binding.access = rhi::ImageAccessType::WRITE;
        binding.format = words ? rhi::ImageUnitFormat::RG32UI : rhi::ImageUnitFormat::RGBA16F;
        binding.mipLevelCount = 1;
        call.uniformImageTexture("Target", binding, true);
        call.storageBuffer("Input", input, rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ),
                           false, {});
        call.attachResource("WriteParams", rhi::DataBlock<64>::fromValue(glm::uvec4(size, 0, 0)));
        call.setupComputeDispatchGroups(glm::uvec3((size.x + 7) / 8, (size.y + 7) / 8, 1));
        executor().executeDrawCall(call);
    }
    // Grey light of the given level per pixel (index = row * width + column).
    template <typename Level>
    void fill(const rhi::RenderTarget& target, Level level)
    {
        const glm::uvec2 size = target.getTextureResolution(0);
        std::vector<glm::uvec4> bits(size.x * size.y);
        for (uint32_t i = 0; i < bits.size(); ++i) {
            const float value = level(i);
            bits[i] = glm::floatBitsToUint(glm::vec4(value, value, value, 1.0f));
        }
        writeBits(target, bits, false);
    }
    // The depth-and-normals words of surfaces facing the camera at the given distance per pixel.
    template <typename Distance>
    void setDepths(Distance distance)
    {
        std::vector<glm::uvec4> words(Size.x * Size.y);
        for (uint32_t i = 0; i < words.size(); ++i) {
            const glm::vec4 clip = camera->getProjectionMatrix() * glm::vec4(0.0f, 0.0f, -distance(i), 1.0f);
            // The normal +Z is the octahedral word 0.
            words[i] = glm::uvec4(glm::floatBitsToUint(clip.z / clip.w), 0u, 0u, 0u);
        }
        writeBits(depthNormalsTarget, words, true);
    }

    // A frame's images filled by the given levels, resolved into the light buffer, which starts
    // at Base; answers the light buffer.
    template <typename Shadowed>
    std::vector<glm::vec4> resolveFrame(Shadowed shadowed)
    {
        TiledLightShading::StochasticImages images = shading->prepareStochasticImages(*gBuffer);
        fill(images.analyticUnshadowed, [](uint32_t) { return Analytic; });
        fill(images.stochasticShadowed, shadowed);
        fill(images.stochasticUnshadowed, [](uint32_t) { return Analytic; });
        fill(lightBuffer, [](uint32_t) { return Base; });
        shading->resolveStochasticImages(images, lightBuffer, *gBuffer, depthNormals, exposure, *camera);
        return readColours(lightBuffer);
    }

    static bool leftHalf(uint32_t i) { return i % Size.x < Size.x / 2; }
    // A fixed pattern of +1 and -1.
    static float pattern(uint32_t i, uint32_t seed = 7)
    {
        uint32_t h = (i + 1) * 2654435761u ^ seed * 40503u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 1u) != 0 ? 1.0f : -1.0f;
    }

    size_t runs(const std::string& shader) const
    {
        size_t n = 0;
        for (const std::string& file : calls->shaders) {
            n += file.find(shader) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<world::Camera> camera;
    std::unique_ptr<world::CameraUbo::CameraBuffer> cameraBuffer;
    std::unique_ptr<TiledLightShading> shading;
    std::unique_ptr<GBuffer> gBuffer;
    rhi::RenderTarget depthNormalsTarget;
    std::shared_ptr<rhi::Texture2D> depthNormals;
    std::shared_ptr<rhi::Texture2D> exposure;
    rhi::RenderTarget lightBuffer;
    std::unique_ptr<RenderingMode> mode;
    std::shared_ptr<ShaderLog> calls;
};

TEST_F(StochasticLightImagesTest, WithoutTheFilterOnlyTheCombinationAddsTheLightWhereLitAndNothingWhereShadowed)
{
    context->registry.r_rtxArtificialLightsFilter.value = false;
    context->registry.r_rtxArtificialLightsTempAccumulation.value = false;
    // Lit on the left, shadowed on the right; one lit pixel's sample overshoots the analytic light.
    const std::vector<glm::vec4> light = resolveFrame([](uint32_t i) {
        return i == 3 ? 2.0f * Analytic : leftHalf(i) ? Analytic : 0.0f;
    });
    for (uint32_t i = 0; i < light.size(); ++i) {
        const float expected = Base + (leftHalf(i) ? Analytic : 0.0f);
        ASSERT_NEAR(light[i].r, expected, 2e-3f) << "pixel " << i % Size.x << ", " << i / Size.x;
        ASSERT_NEAR(light[i].b, expected, 2e-3f);
    }
    EXPECT_EQ(runs("ArtLightsCombine.glsl"), 1u);
    for (const char* skipped : {"TemporalAA", "ArtLightsEstimateNoise", "BoxFilter", "SunShadowFilter"}) {
        EXPECT_EQ(runs(skipped), 0u) << skipped;
    }
    EXPECT_FALSE(shading->getAnalyticUnshadowedHistory().isValid()) << "without accumulation the histories go";
    EXPECT_FALSE(shading->getStochasticShadowedHistory().isValid());
}

TEST_F(StochasticLightImagesTest, TheFilterRemovesNoiseOnAFlatLitAreaButKeepsAShadowEdgeOnADepthEdge)
{
    context->registry.r_rtxArtificialLightsTempAccumulation.value = false;
    // Lit on the left with +-30 % noise, shadowed on the right; the right half is a surface
    // nearer the camera.
    const auto noisyHalf = [](uint32_t i) { return leftHalf(i) ? Analytic * (1.0f + 0.3f * pattern(i)) : 0.0f; };
    setDepths([](uint32_t i) { return leftHalf(i) ? 2.0f : 1.0f; });
    calls->shaders.clear();
    calls->macros.clear();
    const std::vector<glm::vec4> light = resolveFrame(noisyHalf);

    // After the four images are written, the filter's passes.
    const std::vector<std::string> expected = {"WriteImage.glsl",      "ArtLightsEstimateNoise.glsl", "BoxFilter.glsl",
                                               "SunShadowFilter.glsl", "SunShadowFilter.glsl",        "CopyTexel.glsl"};
    const std::vector<std::string>& ran = calls->shaders;
    ASSERT_GE(ran.size(), expected.size());
    const size_t first = ran.size() - expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(ran[first + i].find(expected[i]), std::string::npos) << i << ": " << ran[first + i];
    }
    EXPECT_NE(calls->macros[first + 3].find("FIRST_PASS"), std::string::npos) << calls->macros[first + 3];
    EXPECT_EQ(calls->macros[first + 3].find("ADD_RESULT"), std::string::npos) << calls->macros[first + 3];
    EXPECT_NE(calls->macros[first + 4].find("ADD_RESULT"), std::string::npos) << calls->macros[first + 4];
    EXPECT_EQ(calls->macros[first + 4].find("FIRST_PASS"), std::string::npos) << calls->macros[first + 4];
    for (const std::string& file : ran) {
        EXPECT_EQ(file.find("ArtLightsCombine"), std::string::npos) << "the filter replaces the plain combination";
    }

    // Noise on the lit area, away from the edge and the border: the input's variance is
    // (0.3 x 0.5)^2.
    double sum = 0.0;
    double sumSquares = 0.0;
    int n = 0;
    for (uint32_t row = 2; row < Size.y - 2; ++row) {
        for (uint32_t column = 2; column < Size.x / 2 - 3; ++column) {
            const double value = light[row * Size.x + column].r - Base;
            sum += value;
            sumSquares += value * value;
            ++n;
        }
    }
    const double mean = sum / n;
    const double variance = sumSquares / n - mean * mean;
    const double inputVariance = std::pow(0.3 * Analytic, 2.0);
    EXPECT_NEAR(mean, Analytic, 0.05);
    EXPECT_LT(variance, 0.1 * inputVariance) << "the filter takes most of the noise away";

    // The shadowed side of the edge stays dark and the lit side lit.
    for (uint32_t row = 0; row < Size.y; ++row) {
        EXPECT_NEAR(light[row * Size.x + Size.x / 2].r, Base, 2e-3f) << "row " << row;
        EXPECT_GT(light[row * Size.x + Size.x / 2 - 1].r, Base + 0.5f * Analytic) << "row " << row;
    }

    // On one flat surface the same noisy edge is softened: light reaches into the shadow.
    setDepths([](uint32_t) { return 2.0f; });
    calls->shaders.clear();
    const std::vector<glm::vec4> flat = resolveFrame(noisyHalf);
    double spilled = 0.0;
    for (uint32_t row = 0; row < Size.y; ++row) {
        spilled += flat[row * Size.x + Size.x / 2].r - Base;
    }
    EXPECT_GT(spilled / Size.y, 0.02) << "without a depth edge the filter crosses the shadow edge";
}

TEST_F(StochasticLightImagesTest, ACleanShadowEdgeIsNeitherNoisyNorBlurredEvenOnOneSurface)
{
    context->registry.r_rtxArtificialLightsTempAccumulation.value = false;
    const std::vector<glm::vec4> light = resolveFrame([](uint32_t i) { return leftHalf(i) ? Analytic : 0.0f; });
    for (uint32_t i = 0; i < light.size(); ++i) {
        ASSERT_NEAR(light[i].r, Base + (leftHalf(i) ? Analytic : 0.0f), 2e-3f)
            << "pixel " << i % Size.x << ", " << i / Size.x;
    }
    int estimates = 0;
    for (const auto& [name, target] : m_renderTargets->getRenderTargets({"NoiseEstimate"})) {
        ++estimates;
        for (const glm::vec4& texel : readColours(target)) {
            ASSERT_EQ(texel.r, 0.0f) << name;
        }
    }
    EXPECT_EQ(estimates, 2) << "the estimate and its box-filtered copy";
}

TEST_F(StochasticLightImagesTest, TheBoxFilterAveragesABoxARowOrAColumn)
{
    // One bright pixel at (10, 12): its light spreads over the pixels whose box holds it.
    const auto impulse = poolTarget("TestImpulse", rhi::TextureFormat::RGBA_16F);
    const auto filtered = poolTarget("TestFiltered", rhi::TextureFormat::RGBA_16F);
    const glm::ivec2 at(10, 12);
    fill(impulse, [at](uint32_t i) { return i == uint32_t(at.y) * Size.x + uint32_t(at.x) ? 0.9f : 0.0f; });
    struct Case {
        const char* macros;
        glm::ivec2 reach;
    };
    for (const Case& c :
         {Case{"", {1, 1}}, Case{"SEPARATED_FILTER", {1, 0}}, Case{"SEPARATED_FILTER VERTICAL", {0, 1}}}) {
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        params.setMacro("IMAGE_FORMAT", "rgba16f");
        const std::string macros = c.macros;
        params.setEmptyMacro("SEPARATED_FILTER", macros.find("SEPARATED_FILTER") != std::string::npos);
        params.setEmptyMacro("VERTICAL", macros.find("VERTICAL") != std::string::npos);
        call.setShader("Vistrel/Post/BoxFilter.glsl", params);
        for (const auto& [name, target, access] : {std::tuple{"InputImage", impulse, rhi::ImageAccessType::READ},
                                                   std::tuple{"OutputImage", filtered, rhi::ImageAccessType::WRITE}}) {
            rhi::TextureImageBinding binding;
            binding.texture = rhi::WeakRenderTarget(target);
            binding.access = access;
            binding.format = rhi::ImageUnitFormat::RGBA16F;
            binding.mipLevelCount = 1;
            call.uniformImageTexture(name, binding, true);
        }
        const int32_t block[4] = {int32_t(Size.x), int32_t(Size.y), 3, 0};
        call.attachResource("BoxFilterParams", rhi::DataBlock<64>::fromValue(block));
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(Size, 1), glm::uvec3(8, 8, 1));
        executor().executeDrawCall(call);
        const std::vector<glm::vec4> result = readColours(filtered);
        const float share = 0.9f / float((2 * c.reach.x + 1) * (2 * c.reach.y + 1));
        for (uint32_t i = 0; i < result.size(); ++i) {
            const glm::ivec2 offset = glm::abs(glm::ivec2(i % Size.x, i / Size.x) - at);
            const bool reached = offset.x <= c.reach.x && offset.y <= c.reach.y;
            ASSERT_NEAR(result[i].r, reached ? share : 0.0f, 1e-3f) << c.macros << ": pixel " << i;
        }
    }
}

TEST_F(StochasticLightImagesTest, TemporalAccumulationConvergesTowardsTheMean)
{
    context->registry.r_rtxArtificialLightsFilter.value = false;
    // An exposure under which the blending's roll-off hardly bends these levels.
    executor().clearTextureGpuData(exposure, glm::vec4(0.05f), 0);
    // Mean and standard deviation over the pixels.
    const auto statistics = [](const std::vector<glm::vec4>& texels, float offset) {
        double sum = 0.0;
        double sumSquares = 0.0;
        for (const glm::vec4& texel : texels) {
            sum += texel.r - offset;
            sumSquares += double(texel.r - offset) * (texel.r - offset);
        }
        const double mean = sum / texels.size();
        return glm::dvec2(mean, std::sqrt(std::max(sumSquares / texels.size() - mean * mean, 0.0)));
    };
    // The shadowed image is the analytic light with noise spread evenly over +-50 %, a new
    // pattern each frame: its mean is the analytic light.
    constexpr int Frames = 60;
    const double InputDeviation = 0.5 * Analytic / std::sqrt(3.0);
    std::vector<glm::vec4> light;
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
    std::vector<float> noise(Size.x * Size.y);
    for (int frame = 0; frame < Frames; ++frame) {
        for (float& each : noise) {
            each = spread(random);
        }
        light = resolveFrame([&noise](uint32_t i) { return Analytic * (1.0f + noise[i]); });
    }
    const glm::dvec2 accumulated = statistics(readColours(shading->getStochasticShadowedHistory()), 0.0f);
    EXPECT_NEAR(accumulated.x, Analytic, 0.02);
    EXPECT_LT(accumulated.y, 0.3 * InputDeviation) << "the frames' noise averages out";
    const glm::dvec2 added = statistics(light, Base);
    EXPECT_NEAR(added.x, Analytic, 0.04);
    EXPECT_LT(added.y, 0.3 * InputDeviation);
    EXPECT_EQ(runs("TemporalAA.glsl"), size_t(2 * Frames));

    // Without accumulation a frame's light shows its noise (limited to the analytic light).
    context->registry.r_rtxArtificialLightsTempAccumulation.value = false;
    light = resolveFrame([](uint32_t i) { return Analytic * (1.0f + 0.5f * pattern(i, 7)); });
    EXPECT_GT(statistics(light, Base).y, 0.4 * InputDeviation);
}

TEST_F(StochasticLightImagesTest, TemporalAccumulationFindsTheHistoryWhereTheVelocitySays)
{
    context->registry.r_rtxArtificialLightsFilter.value = false;
    // Lit in column 10 last frame, in column 11 now: with the velocity of one pixel to the right
    // the history meets the light; without it the light is new in 11 and lingers in 10.
    // The ranges of the added light, as shares of the analytic light (the history of a thin line
    // is clipped towards its neighbourhood, so it never stays whole).
    struct Case {
        float velocity;
        glm::vec2 column10;
        glm::vec2 column11;
    };
    for (const Case& c :
         {Case{1.0f / float(Size.x), {0.0f, 0.1f}, {0.8f, 1.0f}}, Case{0.0f, {0.5f, 1.0f}, {0.0f, 0.2f}}}) {
        rhi::ClearInfo clear{};
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(c.velocity, 0.0f, 0.0f, 0.0f);
        rhi::RenderTarget velocity = (*gBuffer)[GBufferTarget::VELOCITY];
        executor().clearRenderTargets(clear, &velocity, 1);

        TiledLightShading::StochasticImages images = shading->prepareStochasticImages(*gBuffer);
        const auto column = [](uint32_t x) { return [x](uint32_t i) { return i % Size.x == x ? Analytic : 0.0f; }; };
        fill(shading->getAnalyticUnshadowedHistory(), [](uint32_t) { return Analytic; });
        fill(shading->getStochasticShadowedHistory(), column(10));
        fill(images.analyticUnshadowed, [](uint32_t) { return Analytic; });
        fill(images.stochasticShadowed, column(11));
        fill(lightBuffer, [](uint32_t) { return Base; });
        shading->resolveStochasticImages(images, lightBuffer, *gBuffer, depthNormals, exposure, *camera);
        const std::vector<glm::vec4> light = readColours(lightBuffer);
        for (const uint32_t row : {0u, 15u, 31u}) {
            for (const auto& [x, range] : {std::pair{10u, c.column10}, std::pair{11u, c.column11}}) {
                const float added = (light[row * Size.x + x].r - Base) / Analytic;
                EXPECT_GE(added, range.x - 1e-3f) << "velocity " << c.velocity << ", column " << x << ", row " << row;
                EXPECT_LE(added, range.y + 1e-3f) << "velocity " << c.velocity << ", column " << x << ", row " << row;
            }
        }
        images = {};
    }
}

TEST_F(StochasticLightImagesTest, UnderASubsampleFactorTheHistoryIsFoundInTheShadedPartAndRestartsWhenTheFactorChanges)
{
    context->registry.r_rtxArtificialLightsFilter.value = false;
    executor().clearTextureGpuData(exposure, glm::vec4(0.05f), 0);
    // The view shaded at half its size, as the automatic subsampling does while the camera moves:
    // the images cover the top left quarter of their textures.
    const auto shadeAt = [this](float factor) {
        camera->setSubsampleOrUpscaleFactor(factor, 1.0f);
        const world::CameraUbo::Record data = world::CameraUbo::GetCameraData(*camera, *camera, 0, 0);
        executor().updateBufferData(*cameraBuffer->buffer, data.data(), MemoryAmount(data.size()), MemoryOffset(0));
    };
    shadeAt(0.5f);
    const glm::uvec2 shaded = Size / 2u;
    // Mean and standard deviation of the red channel over the shaded part.
    const auto statistics = [shaded](const std::vector<glm::vec4>& texels) {
        double sum = 0.0;
        double sumSquares = 0.0;
        for (uint32_t y = 0; y < shaded.y; ++y) {
            for (uint32_t x = 0; x < shaded.x; ++x) {
                const double value = texels[y * Size.x + x].r;
                sum += value;
                sumSquares += value * value;
            }
        }
        const double count = double(shaded.x) * shaded.y;
        const double mean = sum / count;
        return glm::dvec2(mean, std::sqrt(std::max(sumSquares / count - mean * mean, 0.0)));
    };
    // Noise spread evenly over +-50 % of the analytic light, a new pattern each frame: the still
    // view's accumulation averages it out in every pixel of the shaded part, whose history lies
    // in the same part of the history's texture.
    std::mt19937 random(2025);
    std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
    std::vector<float> noise(Size.x * Size.y);
    const auto noisyFrame = [&] {
        for (float& each : noise) {
            each = spread(random);
        }
        resolveFrame([&noise](uint32_t i) { return Analytic * (1.0f + noise[i]); });
    };
    const double InputDeviation = 0.5 * Analytic / std::sqrt(3.0);
    for (int frame = 0; frame < 60; ++frame) {
        noisyFrame();
    }
    const glm::dvec2 accumulated = statistics(readColours(shading->getStochasticShadowedHistory()));
    EXPECT_NEAR(accumulated.x, Analytic, 0.02);
    EXPECT_LT(accumulated.y, 0.3 * InputDeviation) << "the frames' noise averages out in all of the shaded part";

    // A history four times as bright as the light: one more frame at the same factor blends it in
    // (clipped into the frame's range), brighter than the light; at another factor the history
    // holds the screen elsewhere in its texture and is cleared first, as after a change of size,
    // so the frame starts from the dark side of its range.
    struct Step {
        float factor;
        bool brighter;
    };
    for (const Step& step : {Step{0.5f, true}, Step{0.75f, false}, Step{0.75f, true}, Step{1.0f, false}}) {
        shadeAt(step.factor);
        fill(shading->getStochasticShadowedHistory(), [](uint32_t) { return 4.0f * Analytic; });
        noisyFrame();
        const double mean = statistics(readColours(shading->getStochasticShadowedHistory())).x;
        EXPECT_EQ(mean > Analytic, step.brighter) << "factor " << step.factor << ": mean " << mean;
    }
}

TEST_F(StochasticLightImagesTest, HistoriesAreMadeClearedOnARestartReplacedReleasedAndRemadeOnASizeChange)
{
    context->registry.r_rtxArtificialLightsFilter.value = false;
    const auto allZero = [this](const rhi::RenderTarget& target) {
        for (const glm::vec4& texel : readColours(target)) {
            if (texel != glm::vec4(0.0f)) {
                return false;
            }
        }
        return true;
    };

    // Made and cleared with the first images.
    TiledLightShading::StochasticImages images = shading->prepareStochasticImages(*gBuffer);
    ASSERT_TRUE(shading->getAnalyticUnshadowedHistory().isTexture());
    ASSERT_TRUE(shading->getStochasticShadowedHistory().isTexture());
    EXPECT_EQ(shading->getStochasticShadowedHistory().getTextureResolution(0), Size);
    EXPECT_TRUE(allZero(shading->getAnalyticUnshadowedHistory()));
    EXPECT_TRUE(allZero(shading->getStochasticShadowedHistory()));
    for (const rhi::RenderTarget* image :
         {&images.analyticUnshadowed, &images.stochasticShadowed, &images.stochasticUnshadowed}) {
        EXPECT_EQ(image->getTextureResolution(0), Size);
        EXPECT_EQ(image->getTextureFormat(), rhi::TextureFormat::RGBA_16F);
        EXPECT_TRUE(allZero(*image));
    }

    // Replaced by the accumulated images.
    fill(images.analyticUnshadowed, [](uint32_t) { return Analytic; });
    fill(images.stochasticShadowed, [](uint32_t) { return Analytic; });
    const std::shared_ptr<rhi::TextureBase> madeHistory = shading->getAnalyticUnshadowedHistory().getTexture();
    shading->resolveStochasticImages(images, lightBuffer, *gBuffer, depthNormals, exposure, *camera);
    EXPECT_EQ(shading->getAnalyticUnshadowedHistory().getTexture(), images.analyticUnshadowed.getTexture());
    EXPECT_EQ(shading->getStochasticShadowedHistory().getTexture(), images.stochasticShadowed.getTexture());
    EXPECT_NE(shading->getAnalyticUnshadowedHistory().getTexture(), madeHistory);
    EXPECT_NEAR(readColours(shading->getStochasticShadowedHistory())[5].r, Analytic, 2e-3f);
    images = {};

    // A restart (a new accumulation's first frame) clears them; an interrupted frame and later
    // frames of the accumulation keep them.
    struct Step {
        InterruptionRequest request;
        RenderingMode::FrameAccumulationState state;
        unsigned sampleIndex;
        bool cleared;
    };
    using State = RenderingMode::FrameAccumulationState;
    for (const Step& step : {Step{InterruptionRequest::SCENE_CHANGE, State::RESTARTED, 0, true},
                             Step{InterruptionRequest::NONE, State::INTERRUPTED, 0, false},
                             Step{InterruptionRequest::NONE, State::CONVERGING, 0, true},
                             Step{InterruptionRequest::NONE, State::CONVERGING, 1, false}}) {
        fill(shading->getAnalyticUnshadowedHistory(), [](uint32_t) { return 1.0f; });
        fill(shading->getStochasticShadowedHistory(), [](uint32_t) { return 1.0f; });
        mode->evaluateFrameAccumulationState(step.request, false, 1.0f);
        ASSERT_EQ(mode->getFrameAccumulationState(), step.state);
        ASSERT_EQ(mode->currentFrameSampleIndex(), step.sampleIndex);
        shading->clearHistoriesOnRestart(*mode);
        EXPECT_EQ(allZero(shading->getAnalyticUnshadowedHistory()), step.cleared) << int(step.state);
        EXPECT_EQ(allZero(shading->getStochasticShadowedHistory()), step.cleared) << int(step.state);
    }

    // Released without accumulation, remade by the next images.
    context->registry.r_rtxArtificialLightsTempAccumulation.value = false;
    resolveFrame([](uint32_t) { return Analytic; });
    EXPECT_FALSE(shading->getAnalyticUnshadowedHistory().isValid());
    EXPECT_FALSE(shading->getStochasticShadowedHistory().isValid());
    shading->clearHistoriesOnRestart(*mode);
    EXPECT_FALSE(shading->getAnalyticUnshadowedHistory().isValid()) << "nothing to clear";
    context->registry.r_rtxArtificialLightsTempAccumulation.value = true;
    resolveFrame([](uint32_t) { return Analytic; });
    EXPECT_TRUE(shading->getStochasticShadowedHistory().isTexture());

    // Another size: the next images come with histories of their size, cleared.
    const glm::uvec2 other{24, 20};
    m_renderTargets->resizeRelativeFramebufferTextures(other, nullptr);
    gBuffer->initialize(other, true);
    images = shading->prepareStochasticImages(*gBuffer);
    EXPECT_EQ(images.stochasticShadowed.getTextureResolution(0), other);
    EXPECT_EQ(shading->getAnalyticUnshadowedHistory().getTextureResolution(0), other);
    EXPECT_EQ(shading->getStochasticShadowedHistory().getTextureResolution(0), other);
    EXPECT_TRUE(allZero(shading->getAnalyticUnshadowedHistory()));
    EXPECT_TRUE(allZero(shading->getStochasticShadowedHistory()));
    images = {};

    shading->releaseHistories();
    EXPECT_FALSE(shading->getAnalyticUnshadowedHistory().isValid());
    EXPECT_FALSE(shading->getStochasticShadowedHistory().isValid());
}

} // namespace stochasticlights
} // namespace vistrel::renderer::rl::testing
