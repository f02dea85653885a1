// The occlusion of transparent objects traced through the GI structure on this machine's
// ray-tracing device: after the structure's build, a glass cube shut inside an opaque box reads
// as occluded from every side, one in the open as unoccluded, in the occlusion records the alpha
// passes read; with either kind of tracer. Walls cut out by their texture's alpha let the rays
// through their holes.
#include "RayTracingRendererTest.h"

#include "rl/gi/AlphaOcclusionGenerator.h"
#include "rl/scene/SceneRenderingManager.h"

#include "world/models/ModelLoaderProcedural.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>

namespace vistrel::renderer::rl::testing::alpha_occlusion_test {

constexpr glm::uvec2 FrameSize(16, 16);

class AlphaOcclusionTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize, bindlessTextures())) {
            return;
        }
        world::MaterialParams glass;
        glass.opacity = 0.3f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("OcclusionWall"), world::MaterialParams(),
                              shellTextures());
        theWorld->addMaterial(world::Material::GenerateMaterialId("OcclusionGlass"), glass, {});
        addCube(ShellModel, Shell, "OcclusionWall", glm::mat3(0.8f), glm::vec3(-1.0f, 0.0f, 0.5f));
        addCube(GlassModel, ShutGlass, "OcclusionGlass", glm::mat3(0.2f), glm::vec3(-1.0f, 0.0f, 0.5f));
        ASSERT_EQ(theWorld->addModelInstance(OpenGlass, glm::mat3(0.2f), glm::vec3(1.0f, 0.0f, 0.5f)),
                  world::WorldResult::OK);
        switchWorldAndLoadTextures();
        if (HasFatalFailure()) {
            return;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        sceneBounds = Aabb(glm::vec3(-2.0f, -1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 1.0f));
        if (softwareKind()) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
    }
    // Whether the renderer is to take the software kind of tracer.
    virtual bool softwareKind() const { return false; }
    // The textures of the box's walls, and whether the scene's textures are in the bindless table
    // (else in texture arrays).
    virtual std::vector<world::MaterialTextureParameter> shellTextures() const { return {}; }
    virtual bool bindlessTextures() const { return true; }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // Frames with global illumination on until the structure is built and the occlusion jobs its
    // build queued have run; false after many.
    bool framesUntilOcclusionTraced()
    {
        frame();
        renderer->setGlobalIllumination(true);
        if (!framesUntilBuilt(true)) {
            return false;
        }
        for (int i = 0; i < 100 && renderer->getJobRunner().getQueueLength() > 0; ++i) {
            frame();
        }
        return renderer->getJobRunner().getQueueLength() == 0;
    }

    // The occlusion record of the entity `id`: its unoccluded share and the mean open direction.
    std::array<float, 3> record(const world::EntityId& id)
    {
        for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
            if (entity && entity->getEntityId() == id) {
                std::array<float, 3> values{-1.0f, 0.0f, 0.0f};
                executor().downloadBufferContents(*scene->getModelRenderManager().getObjectOcclusionsBuffer(),
                                                  values.data(), MemoryAmount(sizeof(values)),
                                                  MemoryOffset(entity->getModelEntityIndex() * sizeof(values)));
                return values;
            }
        }
        ADD_FAILURE() << "no entity " << id.toString();
        return {-1.0f, 0.0f, 0.0f};
    }

    // One frame's final image.
    std::vector<uint32_t> shownPixels()
    {
        ++frameIndex;
        scene->preFrameUpdate(true);
        renderer->prepareFrame(*camera, true, FrameSize);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        return readPixels(renderer->startPipeline(*camera, nullptr).targets[0]);
    }

    const world::EntityId ShellModel{world::EntityIDType::Api, 71, 0};
    const world::EntityId Shell{world::EntityIDType::Api, 71, 1};
    const world::EntityId GlassModel{world::EntityIDType::Api, 72, 0};
    const world::EntityId ShutGlass{world::EntityIDType::Api, 72, 1};
    const world::EntityId OpenGlass{world::EntityIDType::Api, 72, 2};
};

class AlphaOcclusionTracerTest : public AlphaOcclusionTest, public ::testing::WithParamInterface<bool> {
protected:
    bool softwareKind() const override { return GetParam(); }
};

TEST_P(AlphaOcclusionTracerTest, AGlassShutInABoxIsOccludedAndOneInTheOpenIsNot)
{
    // The build queues the generation and resolve jobs; they run within the frames after it.
    ASSERT_TRUE(framesUntilOcclusionTraced()) << "the jobs never ran";
    const auto& generator = renderer->getGiBVHUpdater()->getAlphaOcclusionGenerator();
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->getOwnerUpdater(), renderer->getGiBVHUpdater().get());
    EXPECT_NE(generator->getUnresolvedBuffer(), nullptr);
    const auto shut = record(ShutGlass);
    const auto open = record(OpenGlass);
    EXPECT_LT(shut[0], 0.05f) << "every ray from inside the box meets its walls";
    EXPECT_GT(open[0], 0.8f) << "only the box, 2 away, hides part of the sky";
    // The open glass's free directions lean away from the box, towards +x.
    EXPECT_GT(open[1], 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tracers, AlphaOcclusionTracerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Software" : "Hardware");
                         });

