// What the sun-shadow structure is built over. As plain calculations: the tiles the sun's view
// volume needs and the margin each candidate box grows by. On this machine's ray-tracing device,
// through the frame renderer: a ground, a box on it inside the box the sun's shadow map covers and
// a second box far outside it and a bar reaching from the middle out there; the sun's structure
// takes the meshlets of what lies in the sun's reach and leaves out those of the far box and of
// the bar's far end, while the traced shadow still falls, also from a box within a light's reach
// that is built whole for the light; and the renderer's culler, asked directly with the culling off, without the sun or with a light, answers
// with the lists those settings call for.

#include "RayTracingRendererTest.h"

#include "rl/bvh/BvhGlobalCulling.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/SunShadowBoxCulling.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/bvh/nextgen/BVHCullingSunShadows.h"
#include "rl/bvh/nextgen/SunShadowCullingData.h"

#include "rhi/GPUJobRunner.h"
#include "world/lights/Light.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <set>

namespace vistrel::renderer::rl::testing {
namespace sunshadowcullingtest {

using bvh::SunShadowBoxCulling;
using namespace bvh::nextgen::detail;

// ---- Calculations -------------------------------------------------------------------------

TEST(SunShadowCullingCalculations, TilesFollowFourTimesTheExtentOverTheResolution)
{
    struct Case {
        glm::vec2 extents;
        glm::uvec2 resolution;
        glm::uvec2 tiles;
    };
    const Case cases[] = {
        {{512.0f, 512.0f}, {2048, 2048}, {1, 1}}, // a quarter of the map's texels in world units
        {{513.0f, 512.0f}, {2048, 2048}, {2, 1}}, // one unit more: two tiles side by side
        {{10.0f, 3000.0f}, {2048, 1024}, {1, 12}},
        {{0.0f, 512.0f}, {2048, 2048}, {0, 1}}, // no extent: no tile on that axis
        {{512.0f, 512.0f}, {0, 0}, {0, 0}}, // no map
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SunShadowBoxCulling::tileCount(c.extents, c.resolution), c.tiles)
            << c.extents.x << " x " << c.extents.y;
    }
}

TEST(SunShadowCullingCalculations, BoxesGrowByTheirTexelMarginOrTheConesSpread)
{
    // A map 40 units wide of 64 texels: 0.75 texel is 0.46875. The scene reaches from z = 0 to
    // z = 10; the light travels down.
    const Aabb scene(glm::vec3(-20.0f, -20.0f, 0.0f), glm::vec3(20.0f, 20.0f, 10.0f));
    ShadowMapParams params = [&scene] {
        ShadowMapParams made{};
        made.sceneBounds = &scene;
        made.frustumExtents = glm::vec2(40.0f, 20.0f);
        made.texelTolerance = 40.0f * 1.5f / 64.0f;
        made.lightDirection = glm::vec3(0.0f, 0.0f, -1.0f);
        return made;
    }();
    const Aabb unit(glm::vec3(-1.0f), glm::vec3(1.0f));
    struct Case {
        const char* name;
        float coneTangent;
        glm::vec3 scale;
        glm::vec3 at;
        glm::vec3 grown; // the growth on each side, in the box's own space
    };
    const float texel = 0.46875f;
    const Case cases[] = {
        {"no cone", 0.0f, glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(texel)},
        {"no cone, scaled", 0.0f, glm::vec3(2.0f, 4.0f, 0.5f), glm::vec3(0.0f, 0.0f, 5.0f),
         glm::vec3(texel) / glm::vec3(2.0f, 4.0f, 0.5f)},
        // The support point down the light lies at z = 4, 4 above the scene's floor: 4 x 0.5.
        {"cone wider than a texel", 0.5f, glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(2.0f)},
        {"cone narrower than a texel", 0.01f, glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(texel)},
        // Outside the scene the ray misses it: the texel margin stays.
        {"cone outside the scene", 0.5f, glm::vec3(1.0f), glm::vec3(100.0f, 0.0f, 5.0f), glm::vec3(texel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params.sunConeTangent = c.coneTangent;
        const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), c.at), c.scale);
        SunShadowCullingData data;
        for (int i = 0; i < 2; ++i) {
            addToCullingData(data, unit, c.scale, world,
                             lightDirectionInModelSpace(glm::inverse(world), params.lightDirection), params);
        }
        ASSERT_EQ(data.boundingBoxData.size(), 2u);
        const BoundingBoxInstanceData& box = data.boundingBoxData[1];
        EXPECT_EQ(box.modelEntityIndex, 1u) << "each box names its own instance record";
        EXPECT_NEAR(box.maxX - 1.0f, c.grown.x, 1e-5f);
        EXPECT_NEAR(box.maxY - 1.0f, c.grown.y, 1e-5f);
        EXPECT_NEAR(box.maxZ - 1.0f, c.grown.z, 1e-5f);
        EXPECT_NEAR(-1.0f - box.minZ, c.grown.z, 1e-5f);
        EXPECT_EQ(box.levelOfDetail, 0u);
        // The instance record holds the first three rows of the world matrix.
        const CullingInstanceData& instance = data.instanceData[1];
        EXPECT_FLOAT_EQ(instance.rows[3], c.at.x);
        EXPECT_FLOAT_EQ(instance.rows[11], c.at.z);
        EXPECT_FLOAT_EQ(instance.rows[0], c.scale.x);
    }
}

