// Artificial lights with ray-traced shadows on the device's ray-tracing pipeline: a ground with
// a small blocker above it, lit by a point or a spot light to one side (RayTracedLightPassTest.h).

#include "FrameTestSupport.h"
#include "RayTracedLightPassTest.h"

#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "rhi/GPUResourceAllocator.h"
#include "rhi/GpuMemoryTrackerBase.h"

#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"
#include "world/models/BillboardTurning.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace {

using lighttest::Size;
using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
using ChangeInfo = world::ModificationInfo::ChangeInfo;

// The ground quad (4 x 4 at z = 0) and the blocker (0.4 x 0.4 at height 0.5 over the origin).
const glm::mat4 Ground = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
// The scale applies first and the translation after it, so `position` is the blocker's centre in
// world units: with BlockerHome the unit quad's corner (0.5, 0.5, 0) lands at (0.2, 0.2, 0.5).
glm::mat4 blockerAt(const glm::vec3& position)
{
    return glm::translate(glm::mat4(1.0f), position) * glm::scale(glm::mat4(1.0f), glm::vec3(0.4f));
}
const glm::vec3 BlockerHome(0.0f, 0.0f, 0.5f);
// Lights stand to the blocker's left at (-1, 0, 1.5): its shadow falls on x in [0.2, 0.8],
// beside the blocker's own image (x within +-0.27 seen from the camera at height 2).
const glm::vec3 LightPosition(-1.0f, 0.0f, 1.5f);
// These ids tie the built instances to the change lists and to the entities that move them. Id 99
// must stay unused by the geometry, as one case names it as an entity the structure does not hold.
const world::EntityId GroundId(uint64_t(11));
const world::EntityId BlockerId(uint64_t(12));

// The part of the unit quad from x0 to x1 (two triangles) as a meshlet of the draw type, and the
// placed model the hardware build takes for it: the meshlet's own vertices placed by `transform`.
bvh::BvhModelInstance meshletStrip(const glm::mat4& transform, rhi::DrawType drawType, float x0, float x1,
                                   uint32_t instance)
{
    // The four corners are added once and shared by both triangles through the indices a to d. The
    // finished meshlet goes straight to placedMeshlet, so the positions and indices that are
    // placed are the ones the builder ended up with, in its order.
    bvh::BvhMeshletBuilder builder;
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, 1, 0);
    // x0 and x1 are in the unit quad's own coordinates. The strip from -0.5 to 0 is its left half,
    // which blockerAt shrinks to 0.2 wide, and the strip from 0 to 0.5 continues it without a gap.
    const uint32_t a = builder.findVertexOrAdd({x0, -0.5f, 0.0f}, {0, 0, 1}, {0, 0});
    const uint32_t b = builder.findVertexOrAdd({x1, -0.5f, 0.0f}, {0, 0, 1}, {0, 0});
    const uint32_t c = builder.findVertexOrAdd({x1, 0.5f, 0.0f}, {0, 0, 1}, {0, 0});
    const uint32_t d = builder.findVertexOrAdd({x0, 0.5f, 0.0f}, {0, 0, 1}, {0, 0});
    builder.addFace({a, b, c}, material);
    builder.addFace({a, c, d}, material);
    builder.setDrawType(drawType, {});
    return placedMeshlet(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet(), transform, instance);
}

// The unit quad as a dynamic model (a billboard), which moves without a build.
std::shared_ptr<world::ModelData> dynamicQuad()
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 77, 0));
    const auto quad = unitQuad();
    model->getVertices() = quad->getVertices();
    model->getIndices() = quad->getIndices();
    // This flag is what gets the model listed among the set's dynamic models; a plain mesh from
    // unitQuad is not listed and stays put until the next build.
    model->setBillboardTypeFlags(world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard));
    return model;
}

// The unit quad as animated vegetation: every vertex bends freely with the whole plant (its
// colour's red at full), none flutters.
std::shared_ptr<world::ModelData> swayingQuad()
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 78, 0));
    const auto quad = unitQuad();
    model->getVertices() = quad->getVertices();
    model->getIndices() = quad->getIndices();
    // The colours run parallel to the vertices, so their count is taken from the vertices and this
    // line has to follow the copy of the quad.
    model->getVegetationColors().assign(model->getVertices().size(), glm::u16vec4(0xFFFF, 0, 0, 0));
    model->setVegetationParameters({1.0f, 0.0f, 0.0f, 0.0f});
    return model;
}

// A scene whose wind the case sets: its vector and its noise (one grey everywhere, so that the
// gusts are even).
class WindyScene : public QuadScene {
public:
    using QuadScene::QuadScene;
    glm::vec4 getWindVector() const override { return wind; }
    // Both getters answer from `wind`, so a case changes the wind by assigning that member, and
    // the next per-frame step reads the new value. `noise` starts out null and is filled in by the
    // case before the scene is handed to the updater.
    VegetationWind getVegetationWind() const override { return {noise, glm::vec4(0.0f), glm::vec4(0.0f), wind}; }

    glm::vec4 wind{0.0f};
    std::shared_ptr<rhi::Texture2D> noise;
};

// Compares frames traced through the updater's structure with analytic ones, or with traced frames
// from before a change. The members that describe the geometry are read on the build thread, so a
// case sets them before it triggers the build that should see them, and leaves them alone until
// that build is through.
class RayTracedLightsTest : public RayTracedLightPassTest {
protected:
    // The scene the G-buffer shows: the ground and the blocker at its home.
    std::unique_ptr<QuadScene> makeScene() override
    {
        return std::make_unique<QuadScene>(
            executor(), m_allocator,
            std::vector<QuadScene::Quad>{{Ground, glm::vec3(1.0f)}, {blockerAt(BlockerHome), glm::vec3(1.0f)}});
    }
    std::vector<bvh::BvhModelInstance> geometry() const override
    {
        // Asked anew for every build, so a case can change what its function captures between two
        // builds. Locals captured by reference must outlive the last build that calls the
        // function.
        return sceneGeometry ? sceneGeometry() : geometry0();
    }
    // The ground and the blocker.
    std::vector<bvh::BvhModelInstance> geometry0() const
    {
        // The order matters to the cases: the ground becomes instance 0 and the blocker instance 1
        // of the first top level, and the checks of dynamic instances and of the UV transforms
        // count on it.
        return {{quad, Ground, GroundId}, {blockerMesh, blockerAt(blocker), BlockerId}};
    }

    void addSideLight(world::LightType type)
    {
        // The aim is (0.5, 0, 0), the middle of the shadow's range from 0.2 to 0.8, so that a spot
        // light's cone covers the point the cases probe. The point light is given the same
        // arguments, which lets one case run over both types.
        const glm::vec3 towardsShadow = glm::normalize(glm::vec3(0.5f, 0.0f, 0.0f) - LightPosition);
        if (type == world::LightType::Spot) {
            addLight<world::SpotLight>(LightPosition, 8.0f, 4.0f, towardsShadow);
        } else {
            addLight<world::PointLight>(LightPosition, 8.0f, 4.0f, towardsShadow);
        }
    }

    // Ground pixels away from the blocker's image and its shadow.
    static bool awayFromBlocker(uint32_t column, uint32_t row, const glm::vec3& blockerPosition)
    {
        const glm::vec3 p = groundPoint(column, row);
        // With the blocker at home its shadow ends at y = +-0.3 and x = 0.8 and its image at
        // +-0.27, so these limits leave a margin of about 0.3 on each side. Soft edges and pixels
        // cut by an outline thus stay out of the comparisons. Only the y limit follows the given
        // position; the x limits fit a blocker at x = 0 with the light on its left.
        return std::abs(p.y - blockerPosition.y) > 0.6f || p.x < -0.6f || p.x > 1.1f;
    }

