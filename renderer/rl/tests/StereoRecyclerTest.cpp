// The stereo recycler: which eye renders fully (parity of the sample index, the first
// non-dominant render of an accumulation still full), its switches and buffers, the eye macro;
// and on the device, the second eye's light reprojected from the dominant eye's where the stencil
// marks geometry, the rest of the target left as it was.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/stereo/StereoRecycler.h"

#include "cvars/CVarRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::testing {
namespace stereotest {

using Eye = RendererBase::EyeSelection;
// Texels are read back as a flat list, row by row, so column x of row y is at y * 16 + x. The
// literal 16 and 256 in the checks below rest on this size and must change with it.
constexpr glm::uvec2 Size{16, 16};

class StereoRecyclerTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal failure in the base's SetUp ends only that function, so without this check the
        // lines below would go on to use a context that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        mode = std::make_unique<RenderingMode>(context->registry);
        recycler = std::make_unique<StereoRecycler>(executor(), context->registry);
    }
    void TearDown() override
    {
        // Released by hand because the base's TearDown runs before this object's members are
        // destroyed. The instance goes before the scene and mode it was built from; resetting a
        // pointer a test never filled does nothing.
        recycler.reset();
        instance.reset();
        scene.reset();
        mode.reset();
        FrameTest::TearDown();
    }
    // Accumulating frames: the frame accumulation state leaves "restarted".
    void accumulate()
    {
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        // A fresh mode is in the restarted state, in which the recycler counts no frames, so tests
        // that expect recycling call this first. A failed ASSERT here leaves only this helper; the
        // calling test carries on.
        ASSERT_NE(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::RESTARTED);
    }

    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<StereoRecycler> recycler;
    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderInstance> instance;
};

TEST_F(StereoRecyclerTest, TheSecondNonDominantRenderOfAnAccumulationIsRecycled)
{
    EXPECT_TRUE(recycler->isDominant()) << "one render instance: always dominant";
    recycler->setActive(true);
    accumulate();
    // isDominant() tells whether the current render is a full one, not what was passed in: false
    // is given here, yet the answer stays true until a second non-dominant call follows in the
    // same accumulation.
    recycler->setDominance(false, Eye::RIGHT, *mode);
    EXPECT_TRUE(recycler->isDominant()) << "the first non-dominant render is full";
    recycler->setDominance(false, Eye::RIGHT, *mode);
    EXPECT_FALSE(recycler->isDominant());
    EXPECT_EQ(recycler->getCurrentEye(), Eye::RIGHT);
    recycler->setDominance(true, Eye::LEFT, *mode);
    EXPECT_TRUE(recycler->isDominant());

    // Inactive: the count goes; active again, it starts from nothing.
    recycler->setActive(false);
    // The two non-dominant calls above had been counted; deactivating drops that count at once,
    // without waiting for the next activation.
    EXPECT_EQ(recycler->getNonDominantFrames(), 0u);
    recycler->setActive(true);
    EXPECT_EQ(recycler->getNonDominantFrames(), 0u);

    // Switched off: setDominance changes nothing and both eyes render fully.
    context->registry.r_stereoLightRecycler.value = false;
    // With the variable on, this same pair of calls after accumulate() gave a recycled render;
    // here the count stays at 0 and the render stays full.
    recycler->setDominance(false, Eye::LEFT, *mode);
    recycler->setDominance(false, Eye::LEFT, *mode);
    EXPECT_EQ(recycler->getNonDominantFrames(), 0u);
    EXPECT_TRUE(recycler->isDominant());
    EXPECT_EQ(recycler->getCurrentEye(), Eye::LEFT) << "as the last call while switched on left it";
}

TEST_F(StereoRecyclerTest, RestartedFramesAreNotCounted)
{
    recycler->setActive(true);
    // No accumulate() in this test: the mode must still be restarted, or the two calls below would
    // count and the second would be recycled.
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::RESTARTED);
    recycler->setDominance(false, Eye::RIGHT, *mode);
    recycler->setDominance(false, Eye::RIGHT, *mode);
    EXPECT_EQ(recycler->getNonDominantFrames(), 0u);
    EXPECT_TRUE(recycler->isDominant());
}