TEST(SunShadowCullingCalculations, TheConesTangentIsNeverBelowTheExactValue)
{
    for (const double degrees : {0.0, 1.9, 10.0, 30.0, 45.0}) {
        const float tangent = coneTangentRoundedUp(degrees);
        const double exact = std::tan(degrees * 3.14159265358979323846 / 180.0);
        EXPECT_GE(double(tangent), exact) << degrees;
        EXPECT_LT(double(tangent) - exact, 1e-6) << degrees;
    }
}

// ---- On the device --------------------------------------------------------------------------

constexpr glm::uvec2 FrameSize{32, 32};
const glm::vec3 SunVector(0.6f, 0.6f, 1.0f);
// A pixel of the near box's shadow on the ground and one in the sun far to its left.
constexpr uint32_t ShadowPixel = 14 * FrameSize.x + 16;
constexpr uint32_t LitPixel = 16 * FrameSize.x + 4;
float luminance(const glm::vec4& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}
// The far box stands this far out, beyond the box the sun's map covers.
const glm::vec3 FarAway(60.0f, 0.0f, 0.3f);
// A bar from the ground's middle to as far out, 0.2 thick, lying at y = 1.5.
const glm::mat3 BarScale(glm::vec3(60.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.2f, 0.0f), glm::vec3(0.0f, 0.0f, 0.2f));
const glm::vec3 BarCentre(30.0f, 1.5f, 0.1f);

class SunShadowCullingTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("CulledSunGround"), world::MaterialParams(), {});
        addGroundAndBoxModel(GroundModel, Ground, "CulledSunGround", BoxModel, "CulledSunGround");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(theWorld->addModelInstance(NearBox, glm::mat3(0.6f), glm::vec3(0.5f, 0.0f, 0.3f)),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(FarBox, glm::mat3(0.6f), FarAway), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Bar, BarScale, BarCentre), world::WorldResult::OK);
        // Meshlets of two faces: a side of a box each.
        context->registry.r_bvhMeshletFaceAmount.value = 2;
        ASSERT_TRUE(switchWorld());
        makeSunlitRenderer(SunVector);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // The (entity instance, meshlet) pairs of the instances.
    static std::set<std::pair<uint32_t, uint32_t>> chosen(const std::vector<bvh::BvhMeshletInstance>& instances)
    {
        std::set<std::pair<uint32_t, uint32_t>> ids;
        for (const bvh::BvhMeshletInstance& instance : instances) {
            ids.emplace(instance.id.entityId.getInstanceId(), instance.id.meshletIndex);
        }
        return ids;
    }
    static std::set<uint32_t> entitiesOf(const std::vector<bvh::BvhMeshletInstance>& instances)
    {
        std::set<uint32_t> entities;
        for (const auto& [entity, meshlet] : chosen(instances)) {
            entities.insert(entity);
        }
        return entities;
    }
    static std::set<uint32_t> entitiesOf(const bvh::BvhCullingBase::ModelEntityList& models)
    {
        std::set<uint32_t> entities;
        for (const auto& model : models) {
            entities.insert(model->getEntityId().getInstanceId());
        }
        return entities;
    }
    const std::shared_ptr<world::ModelEntity>& entity(const world::EntityId& id) const
    {
        for (const auto& model : scene->getModelEntities()) {
            if (model && model->getEntityId() == id) {
                return model;
            }
        }
        throw std::runtime_error("no such entity");
    }

    struct Answer {
        std::optional<bvh::BvhCullingBase::CullResult> result;
        std::vector<bvh::BvhMeshletInstance> meshlets;
        std::vector<bvh::BvhCullingBase::ModelEntityList> lists;
        std::vector<std::shared_ptr<world::ModelData>> modelDatas;
    };
    // The renderer's culler asked on this thread: only where it runs no GPU job.
    Answer cull(bool meshlets)
    {
        auto* culler = dynamic_cast<bvh::BvhGlobalCulling*>(renderer->getShadowBVHUpdater()->getCuller().get());
        EXPECT_TRUE(culler);
        Answer answer;
        if (!culler) {
            return answer;
        }
        culler->setSunMeshlets(meshlets);
        std::vector<bvh::BVHNode> nodes;
        answer.result = culler->cullModels(scene->getModelEntities(), glm::vec3(0.0f), glm::vec3(0, 0, -1),
                                           answer.meshlets, answer.lists, answer.modelDatas, nodes);
        culler->setSunMeshlets(true);
        return answer;
    }

    // The sun's structure built with the lights traced, on the hardware path (null otherwise).
    const vulkan::VulkanRaytracingAccelerationStructureUpdateManager* builtWithTheLights()
    {
        context->registry.r_rtxArtificialLights.set(1, SignalingMode::Emit);
        context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
        if (!framesUntilBuilt()) {
            ADD_FAILURE() << "the structure is not built";
            return nullptr;
        }
        return dynamic_cast<const vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(
            renderer->getShadowBVHUpdater().get());
    }
    // A frame drawn: the sun lights the ground and the near box shadows it.
    void expectTheNearBoxsShadow()
    {
        frame(InterruptionRequest::MOVEMENT);
        const std::vector<glm::vec4> traced = readColours(renderer->getRenderInstance(0).getLightBuffer());
        ASSERT_EQ(traced.size(), size_t(FrameSize.x * FrameSize.y));
        EXPECT_GT(luminance(traced[LitPixel]), 0.1f) << "the sun lights the ground";
        EXPECT_LT(luminance(traced[ShadowPixel]), 0.5f * luminance(traced[LitPixel])) << "the near box shadows it";
    }

    // A point light over the far box; the instances of the models within its reach.
    std::set<uint32_t> addLightAtTheFarBox()
    {
        std::set<uint32_t> lit = addLight(FarAway + glm::vec3(0.0f, 0.0f, 1.0f), 1.0f);
        EXPECT_TRUE(lit.count(FarBox.getInstanceId()));
        EXPECT_FALSE(lit.count(NearBox.getInstanceId()));
        return lit;
    }
    // A point light; the instances of the models within its reach.
    std::set<uint32_t> addLight(const glm::vec3& position, float intensity)
    {
        world::LightDescription point;
        point.position = position;
        point.intensity = intensity;
        EXPECT_TRUE(theWorld->addLight(world::EntityId(world::EntityIDType::Api, 63, 1), point));
        switchWorld();
        EXPECT_EQ(scene->getLightManager().getEntities().size(), 1u);
        std::set<uint32_t> lit;
        if (scene->getLightManager().getEntities().empty()) {
            return lit;
        }
        const auto& light = scene->getLightManager().getEntities().begin()->second;
        const glm::vec3 reach(light->getAdjustedRadiusIfAvailable());
        const Aabb range(light->getPosition() - reach, light->getPosition() + reach);
        for (const auto& model : scene->getModelEntities()) {
            if (model && model->getBoundingBox().getTransformedAabb().aabbIntersection(range, glm::vec3(0.0f))) {
                lit.insert(model->getEntityId().getInstanceId());
            }
        }
        return lit;
    }

    const world::EntityId GroundModel{world::EntityIDType::Api, 61, 0};
    const world::EntityId Ground{world::EntityIDType::Api, 61, 1};
    const world::EntityId BoxModel{world::EntityIDType::Api, 62, 0};
    const world::EntityId NearBox{world::EntityIDType::Api, 62, 1};
    const world::EntityId FarBox{world::EntityIDType::Api, 62, 2};
    const world::EntityId Bar{world::EntityIDType::Api, 62, 3};
};