    // The blocker as an entity of `model` at its home, the one the per-frame step follows.
    std::shared_ptr<world::ModelEntity> followedBlocker(const std::shared_ptr<world::ModelData>& model)
    {
        // The entity carries the id the build gave the blocker, by which the per-frame step finds
        // its instance. Scale 0.4 and BlockerHome repeat blockerAt(BlockerHome), so at first the
        // entity stands exactly where the build placed the model.
        auto entity = std::make_shared<world::ModelEntity>(BlockerId);
        entity->setModelData(model);
        entity->setRotationScale(glm::mat3(0.4f));
        entity->setTranslation(BlockerHome);
        // The function holds a shared pointer of its own, so the entity lives as long as the
        // updater keeps the function, even if the case drops the returned one.
        updater->setDynamicModelEntities([entity] { return std::vector<std::shared_ptr<world::ModelEntity>>{entity}; });
        return entity;
    }

    std::shared_ptr<meshes::IndexedMesh> quad = unitQuad();
    // Initialised from `quad`, which therefore has to be declared before it. Sharing the mesh lets
    // one bottom level serve the ground and the blocker, which the compaction counts rely on; a
    // case that needs a dynamic or swaying blocker puts its model here before the build.
    std::shared_ptr<meshes::IndexedMesh> blockerMesh = quad;
    glm::vec3 blocker = BlockerHome;
    // Replaces the ground and the blocker when set.
    std::function<std::vector<bvh::BvhModelInstance>()> sceneGeometry;
};

// Shades each light type twice over the same G-buffer, first without a structure and then through
// it. The analytic frame has no shadow, so it serves as the reference: the traced one must be dark
// at the probed point and equal to it away from the blocker.
TEST_F(RayTracedLightsTest, TracedShadowsDarkenTheGroundBehindTheBlockerAndMatchTheAnalyticPathElsewhere)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    // Forced, because no change is reported that would ask for a build.
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    ASSERT_TRUE(updater->hasValidAccelerationStructure(1));
    for (const world::LightType type : {world::LightType::Point, world::LightType::Spot}) {
        SCOPED_TRACE(type == world::LightType::Point ? "point light" : "spot light");
        for (auto& manager : managers.values) {
            // Drops the light of the round before, so that each round measures one light of one
            // type.
            manager->clear();
        }
        addSideLight(type);
        const std::vector<glm::vec4> analytic = shadeFrame(nullptr);
        EXPECT_EQ(tiled->getShadingPassesRun(type), 1);
        EXPECT_EQ(tiled->getRayTracedPassesRun(type), 0);
        const std::vector<glm::vec4> traced = shadeFrame(updater);
        // The counters describe the last frame alone: the analytic count, 1 after the frame
        // before, is expected back at 0 here. This shows that the traced pass replaces the
        // analytic one instead of adding to it.
        EXPECT_EQ(tiled->getRayTracedPassesRun(type), 1);
        EXPECT_EQ(tiled->getShadingPassesRun(type), 0);
        ASSERT_EQ(traced.size(), analytic.size());

        const glm::vec2 shadow(0.55f, 0.05f);
        // Checked first, since a point that was dark anyway would let the next line's shadow check
        // say nothing.
        EXPECT_GT(redAt(analytic, shadow), 0.05f) << "the light reaches the shadowed spot without the blocker";
        EXPECT_LT(redAt(traced, shadow), 0.02f * redAt(analytic, shadow)) << "the blocker hides the light";
        int compared = 0;
        for (uint32_t row = 0; row < Size.y; ++row) {
            for (uint32_t column = 0; column < Size.x; ++column) {
                if (!awayFromBlocker(column, row, BlockerHome)) {
                    continue;
                }
                const float expected = analytic[row * Size.x + column].r;
                // The relative part follows the light's brightness and the constant keeps nearly
                // black pixels from failing on rounding: at 0.5 a difference of 0.007 passes, at 0
                // one of 0.002.
                EXPECT_NEAR(traced[row * Size.x + column].r, expected, 0.01f * expected + 0.002f)
                    << "pixel " << column << ", " << row;
                // Counts the pixels with real light in them. Two black images would also agree
                // everywhere, so the check after the loops demands more than 100 lit ones.
                compared += expected > 0.01f;
            }
        }
        EXPECT_GT(compared, 100);
    }
}

// A frame shaded at half the resolution (the automatic subsampling of a moving view) fills the
// lower left quarter of the light buffer: each of its pixels is lit as the full-resolution frame
// lights the ground point it sees, where the four full-resolution pixels around that point meet.
TEST_F(RayTracedLightsTest, AtHalfTheShadingResolutionEachShadedPixelIsLitAsTheFullFrameLightsItsPoint)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    // Taken before the camera is set to half the resolution below; the order gives the reference
    // its full size.
    const std::vector<glm::vec4> full = shadeFrame(updater);
    instance->setCamera(frontCamera(Size), nullptr, 0.5f, 1.0f);
    const std::vector<glm::vec4> half = shadeFrame(updater);
    EXPECT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 1);
    // The light buffer keeps its size at half the resolution, so rows are still Size.x wide and
    // the shaded quarter is addressed with the full width.
    ASSERT_EQ(half.size(), full.size());
    int compared = 0;
    for (uint32_t row = 0; row < Size.y / 2; ++row) {
        for (uint32_t column = 0; column < Size.x / 2; ++column) {
            // Tests two opposite corners of the 2 x 2 block of full-resolution pixels. The block
            // is tiny beside the margins of awayFromBlocker, so its other two pixels need no test
            // of their own.
            if (!awayFromBlocker(2 * column, 2 * row, BlockerHome)
                || !awayFromBlocker(2 * column + 1, 2 * row + 1, BlockerHome)) {
                continue;
            }
            float expected = 0.0f;
            for (uint32_t i = 0; i < 4; ++i) {
                // i / 2 picks the row and i % 2 the column of the block: half-resolution pixel (3,
                // 5) is compared with the mean of columns 6 and 7 in rows 10 and 11.
                expected += 0.25f * full[(2 * row + i / 2) * Size.x + 2 * column + i % 2].r;
            }
            // Wider than the full-resolution comparison, because the mean of four neighbours only
            // approximates the light at the point where they meet.
            EXPECT_NEAR(half[row * Size.x + column].r, expected, 0.05f * expected + 0.005f)
                << "pixel " << column << ", " << row;
            compared += expected > 0.01f;
        }
    }
    // At most a quarter as many pixels are compared as in a full frame, hence the lower floor.
    EXPECT_GT(compared, 20);
}

