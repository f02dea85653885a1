// The occlusion of transparent objects traced through the GI structure on this machine's
// ray-tracing device: after the structure's build, a glass cube shut inside an opaque box reads
// as occluded from every side, one in the open as unoccluded, in the occlusion records the alpha
// passes read; with either kind of tracer. Walls cut out by their texture's alpha let the rays
// through their holes. A pane set in a wall takes the sky its face sees.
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
        if (!setUpRayTracingWorld(frameSize(), bindlessTextures())) {
            return;
        }
        addModels();
        if (HasFatalFailure()) {
            return;
        }
        switchWorldAndLoadTextures();
        if (HasFatalFailure()) {
            return;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        placeSun();
        sceneBounds = Aabb(glm::vec3(-2.0f, -1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 1.0f));
        if (softwareKind()) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
    }
    virtual glm::uvec2 frameSize() const { return FrameSize; }
    // The scene: a glass cube shut in an opaque box and one in the open beside it.
    virtual void addModels()
    {
        world::MaterialParams glass;
        glass.opacity = 0.3f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("OcclusionWall"), world::MaterialParams(),
                              shellTextures());
        theWorld->addMaterial(world::Material::GenerateMaterialId("OcclusionGlass"), glass, {});
        addCube(ShellModel, Shell, "OcclusionWall", glm::mat3(0.8f), glm::vec3(-1.0f, 0.0f, 0.5f));
        addCube(GlassModel, ShutGlass, "OcclusionGlass", glm::mat3(0.2f), glm::vec3(-1.0f, 0.0f, 0.5f));
        ASSERT_EQ(theWorld->addModelInstance(OpenGlass, glm::mat3(0.2f), glm::vec3(1.0f, 0.0f, 0.5f)),
                  world::WorldResult::OK);
    }
    virtual void placeSun() {}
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
        renderer->prepareFrame(*camera, true, frameSize());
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