TEST_F(SunShadowCullingTest, TheSunsStructureTakesTheMeshletsInItsReachAndTheShadowStillFalls)
{
    // At the default resolution the sun's own map is tested; a map of 8 texels over a view volume
    // at least 4 units wide is too coarse (4 x 4 / 8 = 2 tiles or more a side): the boxes are
    // tested in tiles of a map of the culler's own.
    for (const int resolution : {1024, 8}) {
        SCOPED_TRACE(resolution);
        context->registry.r_sunShadowResolution.set(resolution, SignalingMode::Emit);
        context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
        ASSERT_TRUE(framesUntilBuilt());
        const auto& built = renderer->getShadowBVHUpdater()->getCurrentParameters();
        ASSERT_TRUE(built.meshletInstances);
        const std::set<uint32_t> entities = entitiesOf(*built.meshletInstances);
        EXPECT_TRUE(entities.count(NearBox.getInstanceId())) << "the box in the sun's reach is in";
        EXPECT_FALSE(entities.count(FarBox.getInstanceId())) << "the box out of the sun's reach is left out";
        // Of the bar, the end out there is left out, the end in the middle and the long sides
        // reaching in are in.
        const auto meshlets = chosen(*built.meshletInstances);
        int barEnds = 0;
        for (const auto& meshlet : entity(Bar)->getModelData()->getMeshlets()) {
            const bool farEnd = meshlet->aabb.getMin().x >= 0.499f;
            const bool nearEnd = meshlet->aabb.getMax().x <= -0.499f;
            barEnds += farEnd || nearEnd;
            EXPECT_EQ(meshlets.count({Bar.getInstanceId(), meshlet->id.meshletIndex}), farEnd ? 0u : 1u)
                << "bar meshlet " << meshlet->id.meshletIndex << (farEnd ? " (far end)" : "");
        }
        EXPECT_EQ(barEnds, 2);
        // What is built: the meshes of those meshlets, no model whole.
        EXPECT_EQ(built.models.size(), built.meshletInstances->size());
        for (const bvh::BvhModelInstance& model : built.models) {
            EXPECT_EQ(model.entity.getIdType(), world::EntityIDType::Meshlet) << "nothing is taken whole";
        }

        frame(InterruptionRequest::MOVEMENT);
        const std::vector<glm::vec4> traced = readColours(renderer->getRenderInstance(0).getLightBuffer());
        ASSERT_EQ(traced.size(), size_t(FrameSize.x * FrameSize.y));
        EXPECT_GT(luminance(traced[LitPixel]), 0.1f) << "the sun lights the ground";
        EXPECT_LT(luminance(traced[ShadowPixel]), 0.5f * luminance(traced[LitPixel])) << "the near box shadows it";
        // The next round starts from no structure of the sun.
        context->registry.r_rtxSunLight.set(0, SignalingMode::Emit);
        frame();
        ASSERT_FALSE(renderer->getShadowBVHUpdater());
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowCullingTest, TheModelsInALightsReachHaveTheSecondTopLevelAndTheSunTracesTheFirst)
{
    const std::set<uint32_t> lit = addLightAtTheFarBox();
    ASSERT_FALSE(HasFailure());
    const auto* hardware = builtWithTheLights();
    ASSERT_TRUE(hardware);
    const auto& built = hardware->getCurrentParameters();
    EXPECT_EQ(entitiesOf(built.secondModelList), lit) << "the light list";
    ASSERT_TRUE(built.meshletInstances);
    EXPECT_FALSE(entitiesOf(*built.meshletInstances).count(FarBox.getInstanceId())) << "out of the sun's reach";
    const auto& set = hardware->getASData(bvh::AccelerationStructureUpdaterBase::BvhInstance::Primary);
    EXPECT_EQ(set.instanceCountPerTlas[0], set.batching.batchFaceCounts.size() + built.firstModelList.size())
        << "the sun's meshlets and its list";
    EXPECT_EQ(set.instanceCountPerTlas[1], built.secondModelList.size()) << "the light list's models, whole";

    expectTheNearBoxsShadow();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowCullingTest, ASplitModelInALightsReachIsTracedWholeByTheSunToo)
{
    // The light sits on the near box: the box is built whole for it, and the sun's rays, which
    // meet the first top level alone, still find the box there.
    addLight(glm::vec3(0.5f, 0.0f, 0.7f), 0.05f);
    ASSERT_FALSE(HasFailure());
    const auto* hardware = builtWithTheLights();
    ASSERT_TRUE(hardware);
    const auto& built = hardware->getCurrentParameters();
    const auto listed = [](const bvh::BvhCullingBase::ModelEntityList& list, const world::EntityId& id) {
        return std::any_of(list.begin(), list.end(), [&id](const auto& model) { return model->getEntityId() == id; });
    };
    ASSERT_TRUE(listed(built.secondModelList, NearBox)) << "the light reaches the near box";
    EXPECT_TRUE(listed(built.firstModelList, NearBox)) << "the sun's list holds it too";
    EXPECT_FALSE(listed(built.firstModelList, FarBox)) << "out of the sun's reach";
    ASSERT_TRUE(built.meshletInstances);
    for (const bvh::BvhMeshletInstance& instance : *built.meshletInstances) {
        EXPECT_FALSE(instance.id.entityId.getShortId() == NearBox.getShortId()
                     && instance.id.entityId.getInstanceId() == NearBox.getInstanceId())
            << "the near box is taken whole, not in parts";
    }

    expectTheNearBoxsShadow();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowCullingTest, WithoutGpuWorkTheCullerAnswersWhatItsSettingsCallFor)
{
    // The culler made with the updater, asked directly once the updater rests (its build over
    // everything, with the culling off).
    context->registry.r_rtxShadowCulling.value = false;
    context->registry.r_rtxArtificialLights.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const std::set<uint32_t> everything{Ground.getInstanceId(), NearBox.getInstanceId(), FarBox.getInstanceId(),
                                        Bar.getInstanceId()};
    const auto& boxData = entity(NearBox)->getModelData();
    const uint64_t boxTriangles = boxData->getIndices().size() / 3;
    const uint64_t boxVertices = boxData->getVertices().size();

    // Culling off: every model, the box's data counted once for its two entities.
    Answer all = cull(false);
    ASSERT_TRUE(all.result);
    ASSERT_EQ(all.lists.size(), 2u);
    EXPECT_EQ(entitiesOf(all.lists[0]), everything);
    EXPECT_TRUE(all.lists[1].empty()) << "no light list without culling";
    EXPECT_TRUE(all.meshlets.empty());
    EXPECT_EQ(all.modelDatas.size(), 2u);
    EXPECT_TRUE(std::is_sorted(all.modelDatas.begin(), all.modelDatas.end()));
    EXPECT_EQ(all.result->modelTriangleCount, boxTriangles + 2);
    EXPECT_EQ(all.result->modelVertexCount, boxVertices + 4);
    EXPECT_EQ(all.result->meshletTriangleCount, 0u);

    // The same by meshlets: every meshlet of every model, no model whole.
    Answer split = cull(true);
    ASSERT_TRUE(split.result);
    EXPECT_TRUE(split.lists[0].empty());
    EXPECT_EQ(entitiesOf(split.meshlets), everything);
    uint64_t faces = 0;
    for (const auto& instance : split.meshlets) {
        faces += instance.getMeshlet()->getFaceCount();
    }
    EXPECT_EQ(split.result->meshletTriangleCount, faces);
    EXPECT_EQ(faces, 3 * boxTriangles + 2);

    // Culling on without the sun: nothing for the sun, and no light to take anything for.
    context->registry.r_rtxShadowCulling.value = true;
    context->registry.r_rtxSunLight.value = 0;
    Answer dark = cull(true);
    ASSERT_TRUE(dark.result);
    EXPECT_TRUE(dark.meshlets.empty());
    EXPECT_TRUE(dark.lists[0].empty());
    EXPECT_TRUE(dark.lists[1].empty());
    EXPECT_EQ(dark.result->modelTriangleCount, 0u);

    // A point light at the far box: the models in its range come whole, in the light list.
    const std::set<uint32_t> lit = addLightAtTheFarBox();
    ASSERT_FALSE(HasFailure());
    Answer lights = cull(true);
    ASSERT_TRUE(lights.result);
    EXPECT_EQ(entitiesOf(lights.lists[1]), lit);
    EXPECT_TRUE(lights.lists[0].empty());
    EXPECT_EQ(lights.modelDatas.size(), lit.size());
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowCullingTest, TheCasterVolumeOfAViewHoldsTheViewAndWhatLiesTowardsTheSun)
{
    context->registry.r_rtxShadowCulling.value = false;
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const std::shared_ptr<bvh::BvhCullingBase>& culler = renderer->getShadowBVHUpdater()->getCuller();
    ASSERT_TRUE(culler);
    EXPECT_FALSE(culler->isCameraDependent());
    EXPECT_FALSE(renderer->getShadowBVHUpdater()->isCameraDependent());

    const world::Camera view = frontCamera(FrameSize);
    glm::vec3 direction(0.0f);
    std::vector<TPlane<float>> planes;
    culler->generateCullingPlanesForView(view, direction, planes);
    const glm::vec3 light = glm::normalize(-SunVector);
    EXPECT_NEAR(glm::dot(direction, light), 1.0f, 1e-3f) << "the planes are made along the sun's light";
    ASSERT_GE(planes.size(), 3u);
    const auto corners = Frustum::CalculateFrustumPointsFromViewProjection(view.getUnjitteredViewProjectionMat4());
    glm::vec3 centre(0.0f);
    for (const glm::vec3& corner : corners) {
        centre += corner / 8.0f;
    }
    for (const TPlane<float>& plane : planes) {
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-4f);
        const float scale = std::max(1.0f, glm::length(corners[0] - corners[6]));
        for (const glm::vec3& corner : corners) {
            EXPECT_GE(plane.dotCoords(corner), -1e-3f * scale) << "the view's corners lie inside";
        }
        // A caster between the view and the sun throws its shadow into the view.
        EXPECT_GT(plane.dotCoords(centre - light * 50.0f), 0.0f) << "towards the sun stays inside";
    }
    // Under the view, away from the sun, nothing can shadow it.
    const bool below = std::any_of(planes.begin(), planes.end(), [&](const TPlane<float>& plane) {
        return plane.dotCoords(centre + light * 1.0e4f) < 0.0f;
    });
    EXPECT_TRUE(below);
}