TEST_F(RayTracedLightsTest, TheLightsRaysMeetTheSecondTopLevelsModelsAndTheFirstHoldsItsOwn)
{
    // The ground in both top levels, the blocker in those the case names: the light pass traces
    // the second (the models within the lights' reach), the first holding the sun's casters.
    using Model = bvh::BvhModelInstance;
    const struct {
        const char* name;
        // A set of bits, one for each top level, so a model can be in both.
        uint8_t blockerTopLevels;
        // Instances in the first and the second top level. The ground is in both and counts once
        // in each: {2, 1} is ground and blocker in the first and the ground alone in the second.
        std::array<uint32_t, 2> instances;
        bool lightShadowed;
    } cases[] = {
        {"the sun's casters only", Model::FirstTopLevel, {2, 1}, false},
        {"within the light's reach only", Model::SecondTopLevel, {1, 2}, true},
        {"both", Model::FirstTopLevel | Model::SecondTopLevel, {2, 2}, true},
    };
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    // The light and the analytic frame do not depend on the structure, so one reference serves
    // every case below.
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> analytic = shadeFrame(nullptr);
    const glm::vec2 shadow(0.55f, 0.05f);
    ASSERT_GT(redAt(analytic, shadow), 0.05f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `c` is captured by reference; that holds because the build that reads it is waited for
        // within the same round of the loop.
        sceneGeometry = [&c, this] {
            Model ground{quad, Ground, GroundId};
            ground.topLevels = Model::FirstTopLevel | Model::SecondTopLevel;
            Model blocking{blockerMesh, blockerAt(BlockerHome), BlockerId};
            blocking.topLevels = c.blockerTopLevels;
            return std::vector<Model>{ground, blocking};
        };
        ASSERT_TRUE(runFramesUntilBuilt({}, true));
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        // Checked before shading, so that a wrong picture can be told apart from a model put into
        // the wrong top level.
        EXPECT_EQ(set.instanceCountPerTlas, c.instances);
        EXPECT_EQ(set.hierarchy->getTopLevelStructures().size(), 2u);

        const std::vector<glm::vec4> traced = shadeFrame(updater);
        EXPECT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 1);
        // The threshold is relative to the analytic light at the same point: where that is 0.1,
        // the traced value must stay under 0.002 to count as shadow.
        if (c.lightShadowed) {
            EXPECT_LT(redAt(traced, shadow), 0.02f * redAt(analytic, shadow)) << "the blocker hides the light";
        } else {
            EXPECT_NEAR(redAt(traced, shadow), redAt(analytic, shadow), 0.01f * redAt(analytic, shadow) + 0.002f)
                << "the light's rays pass where the blocker stands in the first top level only";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// Passing an updater must not be enough to switch to tracing: as long as it has no valid
// structure, the frame has to come out as if none had been passed.
TEST_F(RayTracedLightsTest, WithoutABuiltStructureTheAnalyticPathShades)
{
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> without = shadeFrame(nullptr);
    // The updater exists but has built nothing yet.
    ASSERT_FALSE(updater->hasValidAccelerationStructure(1));
    const std::vector<glm::vec4> notBuilt = shadeFrame(updater);
    EXPECT_EQ(tiled->getShadingPassesRun(world::LightType::Point), 1);
    EXPECT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 0);
    // Exact equality is meant, as both frames are expected to run the same analytic pass over the
    // same inputs.
    EXPECT_EQ(notBuilt, without);
    const glm::vec2 shadow(0.55f, 0.05f);
    EXPECT_GT(redAt(notBuilt, shadow), 0.05f) << "no shadow without shadow maps or a structure";
}

// Looks at the intermediate images first and at the light buffer after them, so a failure shows
// whether the tracing or the steps behind it went wrong.
TEST_F(RayTracedLightsTest, StochasticModeWritesItsThreeImages)
{
    context->registry.r_rtxArtificialLightsMode.set(1, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> lightBuffer = shadeFrame(updater);
    const auto& images = tiled->getRayTracedImages();
    for (const rhi::RenderTarget& image : images) {
        ASSERT_TRUE(image.isValid());
    }
    // The order of the images is fixed: the analytic light, the traced light with its shadows and
    // the traced light without them. The last two differ by visibility alone, which is why they
    // are compared with each other.
    const std::vector<glm::vec4> analytic = readColours(images[0]);
    const std::vector<glm::vec4> shadowed = readColours(images[1]);
    const std::vector<glm::vec4> unshadowed = readColours(images[2]);
    const glm::vec2 shadow(0.55f, 0.05f);
    // On the ground, which reaches to +-2, and well past the 0.6 that awayFromBlocker asks for in
    // y, so neither the blocker's image nor its shadow comes near.
    const glm::vec2 open(-1.2f, -1.2f);
    EXPECT_GT(redAt(analytic, shadow), 0.05f);
    // Ties the traced light to the analytic one at a point the blocker hides: without shadows both
    // must give the same value, so the darkness checked next comes from visibility.
    EXPECT_NEAR(redAt(unshadowed, shadow), redAt(analytic, shadow), 0.01f * redAt(analytic, shadow));
    EXPECT_LT(redAt(shadowed, shadow), 0.02f * redAt(unshadowed, shadow)) << "darker behind the blocker";
    EXPECT_GT(redAt(analytic, open), 0.01f);
    EXPECT_NEAR(redAt(shadowed, open), redAt(unshadowed, open), 0.01f * redAt(unshadowed, open)) << "lit in the open";
    // The frame's tail turns them into light: the analytic light in the open and less behind the
    // blocker. The edge-aware filter reads a shadow a few pixels wide as noise and softens it.
    EXPECT_LT(redAt(lightBuffer, shadow), 0.9f * redAt(analytic, shadow));
    EXPECT_NEAR(redAt(lightBuffer, open), redAt(analytic, open), 0.1f * redAt(analytic, open));
    EXPECT_TRUE(tiled->getStochasticShadowedHistory().isValid()) << "the accumulated image is kept for the next frame";
}

// With the filter off nothing spreads light into the narrow shadow, so the bounds tighten: behind
// the blocker from 90 to 5 percent of the analytic light, and in the open from a difference of 10
// percent to one of 2.
TEST_F(RayTracedLightsTest, WithoutTheFilterTheStochasticTailAddsNoLightBehindTheBlocker)
{
    context->registry.r_rtxArtificialLightsMode.set(1, SignalingMode::Emit);
    context->registry.r_rtxArtificialLightsFilter.set(false, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> lightBuffer = shadeFrame(updater);
    // The first image of this same frame holds the analytic light, so no second frame without a
    // structure is needed as a reference.
    const std::vector<glm::vec4> analytic = readColours(tiled->getRayTracedImages()[0]);
    const glm::vec2 shadow(0.55f, 0.05f);
    const glm::vec2 open(-1.2f, -1.2f);
    EXPECT_LT(redAt(lightBuffer, shadow), 0.05f * redAt(analytic, shadow));
    EXPECT_NEAR(redAt(lightBuffer, open), redAt(analytic, open), 0.02f * redAt(analytic, open));
}

// Probes the old and the new place of the shadow before and after the move. Each point is seen lit
// once and dark once, so neither check can pass on a point that never changes.
TEST_F(RayTracedLightsTest, MovingTheBlockerRebuildsTheStructureAndMovesTheShadow)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const glm::vec2 before(0.55f, 0.05f);
    // The blocker moves to y = 1 and its shadow's centre to 1.5, covering y from 1.2 to 1.8; the
    // old shadow ended at 0.3, so the two do not overlap.
    const glm::vec2 after(0.55f, 1.5f); // seen from the light, y grows by half from the blocker to the ground
    const std::vector<glm::vec4> first = shadeFrame(updater);
    EXPECT_LT(redAt(first, before), 0.01f);
    EXPECT_GT(redAt(first, after), 0.05f);

    // Nothing calls for a build without a change; a removal of an entity the structure does not
    // hold neither.
    EXPECT_FALSE(updater->triggerUpdateIfRequired(instance->getCurrentCamera(), *mode, {}, false));
    // Also unforced: the reported change is matched against the entities in the structure, and id
    // 99 is none of them.
    EXPECT_FALSE(updater->triggerUpdateIfRequired(
        instance->getCurrentCamera(), *mode,
        {ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Removed,
                    world::EntityId(uint64_t(99))}},
        false));

    // Set before the trigger, as the build thread reads it while it gathers the geometry.
    blocker = BlockerHome + glm::vec3(0.0f, 1.0f, 0.0f);
    // Not forced, so the build must come from the change reported for the blocker's id.
    ASSERT_TRUE(runFramesUntilBuilt(
        {ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Modified, BlockerId}},
        false));
    const std::vector<glm::vec4> second = shadeFrame(updater);
    EXPECT_GT(redAt(second, before), 0.05f) << "the old shadow is gone";
    EXPECT_LT(redAt(second, after), 0.01f) << "the shadow follows the blocker";
    // The move changes an instance's transform and not its mesh, so the second build finds the
    // bottom level of the first in the cache and only the top level is new.
    EXPECT_EQ(updater->getCachedBottomLevelCount(), 1u) << "both quads share one bottom level";
    EXPECT_EQ(updater->getCompactionCount(), 1u) << "the shared bottom level was compacted once, then reused";
}

