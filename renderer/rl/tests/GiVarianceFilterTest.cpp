// The capture filter of the diffuse GI guided by the variance of each pixel's mean, on this
// machine's device (validation layer on): over a checkerboard of light on one surface, the half
// whose samples still scatter widely is smoothed towards its mean while the half whose mean has
// converged keeps its pattern; and one pass over pixels of several normals, distances, lights and
// variances (some without geometry) gives each pixel the mean its weights make, computed here
// tap by tap.

#include "FrameTestSupport.h"

#include "rl/gi/GIBase.h"
#include "rl/lighting/ScreenPassState.h"

#include "control/camera/Camera.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/shader/UberParams.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 PatternSize{24, 16};
constexpr float PatternDark = 0.2f;
constexpr float PatternBright = 1.0f;
// The spread of the samples' brightness in the noisy (left) half; the right half has none.
constexpr float NoisyDeviation = 0.4f;
constexpr uint32_t NoisyColumns = 12;

class GiVarianceFilterTest : public FrameTest {
protected:
    // A texture of its own, outside the render targets' pool.
    rhi::RenderTarget target(const char* name, rhi::TextureFormat format)
    {
        const rhi::TextureUsageFlags usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        return rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(m_allocator->allocate2DTexture(
            "GiVarianceFilterTest", name, format, PatternSize, rhi::SamplerSpecification(),
            rhi::InitialClearState::NONE, usage, static_cast<rhi::MipMapLevels>(1),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false)));
    }
    // The ray cache (a checkerboard of grey light, one sample a pixel), the traces' distances (one
    // surface at distance 1), the mean squared brightness of the samples and the depth-normal words
    // (one normal for all).
    void writePattern(const rhi::RenderTarget& cache, const rhi::RenderTarget& distances,
                      const rhi::RenderTarget& lumaSq, const rhi::RenderTarget& depthNormals)
    {
        writeShader("VariancePattern.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba32f) uniform writeonly image2D Cache;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D Distances;
layout(set = 0, binding = 2, rg32ui) uniform writeonly uimage2D DepthNormals;
layout(set = 0, binding = 3, r32f) uniform writeonly image2D LumaSq;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    float light = ((p.x + p.y) & 1) == 0 ? )" + std::to_string(PatternBright)
                                                + " : " + std::to_string(PatternDark) + R"(;
    float deviation = p.x < )" + std::to_string(NoisyColumns)
                                                + " ? " + std::to_string(NoisyDeviation) + R"( : 0.0;
    imageStore(Cache, p, vec4(vec3(light), 1.0));
    imageStore(Distances, p, vec4(1.0, 0.0, 0.0, 0.0));
    imageStore(LumaSq, p, vec4(light * light + deviation * deviation, 0.0, 0.0, 0.0));
    imageStore(DepthNormals, p, uvec4(floatBitsToUint(0.5), 1024u | (1024u << 11), 0u, 0u));
}
#endif
)");
        rhi::DrawCall call;
        call.setShader("VariancePattern.glsl", rhi::shader::UberParams());
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(PatternSize, 1), glm::uvec3(8, 8, 1));
        lighting::bindStorageImage(call, "Cache", cache, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32F);
        lighting::bindStorageImage(call, "Distances", distances, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::R32F);
        lighting::bindStorageImage(call, "LumaSq", lumaSq, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R32F);
        lighting::bindStorageImage(call, "DepthNormals", depthNormals, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::RG32UI);
        executor().executeDrawCall(call);
    }
};

// The mean difference of the light between horizontal neighbours over columns [first, last).
float contrast(const std::vector<glm::vec4>& light, uint32_t first, uint32_t last)
{
    float sum = 0.0f;
    int count = 0;
    for (uint32_t y = 2; y + 2 < PatternSize.y; ++y) {
        for (uint32_t x = first; x + 1 < last; ++x) {
            sum += std::abs(light[y * PatternSize.x + x].r - light[y * PatternSize.x + x + 1].r);
            ++count;
        }
    }
    return count > 0 ? sum / float(count) : 0.0f;
}