TEST_F(SunShadowCullingTest, TheFamilysSunCullerKeepsTheMeshletsInTheReachOfAMapOfItsOwn)
{
    // A sun map over the ground's box, drawn here, and the culler's jobs run by this thread while
    // another culls.
    ShadowGeneratorDirectional sun(executor(), *scene, m_allocator);
    sun.initialize(glm::uvec2(64));
    const glm::vec3 towardsSun = glm::normalize(SunVector);
    const Aabb reach(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 0.6f));
    sun.setLightSource(reach, -towardsSun, reach.getCenter(), glm::vec3(0.0f, 0.0f, 1.0f), true);
    sun.drawShadowmap(ShadowBias{});
    rhi::GPUJobRunner jobs(std::chrono::seconds(1), std::chrono::seconds(1), executor());
    bvh::nextgen::BVHCullingSunShadows culler(context->registry, executor(), m_allocator, jobs, 0xB5B5B5B5, sun,
                                              *scene);
    const auto cullWithJobs = [&] {
        auto result = std::async(std::launch::async, [&] { return culler.cullModels(scene->getModelEntities()); });
        for (int i = 0; i < 20000 && result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i) {
            jobs.executeJobs();
            result.wait_for(std::chrono::milliseconds(1));
        }
        return result.get();
    };
    EXPECT_TRUE(culler.cullModels({}).meshletInstances.empty()) << "nothing to test, no job";

    const auto tested = cullWithJobs();
    const std::set<uint32_t> entities = entitiesOf(tested.meshletInstances);
    EXPECT_EQ(entities, (std::set<uint32_t>{Ground.getInstanceId(), NearBox.getInstanceId(), Bar.getInstanceId()}));
    EXPECT_TRUE(tested.wholeModels.empty()) << "no vegetation, no billboards";
    const auto meshlets = chosen(tested.meshletInstances);
    for (const auto& meshlet : entity(Bar)->getModelData()->getMeshlets()) {
        const bool farEnd = meshlet->aabb.getMin().x >= 0.499f;
        EXPECT_EQ(meshlets.count({Bar.getInstanceId(), meshlet->id.meshletIndex}), farEnd ? 0u : 1u);
    }

    // Its jobs aborted: nothing at all, not the part already tested.
    jobs.setJobsBlocked(0xB5B5B5B5, true);
    const auto aborted = cullWithJobs();
    EXPECT_TRUE(aborted.meshletInstances.empty());
    EXPECT_TRUE(aborted.wholeModels.empty());
    jobs.setJobsBlocked(0xB5B5B5B5, false);

    context->registry.r_rtxShadowCulling.value = false;
    const auto all = culler.cullModels(scene->getModelEntities());
    EXPECT_EQ(entitiesOf(all.meshletInstances), (std::set<uint32_t>{Ground.getInstanceId(), NearBox.getInstanceId(),
                                                                    FarBox.getInstanceId(), Bar.getInstanceId()}));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace sunshadowcullingtest
} // namespace vistrel::renderer::rl::testing