TEST_F(RayTracedLightsTest, AbortingARequestedBuildKeepsItsChangesForTheNextTrigger)
{
    const std::vector<ChangeInfo> added = {
        ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Added, BlockerId}};
    // The request is taken, but no job is run before the abort, so the build cannot get through in
    // between.
    ASSERT_TRUE(updater->triggerUpdateIfRequired(instance->getCurrentCamera(), *mode, added, false));
    // The build waits for its job, which only this thread runs: the abort ends it.
    updater->abortRunningConstruction(nullptr);
    EXPECT_FALSE(updater->hasValidAccelerationStructure(1));
    // Neither a change nor force is passed here, so a build can start only from the change the
    // aborted request left behind.
    EXPECT_TRUE(runFramesUntilBuilt({}, false)) << "the aborted request's change asks again";
    EXPECT_TRUE(updater->hasValidAccelerationStructure(1));
    EXPECT_TRUE(updater->hasValidAccelerationStructure(0));
    EXPECT_FALSE(updater->hasValidAccelerationStructure(2));
}

// One setting of r_rtNumBlases and the batches it should lead to. The per-class counts are in the
// order opaque, alpha and a third class that stays empty in these cases.
struct MeshletBatchCase {
    const char* name;
    int blases;
    std::array<uint32_t, 3> batchesPerClass;
};

// The two half strips cover the same area as the whole blocker, so however they are spread over
// batches, the frame must match the one traced with the unsplit quad.
TEST_F(RayTracedLightsTest, MeshletsBakedIntoBatchesShadowAsTheWholeModelDoes)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    // The reference is itself a traced frame and not an analytic one, so the shadow's own pixels
    // can be compared as well.
    const std::vector<glm::vec4> whole = shadeFrame(updater);
    const glm::vec2 shadow(0.55f, 0.05f);
    ASSERT_LT(redAt(whole, shadow), 0.01f);

    // The blocker's halves as meshlets of the opaque class (a grass one among them), and an alpha
    // meshlet out of the light's way.
    sceneGeometry = [this] {
        return std::vector<bvh::BvhModelInstance>{
            {quad, Ground, GroundId},
            meshletStrip(blockerAt(BlockerHome), rhi::DrawType::OPAQUE_DRAW_STD, -0.5f, 0.0f, 0),
            meshletStrip(glm::translate(glm::mat4(1.0f), glm::vec3(-30, 30, 5)), rhi::DrawType::TRANSPARENT_DRAW, -0.5f,
                         0.5f, 1),
            meshletStrip(blockerAt(BlockerHome), rhi::DrawType::GRASS_DRAW, 0.0f, 0.5f, 2),
        };
    };
    const MeshletBatchCase cases[] = {
        {"one per class", 1, {1, 1, 0}},
        {"split in two", 2, {2, 1, 0}},
        {"by the time budget", 0, {1, 1, 0}},
    };
    for (const MeshletBatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        context->registry.r_rtNumBlases.set(c.blases, SignalingMode::Emit);
        ASSERT_TRUE(runFramesUntilBuilt({}, true));
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        EXPECT_EQ(set.meshletCount, 3u);
        // The grass strip counts as opaque, giving 2, and the transparent one as alpha, giving 1.
        EXPECT_EQ(set.batching.meshletCountPerType, (std::array<uint32_t, 3>{2, 1, 0}));
        // Running totals of the counts above: 2, then 2 + 1 = 3, then 3 + 0 = 3. A class's
        // meshlets thus end where the next class's begin.
        EXPECT_EQ(set.batching.geometryTypeEnd, (std::array<uint32_t, 3>{2, 3, 3}));
        EXPECT_EQ(set.batching.batchCountPerType, c.batchesPerClass);
        // The third class is 0 in each case, so it is left out of the sum. Split in two, this
        // gives 2 + 1 = 3 batches and with the ground 4 instances.
        const uint32_t batches = c.batchesPerClass[0] + c.batchesPerClass[1];
        EXPECT_EQ(set.instanceCount, batches + 1) << "the batches and the ground";
        // Three strips of two triangles make 6 faces. Unindexed they take 3 vertices each, 18 in
        // all, while the ground keeps its 4 shared corners.
        EXPECT_EQ(set.faceCount, 6u + 2u) << "the meshlets' faces, then the ground's";
        EXPECT_EQ(set.vertexCount, 18u + 4u) << "unindexed meshlet triangles, then the ground's vertices";
        const std::vector<glm::vec4> batched = shadeFrame(updater);
        for (size_t i = 0; i < whole.size(); ++i) {
            // The whole image is compared, shadow included, so the tolerance is absolute; the
            // first pixel that differs ends the test instead of reporting thousands.
            ASSERT_NEAR(batched[i].r, whole[i].r, 0.002f) << "pixel " << i;
        }
    }
}