TEST_F(GiVarianceFilterTest, ANoisyMeanIsSmoothedWhileAConvergedOneKeepsItsPattern)
{
    const rhi::RenderTarget cache = target("VarianceCache", rhi::TextureFormat::RGBA_32F);
    const rhi::RenderTarget distances = target("VarianceDistances", rhi::TextureFormat::R_32F);
    const rhi::RenderTarget lumaSq = target("VarianceLumaSq", rhi::TextureFormat::R_32F);
    const rhi::RenderTarget depthNormals = target("VarianceDepthNormals", rhi::TextureFormat::RG_32UI);
    writePattern(cache, distances, lumaSq, depthNormals);

    world::Camera camera{glm::mat4(1.0f), PatternSize, glm::vec2(0.05f, 2000.0f)};
    const std::vector<gi::SamplePosition> taps = gi::GIBase::UniformSamplePositions();
    const rhi::RenderTarget filtered = target("VarianceFiltered", rhi::TextureFormat::RGBA_32F);
    // With the variance the filter is guided by it; without (the interactive frames' packing) it
    // smooths both halves alike.
    for (const bool guided : {true, false}) {
        SCOPED_TRACE(guided ? "guided by the variance" : "without the variance");
        rhi::RenderTarget source = target("VariancePacked", rhi::TextureFormat::RGBA_32UI);
        rhi::RenderTarget variance = guided ? target("VarianceOfMean", rhi::TextureFormat::R_32F) : rhi::RenderTarget();
        gi::GIBase::PackForFilter(executor(), cache, distances, depthNormals, source, PatternSize,
                                  guided ? lumaSq : rhi::RenderTarget(), variance);
        constexpr int Passes = 5;
        for (int pass = 0; pass < Passes; ++pass) {
            gi::GIBase::FilterPassSetup setup;
            setup.capturing = true;
            setup.lastPass = pass == Passes - 1;
            setup.step = 1 << pass;
            setup.taps = &taps;
            setup.variance = variance;
            setup.varianceOut = guided ? target(pass % 2 == 0 ? "VarianceA" : "VarianceB", rhi::TextureFormat::R_32F)
                                       : rhi::RenderTarget();
            const rhi::RenderTarget output =
                setup.lastPass
                    ? filtered
                    : target(pass % 2 == 0 ? "VariancePingPong" : "VariancePacked", rhi::TextureFormat::RGBA_32UI);
            gi::GIBase::FilterPass(executor(), source, output, setup.lastPass ? cache : rhi::RenderTarget(), camera,
                                   setup);
            source = output;
            variance = setup.varianceOut;
        }
        const std::vector<glm::vec4> light = readColours(filtered);
        ASSERT_EQ(light.size(), size_t(PatternSize.x * PatternSize.y));
        const float before = PatternBright - PatternDark;
        const float noisy = contrast(light, 2, NoisyColumns - 4);
        const float converged = contrast(light, NoisyColumns + 4, PatternSize.x - 2);
        // The first pass alone mixes the squares of both colours (the later ones' steps are even).
        if (guided) {
            EXPECT_LT(noisy, 0.4f * before) << "the noisy half is smoothed";
            EXPECT_GT(converged, 0.95f * before) << "the converged half keeps its pattern";
        } else {
            EXPECT_LT(noisy, 0.1f * before) << "without the variance both halves are smoothed alike";
            EXPECT_LT(converged, 0.1f * before) << "without the variance both halves are smoothed alike";
        }
        // The light's mean stays where it was.
        float mean = 0.0f;
        for (const glm::vec4& texel : light) {
            mean += texel.r;
        }
        EXPECT_NEAR(mean / float(light.size()), (PatternBright + PatternDark) / 2.0f, 0.05f);
        EXPECT_EQ(light[5].a, 1.0f) << "the cache's sample count";
    }
    EXPECT_EQ(validationErrors(), "");
}