// The box's walls cut out by their texture's alpha (a checkerboard of holes over each wall, the
// scene's textures in texture arrays, which both tracers' mask tests read, or in the bindless
// table, which the software tracer's reads): the occlusion rays
// from the glass inside pass the holes, so about half of them leave the box, where the box
// without the mask (the same texture in its albedo slot alone) shuts every one. The hardware
// structure holds the glass where reflections show transparent materials, and leaves it out where
// they do not.
struct CutOutShell {
    const char* name;
    bool software;
    bool cutOut;
    bool alphaInReflections;
    bool bindless;
};

std::ostream& operator<<(std::ostream& out, const CutOutShell& c)
{
    return out << c.name;
}

class AlphaOcclusionCutOutTest : public AlphaOcclusionTest, public ::testing::WithParamInterface<CutOutShell> {
protected:
    void SetUp() override
    {
        AlphaOcclusionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Read at each build of the structure.
        context->registry.r_alphaInReflections.set(GetParam().alphaInReflections, SignalingMode::Emit);
    }
    bool softwareKind() const override { return GetParam().software; }
    bool bindlessTextures() const override { return GetParam().bindless; }
    std::vector<world::MaterialTextureParameter> shellTextures() const override
    {
        std::vector<world::MaterialTextureParameter> textures = cutOutByAlpha(writeCheckerAlphaImage());
        if (!GetParam().cutOut) {
            textures.pop_back();
        }
        return textures;
    }
};

TEST_P(AlphaOcclusionCutOutTest, TheOcclusionRaysLeaveTheBoxThroughTheHolesOfItsWalls)
{
    ASSERT_TRUE(framesUntilOcclusionTraced()) << "the jobs never ran";
    const auto shut = record(ShutGlass);
    if (GetParam().cutOut) {
        EXPECT_GT(shut[0], 0.3f) << "the rays through the holes";
        EXPECT_LT(shut[0], 0.7f) << "the rays that meet the walls between them";
    } else {
        EXPECT_LT(shut[0], 0.05f) << "every ray from inside the box meets its walls";
    }
    EXPECT_GT(record(OpenGlass)[0], 0.8f);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Shells, AlphaOcclusionCutOutTest,
                         ::testing::Values(CutOutShell{"Hardware", false, true, true, false},
                                           CutOutShell{"HardwareGlassLeftOut", false, true, false, false},
                                           CutOutShell{"Software", true, true, true, false},
                                           CutOutShell{"SoftwareBindless", true, true, true, true},
                                           CutOutShell{"HardwareSolid", false, false, true, false},
                                           CutOutShell{"SoftwareSolid", true, false, true, false}),
                         [](const ::testing::TestParamInfo<CutOutShell>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AlphaOcclusionTest, TheDebugViewShowsTheShutGlassRedAndTheOpenOneWhite)
{
    ASSERT_TRUE(framesUntilOcclusionTraced()) << "the jobs never ran";
    const std::vector<uint32_t> without = shownPixels();
    context->registry.r_drawAlphaOcclusionData.value = true;
    const std::vector<uint32_t> with = shownPixels();
    ASSERT_EQ(with.size(), size_t(FrameSize.x * FrameSize.y));
    // From (0, 0, 2) the shut glass's sphere covers the view's left part, the open one's its
    // right part; both reach out of the box.
    const auto channel = [](uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFFu); };
    int red = 0;
    int white = 0;
    for (uint32_t row = 0; row < FrameSize.y; ++row) {
        for (uint32_t column = 0; column < FrameSize.x; ++column) {
            const uint32_t pixel = with[row * FrameSize.x + column];
            if (pixel == without[row * FrameSize.x + column]) {
                continue;
            }
            const bool left = column < FrameSize.x / 2;
            const int r = channel(pixel, 0);
            const int g = channel(pixel, 8);
            red += left && r > 2 * g + 20 ? 1 : 0;
            white += !left && g > 100 && std::abs(r - g) < 40 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 4) << "the occluded glass's sphere";
    EXPECT_GT(white, 4) << "the open glass's sphere";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AlphaOcclusionTest, NoOcclusionIsSampledWhileItsUpdatesAreSkipped)
{
    context->registry.r_skipAlphaOcclusionUpdate.value = true;
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt(true));
    frame();
    frame();
    for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
        if (entity) {
            EXPECT_EQ(entity->getOcclusionSamplePoint().x, std::numeric_limits<float>::max())
                << entity->getEntityId().toString() << " was never sampled";
        }
    }
    EXPECT_EQ(renderer->getGiBVHUpdater()->getAlphaOcclusionGenerator()->getSamplePointBuffer(), nullptr)
        << "nothing was uploaded";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace vistrel::renderer::rl::testing::alpha_occlusion_test