// Moves the blocker through both ways in, first by a function that answers a transform for an
// entity and then by a list of model entities. Each is called twice: the first call must report a
// move and the second none, as the model already stands there.
TEST_F(RayTracedLightsTest, MovingADynamicModelRefitsTheStructureWithoutABuild)
{
    // In the first top level alone (the light pass then traces it, no model being in the second)
    // or in both, each with an instance record of its own that moves with it.
    using Model = bvh::BvhModelInstance;
    const struct {
        const char* name;
        uint8_t topLevels;
        // Indices run on from one top level to the next. With both models in both levels the first
        // holds 0 and 1 and the second 2 and 3, so the blocker is instances 1 and 3.
        std::vector<uint32_t> dynamicInstances;
    } cases[] = {
        {"first top level", Model::FirstTopLevel, {1}},
        {"both top levels", Model::FirstTopLevel | Model::SecondTopLevel, {1, 3}},
    };
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    // Replaces the shared quad before the first build, so that the blocker is built from a model
    // of its own that may move.
    blockerMesh = dynamicQuad();
    addSideLight(world::LightType::Point);
    const glm::vec2 before(0.55f, 0.05f);
    const glm::vec2 after(0.55f, 1.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sceneGeometry = [&c, this] {
            std::vector<Model> models = geometry0();
            for (Model& model : models) {
                model.topLevels = c.topLevels;
            }
            return models;
        };
        ASSERT_TRUE(runFramesUntilBuilt({}, true));
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        std::vector<uint32_t> dynamicInstances;
        for (const Updater::DynamicModelData& dynamic : set.dynamicModels) {
            dynamicInstances.push_back(dynamic.instance);
        }
        EXPECT_EQ(dynamicInstances, c.dynamicInstances) << "the dynamic model is the last of each top level";
        const uint32_t version = set.version;
        const std::vector<glm::vec4> first = shadeFrame(updater);
        EXPECT_LT(redAt(first, before), 0.01f);

        const glm::mat4 moved = blockerAt(BlockerHome + glm::vec3(0.0f, 1.0f, 0.0f));
        // An empty answer leaves an entity where it is. `moved` is captured by reference and must
        // live as long as this function is used.
        const auto transformOf = [&moved](world::EntityId entity) -> std::optional<glm::mat4> {
            return entity == BlockerId ? std::optional<glm::mat4>(moved) : std::nullopt;
        };
        // No build went into the secondary set, so it has no instance to move, whatever the
        // function answers.
        EXPECT_FALSE(updater->updateDynamicInstances(transformOf, Updater::BvhInstance::Secondary))
            << "nothing there to move";
        EXPECT_TRUE(updater->updateDynamicInstances(transformOf, Updater::BvhInstance::Primary));
        EXPECT_FALSE(updater->updateDynamicInstances(transformOf, Updater::BvhInstance::Primary)) << "it stands there";
        const std::vector<glm::vec4> second = shadeFrame(updater);
        EXPECT_GT(redAt(second, before), 0.05f) << "the old shadow is gone";
        EXPECT_LT(redAt(second, after), 0.01f) << "the shadow follows the model";
        // A build would give the set a new version, so an unchanged one shows that the shadow
        // moved by a refit.
        EXPECT_EQ(updater->getASData(Updater::BvhInstance::Primary).version, version) << "no build ran";

        // The frame's form: the scene's model entities (empty slots among them) bring it home.
        auto entity = std::make_shared<world::ModelEntity>(BlockerId);
        // Scale and translation together equal blockerAt(BlockerHome), the placement the structure
        // was built with, which is why the picture must return to the first one.
        entity->setRotationScale(glm::mat3(0.4f));
        entity->setTranslation(BlockerHome);
        // The null entry has to be passed over, and the entity behind it must still be found.
        EXPECT_TRUE(updater->updateDynamicMeshes({nullptr, entity}));
        EXPECT_FALSE(updater->updateDynamicMeshes({nullptr, entity}));
        const std::vector<glm::vec4> third = shadeFrame(updater);
        EXPECT_LT(redAt(third, before), 0.01f) << "back home";
        EXPECT_GT(redAt(third, after), 0.05f);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RayTracedLightsTest, AModelThatIsNotDynamicDoesNotMoveBetweenBuilds)
{
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    EXPECT_TRUE(updater->getASData(Updater::BvhInstance::Primary).dynamicModels.empty());
    // The function offers a transform for every entity, so the false can come only from the set
    // having no dynamic model.
    EXPECT_FALSE(updater->updateDynamicInstances([](world::EntityId) { return std::optional<glm::mat4>(Ground); },
                                                 Updater::BvhInstance::Primary));
}

// Turns the blocker through the per-frame step for three camera positions without a build. The
// last repeats the first, which shows that each turn starts from the entity's own transform and
// does not add up.
TEST_F(RayTracedLightsTest, ABillboardsTracedShadowTurnsWithTheCamera)
{
    // The blocker is a billboard: the per-frame step turns it about the up axis (y) towards the
    // camera. Seen from above it only flips and casts the shadow it cast unturned; seen from 45
    // degrees off the vertical in the x-z plane it stands edge-on to the light and casts none
    // beside its edge's line (x = 0.5).
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    auto model = dynamicQuad();
    blockerMesh = model;
    addSideLight(world::LightType::Point);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // Registered after the build and before the first per-frame step, which takes the entity and
    // its unturned transform from here.
    const std::shared_ptr<world::ModelEntity> entity = followedBlocker(model);
    const uint32_t version = updater->getASData(Updater::BvhInstance::Primary).version;
    // Both lie in the unturned shadow, which reaches from x = 0.2 to 0.8, on either side of the
    // line x = 0.5 to which the edge-on quad's shadow shrinks.
    const glm::vec2 nearSide(0.3f, 0.05f);
    const glm::vec2 farSide(0.7f, 0.05f);
    const struct {
        const char* name;
        glm::vec3 towardsCamera;
        bool shadowed;
    } cases[] = {
        {"from above", {0.0f, 0.0f, 1.0f}, true},
        {"from 45 degrees", glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)), false},
        {"from above again", {0.0f, 0.0f, 1.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This camera goes to the updater alone. shadeFrame keeps using the render instance's own
        // camera, so the probed points stay at the same pixels in each case.
        world::Camera camera = frontCamera(lighttest::Size);
        const glm::vec3 eye = BlockerHome + 3.0f * c.towardsCamera;
        camera.setupViewMatrix(eye, -c.towardsCamera, glm::vec3(0.0f, 1.0f, 0.0f));
        updater->updateDynamicMeshes(-1, camera, Updater::BvhInstance::Primary);
        const std::vector<glm::vec4> image = shadeFrame(updater);
        for (const glm::vec2& point : {nearSide, farSide}) {
            if (c.shadowed) {
                EXPECT_LT(redAt(image, point), 0.01f) << point.x;
            } else {
                EXPECT_GT(redAt(image, point), 0.05f) << point.x;
            }
        }
    }
    EXPECT_EQ(updater->getASData(Updater::BvhInstance::Primary).version, version) << "no build ran";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RayTracedLightsTest, AUvAtlasBillboardsTracedViewIsWrittenAfterTheBuildAndFollowsItsTurn)
{
    // The UV transform of the blocker's instance (the second of the first top level), read from
    // the set's buffer (this device's memory is all host-visible).
    const auto uvTransformOfBlocker = [this] {
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        std::array<float, 6> values{};
        EXPECT_TRUE(set.uvsTransformsBuffer);
        if (set.uvsTransformsBuffer) {
            // Each instance has six floats, so the blocker as instance 1 starts at float 6, which
            // is byte 24. The values are copied out before the buffer is unmapped.
            const auto* mapped = static_cast<const float*>(set.uvsTransformsBuffer->map());
            std::memcpy(values.data(), mapped + 6, sizeof(values));
            set.uvsTransformsBuffer->unmap();
        }
        return values;
    };
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    auto model = dynamicQuad();
    // The atlas flag is added to the billboard flag and does not replace it, as the model still
    // has to be dynamic to be turned.
    model->setBillboardTypeFlags(world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard)
                                 | world::BillboardTypeFlagBits::UvAtlasBillboard);
    blockerMesh = model;
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // Fatal, because the end of the test reads dynamicModels[0].
    ASSERT_EQ(updater->getASData(Updater::BvhInstance::Primary).dynamicModels.size(), 1u);
    EXPECT_EQ(uvTransformOfBlocker(), (std::array<float, 6>{0.25f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f}))
        << "a quarter of the atlas, its first view";

    const std::shared_ptr<world::ModelEntity> entity = followedBlocker(model);
    world::Camera camera = frontCamera(lighttest::Size);
    const glm::vec3 towards = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    camera.setupViewMatrix(BlockerHome + 3.0f * towards, -towards, glm::vec3(0.0f, 1.0f, 0.0f));
    updater->updateDynamicMeshes(-1, camera, Updater::BvhInstance::Primary);
    // The expected value comes from the turning function itself, given the entity's transform and
    // this camera, so the test checks that the per-frame step passes on its result and not how the
    // atlas is laid out.
    const std::array<float, 6> turned =
        world::TurnBillboard(entity->getTransformMatrix(), model->getBillboardType(),
                             world::BillboardTowardsCamera(camera, entity->getPosition()))
            .uvTransform;
    // The last two floats are the offset within the atlas, zero for the first view. If the turn
    // chose that view again, the comparisons below would also pass with a buffer that was never
    // rewritten.
    EXPECT_NE(turned[4] + turned[5], 0.0f) << "another view than the first";
    EXPECT_EQ(uvTransformOfBlocker(), turned);
    // The set's own record must follow along with the buffer, so that both describe the same view.
    EXPECT_EQ(updater->getASData(Updater::BvhInstance::Primary).dynamicModels[0].uvTransform, turned);
    EXPECT_EQ(validationErrors(), "");
}