TEST_F(StereoRecyclerTest, DominanceBuffersAndEyeMacro)
{
    // An even sample index makes the left eye dominant and an odd one the right, so the full
    // render alternates between the eyes from sample to sample.
    EXPECT_EQ(getEyeDominance(*mode), mode->currentFrameSampleIndex() % 2 == 0 ? Eye::LEFT : Eye::RIGHT);

    const rhi::RenderTarget target = makeTarget(Size);
    // One target serves as both light and depth, since only the presence of the buffers is tested
    // here. Validity needs the diffuse GI as well, which comes through a separate setter.
    recycler->setDominantLighting(target, target, frontCamera(Size));
    EXPECT_FALSE(recycler->hasValidBuffers()) << "the diffuse GI is missing";
    recycler->setDominantGiDiffuse(target);
    EXPECT_TRUE(recycler->hasValidBuffers());
    recycler->invalidateBuffers();
    EXPECT_FALSE(recycler->hasValidBuffers());
    // Invalidation lets go of the stored depth target itself, so the getter returns an invalid
    // handle.
    EXPECT_FALSE(recycler->getDominantDepth().isValid());

    struct Case {
        bool hmd, foveation;
        Eye eye;
        const char* macro; // empty: not defined
    };
    // The first two cases each switch off one of the two variables, and either is enough to leave
    // the macro out. With both on, the left eye gives 1 and the right eye 2.
    const Case cases[] = {
        {false, true, Eye::LEFT, ""},
        {true, false, Eye::LEFT, ""},
        {true, true, Eye::LEFT, "1"},
        {true, true, Eye::RIGHT, "2"},
    };
    recycler->setActive(true);
    for (const Case& c : cases) {
        context->registry.vr_hmd.value = c.hmd;
        context->registry.vr_foveation.value = c.foveation;
        // The eye reaches getFoveationUberParams() through the recycler's state, so this call must
        // come before it.
        recycler->setDominance(true, c.eye, *mode);
        const rhi::shader::UberParams params = recycler->getFoveationUberParams();
        const std::string defines = params.getDescriptiveLine();
        if (*c.macro == '\0') {
            EXPECT_EQ(defines.find("VR_EYE"), std::string::npos) << defines;
        } else {
            EXPECT_NE(defines.find(std::string("VR_EYE") + "=" + c.macro), std::string::npos) << defines;
        }
    }
}

TEST_F(StereoRecyclerTest, TheSecondEyeTakesTheDominantLightWhereGeometryIs)
{
    // About 17 degrees around the vertical axis. The turned quad still covers texel (8, 7) and
    // leaves the corner texel (0, 0) empty, and the final checks need both.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(0.0f, 1.0f, 0.0f));
    scene =
        std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{turned, glm::vec3(1.0f)}});
    instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                *mode, nullptr);
    instance->initialize(Size);
    context->registry.r_preZGBuffer.set(false, SignalingMode::Emit);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance->fillGBuffer();
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];

    const rhi::RenderTarget dominant = makeTarget(Size);
    rhi::ClearInfo green;
    green.aspectMask = rhi::ClearInfo::COLOR;
    green.color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    // The clear takes a pointer to a mutable handle and the original is const, so a copy is
    // passed. Both name the same texture, so the recycler later reads green through the original.
    rhi::RenderTarget dominantTarget = dominant;
    executor().clearRenderTargets(green, &dominantTarget, 1);
    const rhi::RenderTarget last = makeTarget(Size);
    executor().clearRenderTargets(last);
    const rhi::RenderTarget output = makeTarget(Size);
    executor().clearRenderTargets(output);

    // The dominant depth and camera are also the ones given for the second eye below, so each
    // point reprojects onto its own texel and the expected colour needs no offset.
    recycler->setDominantLighting(dominant, depth, instance->getCurrentCamera());
    // Inactive: nothing drawn.
    recycler->recycleDraw(output, last, instance->getCameraBuffer(), instance->getCurrentCamera(), depth, depth,
                          gBuffer[GBufferTarget::NORMAL], gBuffer[GBufferTarget::ALBEDO_MATERIAL], rhi::RenderTarget());
    // Index 120 is column 8, row 7, on the quad. The draw is repeated unchanged after activation,
    // so the active switch alone accounts for the different result.
    EXPECT_EQ(readColours(output)[7 * 16 + 8], glm::vec4(0.0f));

    recycler->setActive(true);
    recycler->recycleDraw(output, last, instance->getCameraBuffer(), instance->getCurrentCamera(), depth, depth,
                          gBuffer[GBufferTarget::NORMAL], gBuffer[GBufferTarget::ALBEDO_MATERIAL], rhi::RenderTarget());
    const std::vector<glm::vec4> texels = readColours(output);
    ASSERT_EQ(texels.size(), 256u);
    EXPECT_EQ(texels[7 * 16 + 8], glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) << "the quad: the dominant eye's light";
    // The dominant light is green over its whole target, so a corner still at its cleared zero
    // shows that the draw was masked there.
    EXPECT_EQ(texels[0], glm::vec4(0.0f)) << "no geometry: untouched";
    EXPECT_EQ(validationErrors(), "");
}