// Panes of glass set just before an opaque wall, over the ground, the sun behind the wall so that
// only the sky lights their fronts: one in the open, one under a canopy. A pane's record is what
// the hemisphere before its open face sees, so the one in the open shows nearly as bright as it
// does with every direction taken as open, not dimmed by the wall behind it; the one under the
// canopy is darker than that, and darker than the open one.
class AlphaOcclusionPaneTest : public AlphaOcclusionTest, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr glm::uvec2 PaneFrameSize{64, 64};
    void SetUp() override
    {
        AlphaOcclusionTest::SetUp();
        // Pictures whose light is compared: a fixed exposure, no temporal anti-aliasing.
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
    }
    glm::uvec2 frameSize() const override { return PaneFrameSize; }
    bool softwareKind() const override { return GetParam(); }
    void addModels() override
    {
        world::MaterialParams glass;
        glass.opacity = 0.9f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("PaneWall"), world::MaterialParams(), {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("PaneGlass"), glass, {});
        addCube(WallModel, Wall, "PaneWall", scaled(4.4f, 4.4f, 0.1f), glm::vec3(0.0f, 0.0f, -0.1f));
        addCube(GroundModel, Ground, "PaneWall", scaled(40.0f, 0.1f, 40.0f), glm::vec3(0.0f, -1.05f, 0.0f));
        addCube(CanopyModel, Canopy, "PaneWall", scaled(1.4f, 0.04f, 1.2f), glm::vec3(0.7f, 0.35f, 0.55f));
        const glm::mat3 pane = scaled(0.6f, 0.6f, 0.01f);
        addCube(PaneModel, OpenPane, "PaneGlass", pane, OpenPaneAt);
        ASSERT_EQ(theWorld->addModelInstance(ShadedPane, pane, ShadedPaneAt), world::WorldResult::OK);
    }
    static glm::mat3 scaled(float x, float y, float z) { return glm::mat3(x, 0, 0, 0, y, 0, 0, 0, z); }
    void placeSun() override { timeOfDay->setSunVec(glm::normalize(glm::vec3(0.0f, 0.6f, -1.0f))); }

    // The mean display level over the middle of the pane at `at` (the view spans 4 x 4 at the
    // wall) in `pixels`.
    static double paneLevel(const std::vector<uint32_t>& pixels, const glm::vec3& at)
    {
        const auto pixelOf = [](float coordinate) { return int((coordinate + 2.0f) / 4.0f * PaneFrameSize.x); };
        double sum = 0.0;
        int count = 0;
        for (int row = pixelOf(-at.y - 0.2f); row < pixelOf(-at.y + 0.2f); ++row) {
            for (int column = pixelOf(at.x - 0.2f); column < pixelOf(at.x + 0.2f); ++column) {
                const uint32_t pixel = pixels[std::size_t(row) * PaneFrameSize.x + std::size_t(column)];
                sum += double((pixel & 0xFFu) + ((pixel >> 8) & 0xFFu) + ((pixel >> 16) & 0xFFu)) / 3.0;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    }
    // The levels of the open and the shaded pane in the still the renderer converges to, the alpha
    // passes taking the records or not.
    std::pair<double, double> convergedPaneLevels(bool occlusion)
    {
        context->registry.r_useAlphaOcclusionData.set(occlusion, SignalingMode::Emit);
        mode->interrupt(InterruptionRequest::SCENE_CHANGE);
        std::vector<uint32_t> pixels = shownPixels();
        for (int i = 0; i < 300 && mode->getFrameAccumulationPercentage() < 1.0f; ++i) {
            pixels = shownPixels();
        }
        EXPECT_GE(mode->getFrameAccumulationPercentage(), 1.0f) << "the still never converged";
        return {paneLevel(pixels, OpenPaneAt), paneLevel(pixels, ShadedPaneAt)};
    }

    const world::EntityId WallModel{world::EntityIDType::Api, 81, 0};
    const world::EntityId Wall{world::EntityIDType::Api, 81, 1};
    const world::EntityId GroundModel{world::EntityIDType::Api, 82, 0};
    const world::EntityId Ground{world::EntityIDType::Api, 82, 1};
    const world::EntityId CanopyModel{world::EntityIDType::Api, 83, 0};
    const world::EntityId Canopy{world::EntityIDType::Api, 83, 1};
    const world::EntityId PaneModel{world::EntityIDType::Api, 84, 0};
    const world::EntityId OpenPane{world::EntityIDType::Api, 84, 1};
    const world::EntityId ShadedPane{world::EntityIDType::Api, 84, 2};
    const glm::vec3 OpenPaneAt{-0.9f, 0.0f, 0.0f};
    const glm::vec3 ShadedPaneAt{0.6f, 0.0f, 0.0f};
};

TEST_P(AlphaOcclusionPaneTest, APaneInAWallTakesTheSkyItsFaceSeesAndOneUnderACanopyLess)
{
    ASSERT_TRUE(framesUntilOcclusionTraced()) << "the jobs never ran";
    const auto open = record(OpenPane);
    const auto shaded = record(ShadedPane);
    EXPECT_GT(open[0], 0.4f) << "the open pane's face sees the sky above the ground before it whole";
    EXPECT_LT(shaded[0], open[0] - 0.15f) << "the canopy hides part of it";
    // The sky's light that the traced passes take still settles over the first picture the view
    // converges to, by as much as the machine's pace lets it: the pictures compared come after it.
    convergedPaneLevels(true);
    const auto [openUnoccluded, shadedUnoccluded] = convergedPaneLevels(false);
    const auto [openLit, shadedLit] = convergedPaneLevels(true);
    std::cerr << "LEVELS " << openUnoccluded << " " << openLit << " " << shadedUnoccluded << " " << shadedLit << "\n";
    // The open pane shows at 0.94 to 0.95 of its level with every direction open (either tracer,
    // on a quiet or a loaded machine). A record of the whole sphere, the wall and the room behind
    // it counted, gave 0.81 where the right record gave 0.87 to 0.91, both against the first
    // picture, whose sky light had not settled.
    EXPECT_GT(openLit, 0.9 * openUnoccluded) << "the wall behind the open pane does not dim it";
    EXPECT_LT(shadedLit, 0.9 * shadedUnoccluded) << "the canopy dims the pane under it";
    EXPECT_LT(shadedLit, openLit);
    EXPECT_GT(shadedLit, 5.0) << "but the pane is not black";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tracers, AlphaOcclusionPaneTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Software" : "Hardware");
                         });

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