// Changes the wind from frame to frame and follows the shadow between three points along y. A
// swaying model is traced as a copy with vertices of its own, which the per-frame step bends and
// refits, while the model's own bottom level stays as built.
TEST_F(RayTracedLightsTest, TheWindSwaysAnAnimatedModelsTracedShadowWithoutABuildAndItsStopBringsItBack)
{
    // A wind of strength 20 along y leans the blocker (0.4 wide, at height 0.5) by half a unit
    // (0.5 x (0.4 + 1.2 x the noise's 0.5)): its shadow moves by three quarters of a unit along y.
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    auto model = swayingQuad();
    blockerMesh = model;
    addSideLight(world::LightType::Point);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    {
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        // Fatal, since the checks below read the first entry.
        ASSERT_EQ(set.animatedModels.size(), 1u);
        EXPECT_EQ(set.animatedVertexCount, model->getVertices().size());
        EXPECT_EQ(set.animatedModels[0].ownFirstVertex, set.vertexCount - model->getVertices().size())
            << "the copy lies behind all other vertices";
        EXPECT_EQ(set.indexCount, 3 * set.faceCount) << "it is traced over its model's triangles";
        // The copy uses its model's indices, so this offset is what leads them to the copy's
        // vertices: it is the distance from the model's first vertex to the copy's. A wrong value
        // would trace the unbent model or foreign vertices.
        EXPECT_EQ(set.animatedModels[0].blas->vertexOffset(0),
                  set.animatedModels[0].ownFirstVertex - set.animatedModels[0].sourceFirstVertex);
        EXPECT_EQ(updater->getCompactionCount(), 3u) << "the ground's, the model's and the copy's";
    }
    // Serves the updater as the source of the wind and its noise. The picture still shows the
    // fixture's own scene, so the blocker's image does not sway, only its traced shadow.
    WindyScene windy(executor(), m_allocator, {{Ground, glm::vec3(1.0f)}});
    windy.noise = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 3);
    // A 4 x 4 texture has the three levels 4, 2 and 1. Each is cleared to the same grey, so the
    // noise reads 0.5 whichever level is sampled.
    for (unsigned int level = 0; level < 3; ++level) {
        executor().clearTextureGpuData(windy.noise, glm::vec4(0.5f), level);
    }
    updater->setMaterialTables(&windy);
    const std::shared_ptr<world::ModelEntity> entity = followedBlocker(model);
    const uint32_t version = updater->getASData(Updater::BvhInstance::Primary).version;
    const glm::vec2 home(0.55f, 0.05f);
    // Half a unit of lean moves the shadow's centre to y = 0.75, so it covers 0.45 to 1.05, and
    // -1.05 to -0.45 with the wind reversed. The three probed points each lie in just one of the
    // three shadows.
    const glm::vec2 leeward(0.55f, 0.75f);
    const glm::vec2 windward(0.55f, -0.65f);
    const struct {
        const char* name;
        glm::vec3 wind;
        glm::vec2 shadow;
        std::vector<glm::vec2> lit;
    } cases[] = {
        {"calm", glm::vec3(0.0f), home, {leeward, windward}},
        {"wind along +y", glm::vec3(0.0f, 20.0f, 0.0f), leeward, {home, windward}},
        {"the same wind", glm::vec3(0.0f, 20.0f, 0.0f), leeward, {home, windward}},
        {"wind along -y", glm::vec3(0.0f, -20.0f, 0.0f), windward, {home, leeward}},
        {"calm again", glm::vec3(0.0f), home, {leeward, windward}},
    };
    const world::Camera camera = frontCamera(lighttest::Size);
    // Kept only to compare addresses, to see whether a later refit got the same buffer; it is not
    // read through.
    const vulkan::BufferResource* scratch = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth component grows with the strength, 0.05 x 20 = 1, and is 0 when calm. The
        // wind set after the next build uses the same pair.
        windy.wind = glm::vec4(c.wind, 0.05f * glm::length(c.wind));
        updater->updateDynamicMeshes(-1, camera, Updater::BvhInstance::Primary);
        const std::vector<glm::vec4> image = shadeFrame(updater);
        EXPECT_LT(redAt(image, c.shadow), 0.01f) << "the shadow is there";
        for (const glm::vec2& point : c.lit) {
            EXPECT_GT(redAt(image, point), 0.05f) << point.y;
        }
        // Fetched anew in each round, after the step that may have changed the set.
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        EXPECT_EQ(set.version, version) << "no build ran";
        // Element 5 of the recorded wind holds the y component, the one these cases vary.
        EXPECT_EQ(set.animatedModels[0].lastWind[5], c.wind.y) << "swayed by this wind (at rest: none)";
        EXPECT_FALSE(set.animatedModels[0].needsUpdate) << "refit";
        // Once made, the refits' scratch memory is reused.
        if (!scratch) {
            scratch = updater->getUpdateScratchBuffer().get();
        }
        EXPECT_EQ(updater->getUpdateScratchBuffer().get(), scratch);
    }
    // The next build updates a new copy from the model's kept (and compacted) bottom level.
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // Three from the first build and one now: the ground and the model come from the cache, while
    // a swaying copy belongs to its build and is made again.
    EXPECT_EQ(updater->getCompactionCount(), 4u) << "only the new copy's";
    windy.wind = glm::vec4(0.0f, 20.0f, 0.0f, 1.0f);
    updater->updateDynamicMeshes(-1, camera, Updater::BvhInstance::Primary);
    const std::vector<glm::vec4> rebuilt = shadeFrame(updater);
    EXPECT_LT(redAt(rebuilt, leeward), 0.01f) << "the new copy sways";
    EXPECT_GT(redAt(rebuilt, home), 0.05f);
    // `windy` is local to this test while the updater lives until TearDown, so its pointer is
    // taken back before the scene goes.
    updater->setMaterialTables(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RayTracedLightsTest, EachSwayingPlacementIsAllocatedWithTheModelsInARangeOfTheScratchOfItsOwnAndCompacted)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    addSideLight(world::LightType::Point);
    auto model = swayingQuad();
    blockerMesh = model;
    const glm::vec3 farAway(40.0f, 40.0f, 0.0f);
    // Read by the geometry function through a reference: turning it to true adds the second
    // placement to the next build.
    bool second = false;
    sceneGeometry = [this, &second, &model, farAway] {
        std::vector<bvh::BvhModelInstance> models = geometry0();
        if (second) {
            models.push_back({model, blockerAt(farAway), world::EntityId(uint64_t(1001))});
        }
        return models;
    };
    // The first build makes the model's bottom level; the second keeps it, as the third does.
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // Taken from the second build on purpose. The first also had to build the model's bottom
    // level, and its scratch need could hide the growth that the second copy causes.
    const uint64_t oneCopy = updater->getASData(Updater::BvhInstance::Primary).scratchSize;
    const size_t compactions = updater->getCompactionCount();
    second = true;
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    const auto& set = updater->getASData(Updater::BvhInstance::Primary);
    ASSERT_EQ(set.animatedModels.size(), 2u);
    EXPECT_GT(set.scratchSize, oneCopy) << "the second copy's update has scratch memory of its own";
    ASSERT_TRUE(set.scratchBuffer);
    EXPECT_GE(set.scratchBuffer->size(), set.scratchSize);
    // Counted as a difference, so the compactions of the first two builds do not matter here.
    EXPECT_EQ(updater->getCompactionCount(), compactions + 2) << "both copies, not the kept model";
    const auto& bottomLevels = set.hierarchy->getBottomLevelStructures();
    for (const auto& animated : set.animatedModels) {
        ASSERT_TRUE(animated.blas);
        EXPECT_EQ(animated.blas->vertexOffset(0), animated.ownFirstVertex - animated.sourceFirstVertex);
        // Compares pointers: after compaction the set must refer to the very structure the
        // hierarchy holds, and hold it once. An entry still naming the uncompacted copy would be
        // refitted without any effect on what is traced.
        EXPECT_EQ(std::count(bottomLevels.begin(), bottomLevels.end(), animated.blas), 1)
            << "the compacted copy in the hierarchy";
    }
    // Two placements of one model may bend differently, so they must not share a copy.
    EXPECT_NE(set.animatedModels[0].blas, set.animatedModels[1].blas);
    const std::vector<glm::vec4> traced = shadeFrame(updater);
    EXPECT_LT(redAt(traced, glm::vec2(0.55f, 0.05f)), 0.01f) << "the first copy casts its shadow";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RayTracedLightsTest, CompactionKeepsThePictureAndShrinksTheBottomLevel)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> compacted = shadeFrame(updater);
    // One compaction for two instances, as the ground and the blocker share their mesh.
    ASSERT_EQ(updater->getCompactionCount(), 1u);
    EXPECT_GT(updater->getCompactedBytes(), 0u);
    EXPECT_LE(updater->getCompactedBytes(), updater->getCompactionSourceBytes());

    context->registry.r_rtxCompactModelBLASes.set(false, SignalingMode::Emit);
    // Without this the next build would take the compacted bottom level from the cache, and the
    // changed setting would have nothing to act on.
    updater->clearBottomLevelCache();
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    EXPECT_EQ(updater->getCompactionCount(), 1u) << "built as it is";
    // Compared exactly: compaction changes how the structure is stored, not which triangles the
    // rays meet.
    EXPECT_EQ(shadeFrame(updater), compacted);
    EXPECT_EQ(updater->getTlasTimings().getSampleCount(), 2u) << "each build timed its top level";
    EXPECT_EQ(updater->getBlasTimings().getSampleCount(), 2u);
}