// Two render instances over one recycler, as the renderer runs the eyes of a stereo frame: the
// second eye's light buffer is the dominant eye's light once recycling starts (the second
// non-dominant frame of an accumulation), its previous light kept as the last light buffer; a
// screenshot, or the recycler switched off, lights the second eye fully.
TEST_F(StereoRecyclerTest, TheSecondEyesRenderInstanceReprojectsTheDominantLight)
{
    scene = std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{}});
    // Both instances share the scene, the mode and the recycler, which they hold by raw pointer.
    // As locals they are destroyed when the test body ends, before TearDown releases those
    // objects.
    std::unique_ptr<RenderInstance> eyes[2];
    for (std::unique_ptr<RenderInstance>& eye : eyes) {
        eye = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                               *mode, nullptr);
        eye->initialize(Size);
        eye->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        eye->setStereoRecycler(recycler.get());
    }
    recycler->setActive(true);
    accumulate();
    constexpr size_t Centre = 7 * 16 + 8;
    const glm::vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    // One stereo frame; the dominant eye's light is painted green once it is drawn.
    const auto frame = [&](int captureProcess) {
        // The order matters: the dominant eye must finish drawing before its light is painted, or
        // its own pipeline would overwrite the green, and the paint must be in place before the
        // second eye's pipeline reads it.
        recycler->setDominance(true, Eye::LEFT, *mode);
        eyes[0]->startPipeline();
        rhi::ClearInfo paint;
        paint.aspectMask = rhi::ClearInfo::COLOR;
        paint.color = green;
        rhi::RenderTarget light = eyes[0]->getLightBuffer();
        executor().clearRenderTargets(paint, &light, 1);
        recycler->setDominance(false, Eye::RIGHT, *mode);
        eyes[1]->setCaptureProcess(captureProcess);
        // Asked after the dominance and the capture process are set, since the answer depends on
        // both, and before the pipeline runs.
        const bool full = eyes[1]->runsFullLighting();
        eyes[1]->startPipeline();
        return full;
    };
    EXPECT_TRUE(frame(0)) << "the first non-dominant frame is lit fully";
    // The second eye's own lighting gives zero at the centre in this scene, so green there can
    // only have come from the dominant eye.
    EXPECT_EQ(readColours(eyes[1]->getLightBuffer())[Centre], glm::vec4(0.0f));
    // Keeps a handle to the first frame's light texture, to show below that the recycled frame
    // writes to another texture and hands this one on as the last light.
    const rhi::RenderTarget ownLight = eyes[1]->getLightBuffer();

    EXPECT_FALSE(frame(0));
    EXPECT_EQ(readColours(eyes[1]->getLightBuffer())[Centre], green) << "the dominant eye's light";
    EXPECT_EQ(eyes[1]->getLastLightBuffer().getTexture(), ownLight.getTexture());
    EXPECT_NE(eyes[1]->getLightBuffer().getTexture(), ownLight.getTexture());

    // The recycler is still active and past its first non-dominant frame, so the capture process
    // alone brings back full lighting.
    EXPECT_TRUE(frame(2)) << "a screenshot lights every eye";
    EXPECT_EQ(readColours(eyes[1]->getLightBuffer())[Centre], glm::vec4(0.0f));

    context->registry.r_stereoLightRecycler.value = false;
    // The capture process is back at 0, so this full frame is due to the variable alone.
    EXPECT_TRUE(frame(0));
    EXPECT_EQ(readColours(eyes[1]->getLightBuffer())[Centre], glm::vec4(0.0f));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace stereotest
} // namespace vistrel::renderer::rl::testing