// The packed pixels of the pass below, as this file and its shader both compute them: light in
// steps of a sixteenth (exact in half floats), four normal words (straight up; tilted slightly;
// by 45 degrees; facing away), distances a relative 1 % apart and one pixel without geometry.
constexpr std::array<uint32_t, 4> NormalWords = {1024u | (1024u << 11), 1126u | (1024u << 11), 1536u | (1024u << 11),
                                                 1791u | (1536u << 11)};
constexpr glm::ivec2 NoGeometryPixel{5, 7};

struct PackedPixel {
    glm::vec3 light;
    uint32_t normalWord = 0;
    float distance = 0.0f;
    float variance = 0.0f;
};

PackedPixel packedPixel(glm::ivec2 p)
{
    PackedPixel pixel;
    const float light = float((p.x * 7 + p.y * 3) % 16) / 16.0f;
    pixel.light = glm::vec3(light, light * 0.5f, 0.25f);
    pixel.normalWord = NormalWords[size_t((p.x / 3 + p.y / 2) % 4)];
    pixel.distance = p == NoGeometryPixel ? 0.0f : 2.0f + 0.02f * float((p.x + 2 * p.y) % 5);
    pixel.variance = 0.001f * float((p.x + p.y) % 7 + 1);
    return pixel;
}

glm::vec3 decodedNormal(uint32_t word)
{
    const auto coordinate = [](uint32_t bits) { return std::clamp((float(bits) - 1024.0f) / 1023.0f, -1.0f, 1.0f); };
    glm::vec2 p(coordinate(word & 0x7ffu), coordinate((word >> 11) & 0x7ffu));
    const float z = 1.0f - std::abs(p.x) - std::abs(p.y);
    if (z < 0.0f) {
        p = (1.0f - glm::abs(glm::vec2(p.y, p.x))) * glm::vec2(p.x >= 0.0f ? 1.0f : -1.0f, p.y >= 0.0f ? 1.0f : -1.0f);
    }
    return glm::normalize(glm::vec3(p, z));
}

float brightness(glm::vec3 light)
{
    return glm::dot(light, glm::vec3(0.2126f, 0.7152f, 0.0722f));
}

// One capture pass at `step` over the pixels above, tap by tap as its weights are documented:
// the tap's weight, the normals' cosine to the power 32, e^-(distance difference / 2 % of the
// pixel's distance) and e^-(brightness difference / (sigma x the pixel's deviation)).
glm::vec3 filteredPixel(glm::ivec2 p, const std::vector<gi::SamplePosition>& taps, int step)
{
    const PackedPixel centre = packedPixel(p);
    const glm::vec3 normal = decodedNormal(centre.normalWord);
    const float stopping = gi::GIBase::VarianceStoppingSigma * std::sqrt(centre.variance) + 1e-4f;
    glm::vec3 sum(0.0f);
    float weights = 0.0f;
    for (const gi::SamplePosition& tap : taps) {
        const glm::ivec2 at = p + glm::ivec2(glm::round(glm::vec2(tap))) * step;
        if (glm::any(glm::lessThan(at, glm::ivec2(0)))
            || glm::any(glm::greaterThanEqual(at, glm::ivec2(PatternSize)))) {
            continue;
        }
        const PackedPixel neighbour = packedPixel(at);
        if (neighbour.distance <= 0.0f) {
            continue;
        }
        const float cosine = std::max(glm::dot(decodedNormal(neighbour.normalWord), normal), 0.0f);
        const float weight =
            tap.z * std::pow(cosine, 32.0f)
            * std::exp(-std::abs(neighbour.distance - centre.distance) / (0.02f * centre.distance + 1e-4f))
            * std::exp(-std::abs(brightness(neighbour.light) - brightness(centre.light)) / stopping);
        sum += neighbour.light * weight;
        weights += weight;
    }
    return weights > 0.0f ? sum / weights : centre.light;
}