TEST_F(RayTracedLightsTest, ManyNewMeshesAreCompactedInPassesOfAtMostTheBatchSize)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    addSideLight(world::LightType::Point);
    // The ground and the blocker share a mesh; further meshes of their own lie out of the way.
    std::vector<std::shared_ptr<meshes::IndexedMesh>> others;
    for (size_t i = 0; i < Updater::CompactionBatchSize + 1; ++i) {
        // Each call makes a new mesh object. The contents are equal, but the meshes are not
        // shared, so each gets a bottom level of its own.
        others.push_back(unitQuad());
    }
    sceneGeometry = [this, &others] {
        std::vector<bvh::BvhModelInstance> models = geometry0();
        for (size_t i = 0; i < others.size(); ++i) {
            // Placed one unit apart and 0.4 wide, so they do not overlap, and about 40 units away
            // from the light and the probed point.
            models.push_back(
                {others[i], blockerAt(glm::vec3(40.0f + float(i), 40.0f, 0.0f)), world::EntityId(uint64_t(1000 + i))});
        }
        return models;
    };
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // The batch size plus one further meshes, and one more for the quad that the ground and the
    // blocker share.
    EXPECT_EQ(updater->getCompactionCount(), Updater::CompactionBatchSize + 2);
    EXPECT_EQ(updater->getCompactionPassCount(), 2u)
        << "one as soon as more than the batch size wait, one for the last at the end";
    const std::vector<glm::vec4> traced = shadeFrame(updater);
    EXPECT_LT(redAt(traced, glm::vec2(0.55f, 0.05f)), 0.01f) << "the compacted blocker still casts its shadow";
}

// Both scenes leave nothing to trace, yet the structure must be valid and the traced frame must
// show the analytic light, so the light pass needs no special case for an empty scene.
TEST_F(RayTracedLightsTest, AnEmptySceneAndAMeshWithIndicesPastItsVerticesCastNoShadow)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> analytic = shadeFrame(nullptr);
    auto broken = unitQuad();
    // The quad has vertices 0 to 3, so index 40 points past them. Its first triangle is still
    // sound, but the mesh is left out as a whole.
    broken->getIndices().back() = 40;
    const std::vector<std::vector<bvh::BvhModelInstance>> scenes = {
        {},
        {{broken, blockerAt(BlockerHome), BlockerId}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.size());
        sceneGeometry = [&scene] { return scene; };
        ASSERT_TRUE(runFramesUntilBuilt({}, true));
        ASSERT_TRUE(updater->hasValidAccelerationStructure(0));
        const std::vector<glm::vec4> traced = shadeFrame(updater);
        const glm::vec2 shadow(0.55f, 0.05f);
        EXPECT_NEAR(redAt(traced, shadow), redAt(analytic, shadow), 0.01f * redAt(analytic, shadow));
    }
    // Read after the loop, so it is the set of the last scene, the one with the broken mesh.
    const auto& set = updater->getASData(Updater::BvhInstance::Primary);
    EXPECT_TRUE(set.invisibleQuad) << "the broken mesh is left out, leaving nothing to trace";
    EXPECT_EQ(set.indexCount, 6u) << "the stand-in quad's indices are staged and uploaded with it";
}

// The updater's pools as the memory tracker records them: name and size.
std::map<std::string, uint64_t> poolsOf(const rhi::GpuMemoryTrackerBase& tracker, std::string_view user)
{
    // Keyed by the pool's name: if one user had two pools of the same name, the later one's size
    // would remain.
    std::map<std::string, uint64_t> pools;
    const auto& recorded = tracker.getPools();
    for (size_t i = 0; i < recorded.size(); ++i) {
        const auto& pool = recorded[i];
        if (recorded.contains(i) && pool.userName == user) {
            pools[pool.poolName] = pool.size.getBytes();
        }
    }
    return pools;
}

