// The reflections' outlier removal on this machine's device (validation layer on): over a small
// pattern of reflected light, a lone bright pixel is brought down to its neighbours while bright
// lines, edges and pixels without geometry stay as they are.

#include "FrameTestSupport.h"

#include "rl/gi/GIBase.h"
#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/shader/UberParams.h"

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 OutlierSize{24, 24};
constexpr float OutlierBackground = 0.2f;
constexpr float OutlierSpike = 10.0f;
constexpr float OutlierLine = 3.0f;
constexpr float OutlierBright = 1.5f;

// The pattern, by pixel: the light, and the distance from the eye (0 without geometry).
struct OutlierTexel {
    float light;
    float distance;
};

OutlierTexel outlierAt(glm::ivec2 p)
{
    // No geometry in the first two columns, where a spike stays too.
    if (p.x < 2) {
        return {p.y == 5 ? OutlierSpike : OutlierBackground, 0.0f};
    }
    // A lone bright pixel; a bright line two pixels wide; the right quarter brighter (an edge).
    if (p == glm::ivec2(6, 6)) {
        return {OutlierSpike, 1.0f};
    }
    if (p.x >= 10 && p.x < 12) {
        return {OutlierLine, 1.0f};
    }
    if (p.x >= 18) {
        return {OutlierBright, 1.0f};
    }
    // A lone bright pixel on a surface apart (nearer), whose neighbours are another surface.
    if (p == glm::ivec2(6, 16)) {
        return {OutlierSpike, 0.5f};
    }
    return {OutlierBackground, 1.0f};
}

class GiSpecularCleanupTest : public FrameTest {
protected:
    rhi::RenderTarget target(const char* name, rhi::TextureFormat format)
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = format;
        texture.resolution = glm::uvec3(OutlierSize, 0);
        rhi::RenderTargetParameters request(name, texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f));
        request.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        return m_renderTargets->getTextureForRenderTarget(request);
    }
    // Writes the pattern into the light (RGBA_32F) and distance (R_32F) targets.
    void writePattern(const rhi::RenderTarget& light, const rhi::RenderTarget& distances)
    {
        std::string cases;
        for (uint32_t y = 0; y < OutlierSize.y; ++y) {
            for (uint32_t x = 0; x < OutlierSize.x; ++x) {
                const OutlierTexel t = outlierAt(glm::ivec2(x, y));
                if (t.light != OutlierBackground || t.distance != 1.0f) {
                    cases += "    if (p == ivec2(" + std::to_string(x) + ", " + std::to_string(y) + ")) { t = vec2("
                             + std::to_string(t.light) + ", " + std::to_string(t.distance) + "); }\n";
                }
            }
        }
        writeShader("CleanupPattern.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba32f) uniform writeonly image2D Light;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D Distances;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    vec2 t = vec2()" + std::to_string(OutlierBackground)
                                               + R"(, 1.0);
)" + cases + R"(
    imageStore(Light, p, vec4(vec3(t.x), 4.0));
    imageStore(Distances, p, vec4(t.y));
}
#endif
)");
        rhi::DrawCall call;
        call.setShader("CleanupPattern.glsl", rhi::shader::UberParams());
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(OutlierSize, 1), glm::uvec3(8, 8, 1));
        lighting::bindStorageImage(call, "Light", light, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32F);
        lighting::bindStorageImage(call, "Distances", distances, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::R32F);
        executor().executeDrawCall(call);
    }
};

TEST_F(GiSpecularCleanupTest, ALoneBrightPixelTakesItsNeighboursLightWhileLinesEdgesAndOtherSurfacesStay)
{
    const rhi::RenderTarget light = target("CleanupLight", rhi::TextureFormat::RGBA_32F);
    const rhi::RenderTarget distances = target("CleanupDistances", rhi::TextureFormat::R_32F);
    const rhi::RenderTarget cleaned = target("CleanupResult", rhi::TextureFormat::RGBA_16F);
    writePattern(light, distances);
    // The ring turns with the frame: every turn keeps what it keeps.
    for (unsigned sampleIndex : {0u, 1u, 5u}) {
        SCOPED_TRACE(::testing::Message() << "sample index " << sampleIndex);
        gi::GIBase::CleanupSpecular(executor(), light, distances, cleaned, OutlierSize, sampleIndex);
        const std::vector<glm::vec4> colours = readColours(cleaned);
        ASSERT_EQ(colours.size(), size_t(OutlierSize.x * OutlierSize.y));
        for (uint32_t y = 0; y < OutlierSize.y; ++y) {
            for (uint32_t x = 0; x < OutlierSize.x; ++x) {
                const glm::ivec2 p(x, y);
                const glm::vec4 c = colours[y * OutlierSize.x + x];
                const float expected = p == glm::ivec2(6, 6) ? OutlierBackground : outlierAt(p).light;
                ASSERT_NEAR(c.r, expected, 0.01f * expected) << "pixel " << x << ", " << y;
                ASSERT_NEAR(c.b, expected, 0.01f * expected) << "pixel " << x << ", " << y;
                ASSERT_EQ(c.a, 4.0f) << "the sample count stays";
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
