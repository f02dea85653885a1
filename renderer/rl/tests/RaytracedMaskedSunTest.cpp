// The sun's ray-traced shadow of a masked board, drawn by the frame renderer over the scene's own
// materials and textures (texture arrays, and the bindless table): a 1 x 1 board half a unit above
// a 4 x 4 ground, its mask hiding the half of lower u, lies between the ground and the sun from
// (1, 0.3, 1). The ground behind the covered half goes dark and the ground behind the hidden half
// stays as lit as the open ground, as the shadow maps show it; only on a device whose ray-tracing
// stages cannot read the bindless table (Mesa's software device) does the whole board cast its
// shadow with the table, which the log says once. Validation layer on.

#include "RayTracingRendererTest.h"

#include "rl/shadows/VulkanRaytracingSunlight.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanUtil.h"

namespace vistrel::renderer::rl::testing {
namespace maskedsuntest {

constexpr glm::uvec2 FrameSize{32, 32};
// The ground faces +Z, the sky's up is +Y: the sun stands 12 degrees over the sky's horizon, where a
// clear day's haze lets a good part of its light through (on the horizon itself a ten-thousandth).
const glm::vec3 SunVector(1.0f, 0.3f, 1.0f);

uint32_t pixelOf(const glm::vec2& ground)
{
    return groundPixel(ground, FrameSize);
}

float luminance(const glm::vec4& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Ground points seen past the board (through its holes or beside it): the sun moves the
// board's shadow half a unit towards -x (and 0.15 towards -y).
const glm::vec2 BehindCovered(-0.1875f, 0.0625f);
const glm::vec2 BehindHidden(-0.8125f, 0.0625f);
const glm::vec2 Open(1.5625f, 0.0625f);

// The parameter: the scene's textures in the bindless table (else texture arrays).
class RaytracedMaskedSunTest : public RayTracingRendererTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize, GetParam())) {
            return;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        // The shaded ground takes the sky's light: the sky box at twice the device tests' least
        // size gives it as the default size does (the least gives it a few hundredths more, near
        // the half of the open ground's light the shadow is held to).
        context->registry.cu_genRes.set(128, SignalingMode::Silent);
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        white.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("MaskedSunGround"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("MaskedSunLeaf"), white,
                              {world::MaterialTextureParameter(world::TextureSlot::Mask, writeHalfMaskImage(),
                                                               glm::mat3(1.0f), false, 1.0f, 0)});
        addModel(81, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "MaskedSunGround"));
        addModel(82, quadRawAt(glm::vec2(-0.5f), glm::vec2(0.5f), 0.5f, "MaskedSunLeaf"));
        switchWorldAndLoadTextures();
        ASSERT_FALSE(HasFatalFailure());
        makeSunlitRenderer(SunVector);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }
    // One walkthrough frame (the camera moved); its light buffer.
    std::vector<glm::vec4> movingFrame()
    {
        frame(InterruptionRequest::MOVEMENT);
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }
};

TEST_P(RaytracedMaskedSunTest, TheTracedShadowFallsOnlyBehindTheTexelsTheMaskCovers)
{
    const bool masksTraced =
        !GetParam() || vulkan::rayTracingReadsBindlessTextures(device().getPhysicalDeviceProperties());
    frame();
    const std::vector<glm::vec4> mapped = movingFrame();
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const uint64_t before = renderer->getRaytracedSunlight()->getTraceCount();
    const std::vector<glm::vec4> traced = movingFrame();
    ASSERT_EQ(renderer->getRaytracedSunlight()->getTraceCount(), before + 1);
    for (const auto* picture : {&mapped, &traced}) {
        SCOPED_TRACE(picture == &mapped ? "shadow maps" : "traced");
        const float open = luminance((*picture)[pixelOf(Open)]);
        EXPECT_GT(open, 0.1f) << "the sun lights the open ground";
        EXPECT_LT(luminance((*picture)[pixelOf(BehindCovered)]), 0.5f * open) << "behind the texels the mask covers";
        if (picture == &mapped || masksTraced) {
            EXPECT_NEAR(luminance((*picture)[pixelOf(BehindHidden)]), open, 0.1f * open)
                << "behind the texels the mask hides";
        } else {
            EXPECT_LT(luminance((*picture)[pixelOf(BehindHidden)]), 0.5f * open) << "the board covers everywhere";
        }
    }
    movingFrame();
    const std::string note = "masked surfaces block traced rays where they are cut out";
    EXPECT_EQ(log.count(note), masksTraced ? 0u : 1u) << "said once, naming the device";
    if (!masksTraced) {
        EXPECT_TRUE(log.contains(device().getPhysicalDeviceProperties().deviceName.data()));
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(SceneTextures, RaytracedMaskedSunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Bindless" : "Arrays");
                         });

} // namespace maskedsuntest
} // namespace vistrel::renderer::rl::testing