TEST_F(RayTracedLightsTest, UnderATriangleBudgetTheStructuresComeFromTheUpdatersPoolsAndStillShadow)
{
    constexpr uint64_t MiB = uint64_t(1) << 20;
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    const rhi::GpuMemoryTrackerBase& tracker = m_allocator->getMemoryTracker();
    // Makes the function the updater asks for its culling parameters. It ignores the registry and
    // the flag it is handed and answers with the given triangle count, the other parameters
    // keeping their defaults.
    const auto budget = [](int32_t triangles) {
        return [triangles](const CVarRegistry&, bool) {
            bvh::BvhCullingParameters parameters;
            parameters.maxTriangleCount = triangles;
            return parameters;
        };
    };
    // Without a budget every buffer comes from the device's default pool.
    updater->setBvhCullingParameterFunction(budget(-1));
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    EXPECT_FALSE(updater->hasMemoryPools());
    EXPECT_TRUE(poolsOf(tracker, "Sun BVH updater").empty());

    // A budget of 100 triangles asks for pools of less than 1 MiB: each gets 1 MiB blocks, and the
    // ground, padded with unused vertices to more than one block, still finds room elsewhere.
    updater->setBvhCullingParameterFunction(budget(100));
    auto paddedGround = unitQuad();
    // 100000 positions of 12 bytes are 1.2 million bytes, more than the 1048576 of one block. The
    // indices still name the first four vertices, so the quad looks as before.
    paddedGround->getVertices().resize(100000, glm::vec3(0.0f));
    sceneGeometry = [this, paddedGround] {
        return std::vector<bvh::BvhModelInstance>{{paddedGround, Ground, GroundId},
                                                  {blockerMesh, blockerAt(BlockerHome), BlockerId}};
    };
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    ASSERT_TRUE(updater->hasValidAccelerationStructure(1));
    EXPECT_TRUE(updater->hasMemoryPools());
    const std::map<std::string, uint64_t> pools = poolsOf(tracker, "Sun BVH updater");
    const std::map<std::string, uint64_t> expected = {
        // Two blocks each: twice the sizes the budget asks for stay within one block, the
        // build inputs reserve two of their blocks.
        {"RaytracingStorageStagingBufferPool", MiB},
        {"AccelerationStructureBuildPool", 2 * MiB},
        {"RayTracingShaderBufferPool", MiB},
        {"Raytracing AS Pool", 128 * MiB},
    };
    for (const auto& [name, size] : expected) {
        SCOPED_TRACE(name);
        // Fatal, since at() below would throw for a missing pool.
        ASSERT_EQ(pools.count(name), 1u);
        EXPECT_GE(pools.at(name), size) << "blocks the build needed come on top";
    }
    // Together with the loop this rules out pools that the list does not name.
    EXPECT_EQ(pools.size(), expected.size());

    // The pools must not change the result, so the rest repeats the comparison with the analytic
    // frame on buffers taken from them.
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> analytic = shadeFrame(nullptr);
    const std::vector<glm::vec4> traced = shadeFrame(updater);
    const glm::vec2 shadow(0.55f, 0.05f);
    EXPECT_LT(redAt(traced, shadow), 0.02f * redAt(analytic, shadow)) << "the blocker hides the light";
    int compared = 0;
    for (uint32_t row = 0; row < Size.y; ++row) {
        for (uint32_t column = 0; column < Size.x; ++column) {
            const float expectedLight = analytic[row * Size.x + column].r;
            if (awayFromBlocker(column, row, BlockerHome)) {
                EXPECT_NEAR(traced[row * Size.x + column].r, expectedLight, 0.01f * expectedLight + 0.002f);
                compared += expectedLight > 0.01f;
            }
        }
    }
    EXPECT_GT(compared, 100);

    // The next build keeps the pools; a cleanup lets them go with the last buffer in them.
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    // Compares the number of pools and not their sizes, as a build may add blocks.
    EXPECT_EQ(poolsOf(tracker, "Sun BVH updater").size(), expected.size());
    // The build thread has to be gone before the cleanup, as it works on the same buffers; the
    // join in turn needs the abort in case a build is waiting for a job.
    updater->abortRunningConstruction(nullptr);
    updater->joinBuildThread();
    updater->cleanup();
    EXPECT_FALSE(updater->hasMemoryPools());
    // TearDown tests the pointer and skips the updater once it is gone.
    updater.reset();
    // Buffers are released late, once the device no longer uses them. Only after waiting for it
    // and running the releaser can the last buffers go, and the pools with them.
    device().waitIdle();
    device().getResourceReleaser().checkIfResourcesCanBeReleased();
    EXPECT_TRUE(poolsOf(tracker, "Sun BVH updater").empty());
}

TEST(RaytracingPoolSizes, TheBlocksArePowersOfTwoMiBAndTheBuildInputsHoldAtLeast1024Instances)
{
    constexpr uint64_t MiB = uint64_t(1) << 20;
    const struct {
        uint64_t bytes;
        uint64_t block;
    } blocks[] = {
        {0, MiB},
        {MiB / 2, MiB},
        {MiB + MiB / 2, MiB},
        {64 * MiB, 64 * MiB},
        {65 * MiB, 128 * MiB},
        {73 * MiB + 300, 128 * MiB},
    };
    for (const auto& c : blocks) {
        EXPECT_EQ(vulkan::raytracing_build::poolBlockSize(c.bytes), c.block) << c.bytes;
    }
    using vulkan::raytracing_build::poolSizes;
    // 48 bytes a face and 64 an instance, with at least 1024 instances reckoned: 10 of them still
    // give 48000 + 65536 = 113536, while the 2000 of the next line give 48000 + 128000 = 176000.
    EXPECT_EQ(poolSizes(1000, 10, 0, 4).buildInputs, 48 * 1000 + 64 * 1024);
    EXPECT_EQ(poolSizes(1000, 2000, 0, 4).buildInputs, 48 * 1000 + 64 * 2000);
    // Per face its records; normals, texture coordinates and colours of its three corners where
    // kept; one UV transform per 2500 faces.
    const struct {
        // A set of bits: 14 is 2, 4 and 8 together. Their shares a face are 48, 24 and 24 bytes on
        // top of the 20 of the face's record, so 20 + 48 + 24 + 24 = 116. Bit 4 also brings the UV
        // transforms, 24 bytes each, two of them for 5000 faces.
        uint32_t attributes;
        uint64_t shaderBuffers;
    } attributes[] = {
        {0, 20 * 5000}, {2, 68 * 5000}, {4, 44 * 5000 + 24 * 2}, {8, 44 * 5000}, {14, 116 * 5000 + 24 * 2},
    };
    for (const auto& c : attributes) {
        EXPECT_EQ(poolSizes(5000, 1, c.attributes, 20).shaderBuffers, c.shaderBuffers) << c.attributes;
    }
}

// The square root of the maximum is multiplied by 8 while capturing, by 4 at rest and by nothing
// in an interrupted frame; the two factors are passed in by the call below.
TEST(RaysPerLightTest, TheRayCountFollowsTheMaximumTheQualityAndTheAccumulation)
{
    const struct {
        int maxRays;
        bool capturing;
        bool interrupted;
        float rays;
    } cases[] = {
        {4, true, false, 16.0f}, // captures: sqrt(4) x 8
        {1, true, false, 8.0f}, // at least one ray, x 8
        {4, false, true, 2.0f}, // an interrupted frame: sqrt(4) alone
        {4, false, false, 8.0f}, // resting: sqrt(4) x 4
        {64, false, true, 8.0f}, // the largest maximum
        {2, false, true, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(lighting::TiledLightShading::RaysPerLight(c.maxRays, 8, 4, c.capturing, c.interrupted), c.rays)
            << c.maxRays << " " << c.capturing << " " << c.interrupted;
    }
}

} // namespace
} // namespace vistrel::renderer::rl::testing