TEST_F(GiVarianceFilterTest, ACapturePassGivesEachPixelTheMeanItsNeighboursWeightsMake)
{
    const std::string words = std::to_string(NormalWords[0]) + "u, " + std::to_string(NormalWords[1]) + "u, "
                              + std::to_string(NormalWords[2]) + "u, " + std::to_string(NormalWords[3]) + "u";
    writeShader("FilterPattern.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba32ui) uniform writeonly uimage2D Packed;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D Variance;
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D Cache;
const uint Words[4] = uint[4]()" + words + R"();
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    float light = float((p.x * 7 + p.y * 3) % 16) / 16.0;
    float distance = p == ivec2()" + std::to_string(NoGeometryPixel.x)
                                          + ", " + std::to_string(NoGeometryPixel.y)
                                          + R"() ? 0.0 : 2.0 + 0.02 * float((p.x + 2 * p.y) % 5);
    imageStore(Packed, p, uvec4(packHalf2x16(vec2(light, light * 0.5)), packHalf2x16(vec2(0.25, 0.0)),
                                Words[(p.x / 3 + p.y / 2) % 4], floatBitsToUint(distance)));
    imageStore(Variance, p, vec4(0.001 * float((p.x + p.y) % 7 + 1)));
    imageStore(Cache, p, vec4(0.0, 0.0, 0.0, 3.0));
}
#endif
)");
    const rhi::RenderTarget source = target("FilterPacked", rhi::TextureFormat::RGBA_32UI);
    const rhi::RenderTarget variance = target("FilterVariance", rhi::TextureFormat::R_32F);
    const rhi::RenderTarget cache = target("FilterCache", rhi::TextureFormat::RGBA_32F);
    rhi::DrawCall call;
    call.setShader("FilterPattern.glsl", rhi::shader::UberParams());
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(PatternSize, 1), glm::uvec3(8, 8, 1));
    lighting::bindStorageImage(call, "Packed", source, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32UI);
    lighting::bindStorageImage(call, "Variance", variance, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R32F);
    lighting::bindStorageImage(call, "Cache", cache, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32F);
    executor().executeDrawCall(call);

    world::Camera camera{glm::mat4(1.0f), PatternSize, glm::vec2(0.05f, 2000.0f)};
    // The capture filter's first passes (equal weights) and its later ones (Gaussian weights).
    const std::vector<gi::SamplePosition> uniform = gi::GIBase::UniformSamplePositions();
    const std::vector<gi::SamplePosition> gaussian = gi::GIBase::SvgfSamplePositions();
    for (const auto& [taps, step] : {std::pair{&uniform, 1}, std::pair{&gaussian, 2}}) {
        SCOPED_TRACE("step " + std::to_string(step));
        gi::GIBase::FilterPassSetup setup;
        setup.capturing = true;
        setup.lastPass = true;
        setup.step = step;
        setup.taps = taps;
        setup.variance = variance;
        setup.varianceOut = target("FilterVarianceOut", rhi::TextureFormat::R_32F);
        const rhi::RenderTarget filtered = target("FilterOut", rhi::TextureFormat::RGBA_32F);
        gi::GIBase::FilterPass(executor(), source, filtered, cache, camera, setup);
        const std::vector<glm::vec4> light = readColours(filtered);
        ASSERT_EQ(light.size(), size_t(PatternSize.x * PatternSize.y));
        for (int y = 0; y < int(PatternSize.y); ++y) {
            for (int x = 0; x < int(PatternSize.x); ++x) {
                const glm::vec4 texel = light[size_t(y) * PatternSize.x + size_t(x)];
                if (glm::ivec2(x, y) == NoGeometryPixel) {
                    EXPECT_EQ(texel, glm::vec4(0.0f)) << "a pixel without geometry stays empty";
                    continue;
                }
                const glm::vec3 expected = filteredPixel({x, y}, *taps, step);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(texel[c], expected[c], 1e-4f + 1e-4f * expected[c])
                        << "pixel " << x << ", " << y << ", channel " << c;
                }
                EXPECT_EQ(texel.a, 3.0f) << "the cache's sample count";
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
