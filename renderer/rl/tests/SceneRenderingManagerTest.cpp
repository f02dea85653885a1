// The scene side of rendering on this machine's device: a world with two materials and a cube
// shown twice goes through the world's buffer switch and the scene rendering manager's update,
// and a render instance fills its G-buffer from the GPU-culled draws (the cube where expected,
// with its material; the instance the camera looks away from culled). Also: an update without
// changes, the change lists, the material bindings without bindless textures, the meshlet
// updates per detail level and the frames on which streamed textures interrupt. The G-buffer's
// albedo of a textured quad (both halves of a two-colour texture, a texture offset, the back
// material of its back face) with bindless textures and with texture arrays, and a stretched
// texture's columns kept sharp by the shaders' own filtering.

#include "SceneWorldTest.h"
#include "TestEnvironment.h"

#include "rl/bvh/BvhMeshlet.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneChangeInterruptGate.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "physics/Physics.h"
#include "rhi/RenderTargetManager.h"
#include "textures/ImageLoader.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/World.h"
#include "world/file/WorldDataContainer.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightDataManager.h"
#include "world/time/TimeOfDay.h"
#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/models/ModelLoaderRaw.h"
#include "world/textures/TextureDataManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace vistrel::renderer::rl::testing {
namespace scenetest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
constexpr uint32_t Corner = 0;
constexpr uint32_t Red = 0x0000FFu;
constexpr uint32_t Green = 0x00FF00u;
constexpr uint32_t Blue = 0xFF0000u;

const world::EntityId CubeModel(world::EntityIDType::Api, 40, 0);
const world::EntityId InFront(world::EntityIDType::Api, 40, 1);
const world::EntityId Behind(world::EntityIDType::Api, 40, 2);

// A unit cube about the origin: its +Z face drawn with "SceneTestRed", the other faces with
// "SceneTestGreen".
world::ModelDataRaw cube()
{
    world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                      glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
    std::vector<uint32_t> front;
    std::vector<uint32_t> rest;
    const std::vector<uint32_t>& indices = raw.mesh.indices;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        bool onFront = true;
        for (size_t k = 0; k < 3; ++k) {
            onFront = onFront && raw.mesh.positions[indices[t + k]].z > 0.49f;
        }
        std::vector<uint32_t>& target = onFront ? front : rest;
        target.insert(target.end(), indices.begin() + std::ptrdiff_t(t), indices.begin() + std::ptrdiff_t(t + 3));
    }
    raw.mesh.indices = front;
    raw.mesh.indices.insert(raw.mesh.indices.end(), rest.begin(), rest.end());
    raw.mesh.materialIndexGroups.clear();
    raw.mesh.materialIndexGroups.push_back({0, uint32_t(front.size()), false, "SceneTestRed", LevelOfDetail(0, 2)});
    raw.mesh.materialIndexGroups.push_back(
        {uint32_t(front.size()), uint32_t(rest.size()), false, "SceneTestGreen", LevelOfDetail(0, 2)});
    return raw;
}

class SceneRenderingManagerTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        makeScene();
    }
    // The texture data manager picks bindless textures or arrays when it is made.
    void makeScene()
    {
        makeSceneWorld();
        scene->getOnIsUpdatingChangedSignal().create_connection([this] { ++updatingSignals; }, slots.obtainSlot());
    }
    void TearDown() override
    {
        slots.clearSlots();
        SceneWorldTest::TearDown();
    }

    void addMaterial(const std::string& name, const Color& albedo)
    {
        world::MaterialParams params;
        params.albedoColor = albedo;
        theWorld->addMaterial(world::Material::GenerateMaterialId(name), params, {});
    }

    // Two materials and the cube, shown in front of the origin camera and behind it.
    void buildWorld()
    {
        addMaterial("SceneTestRed", Color(1.0f, 0.0f, 0.0f));
        addMaterial("SceneTestGreen", Color(0.0f, 1.0f, 0.0f));
        ASSERT_EQ(theWorld->createModelFromRawData(CubeModel, cube()), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(InFront, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Behind, glm::mat3(1.0f), glm::vec3(0.0f, 0.0f, 5.0f)),
                  world::WorldResult::OK);
    }

    // The frame's world switch as the render window runs it.
    bool switchWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        return scene->onUpdateData(nullptr);
    }

    uint32_t entityIndex(const world::EntityId& id) const
    {
        for (const auto& entity : scene->getModelEntities()) {
            if (entity && entity->getEntityId() == id) {
                return uint32_t(entity->getModelEntityIndex());
            }
        }
        ADD_FAILURE() << "no entity " << id.toString();
        return ~0u;
    }

    // The entities the view's last cull kept, over every draw type.
    std::set<uint32_t> culledForView()
    {
        std::set<uint32_t> entities;
        CullingManager& culling = scene->getCullingManager();
        const CullingManager::SceneCullingData& data = culling.getCullingData(instance->getCullingId());
        for (size_t type = 0; type < rhi::DrawTypeCount; ++type) {
            const auto& manager = culling.getDrawCommandManager(rhi::DrawType(type));
            if (!manager) {
                continue;
            }
            for (const auto* results : {&data.previousResults[type], &data.newResults[type]}) {
                for (const auto side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
                    for (const uint32_t entity : culledEntities(*results, *manager, side)) {
                        entities.insert(entity);
                    }
                }
            }
        }
        return entities;
    }

    static uint32_t albedoOf(uint32_t word) { return word & 0xFFFFFFu; }

    SignalContainer slots;
    int updatingSignals = 0;
};

TEST_F(SceneRenderingManagerTest, TheCubeDrawsWithItsMaterialAndTheInstanceTheCameraLooksAwayFromIsCulled)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    EXPECT_EQ(updatingSignals, 1);
    EXPECT_EQ(scene->getModelEntities().size(), 2u);
    const uint32_t front = entityIndex(InFront);
    const uint32_t behind = entityIndex(Behind);

    makeRenderInstance(Size);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer towardsOrigin = instance->fillGBuffer();
    const std::vector<uint32_t> albedo = readWords(towardsOrigin[GBufferTarget::ALBEDO_MATERIAL]);
    ASSERT_EQ(albedo.size(), 256u);
    EXPECT_EQ(albedoOf(albedo[Centre]), Red) << "the cube's +Z face";
    EXPECT_EQ(albedo[Corner], 0u);
    std::set<uint32_t> kept = culledForView();
    EXPECT_EQ(kept.count(front), 1u);
    EXPECT_EQ(kept.count(behind), 0u) << "behind the camera";

    // Turned round: the second instance's -Z face fills the centre and the first is culled.
    world::Camera turned = frontCamera(Size);
    turned.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    instance->setCamera(turned, nullptr, 1.0f, 1.0f);
    GBuffer towardsSecond = instance->fillGBuffer();
    const std::vector<uint32_t> second = readWords(towardsSecond[GBufferTarget::ALBEDO_MATERIAL]);
    EXPECT_EQ(albedoOf(second[Centre]), Green);
    EXPECT_EQ(second[Corner], 0u);
    kept = culledForView();
    EXPECT_EQ(kept.count(behind), 1u);
    EXPECT_EQ(kept.count(front), 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneRenderingManagerTest, ShadowMapsDrawTheCastersTheirShadowCameraSeesAndCullTheRest)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    const uint32_t front = entityIndex(InFront);
    const uint32_t behind = entityIndex(Behind);
    CullingManager& culling = scene->getCullingManager();
    ShadowCullingId id;
    {
        ShadowGeneratorDirectional generator(executor(), *scene, m_allocator);
        id = generator.getCullingId();
        ASSERT_TRUE(culling.isValidCullingId(id));
        generator.initialize(glm::uvec2(32));
        // Sunlight straight down onto the first cube only: the second (at z = 5) lies outside the
        // shadow camera.
        const Aabb box(glm::vec3(-1.0f), glm::vec3(1.0f));
        ASSERT_TRUE(generator.setLightSource(box, glm::vec3(0.0f, -1.0f, 0.0f), box.getCenter(),
                                             glm::vec3(0.0f, 0.0f, -1.0f), true));
        generator.drawShadowmap(ShadowBias{0.0f, 0.0f, 0.0f});

        const std::vector<glm::vec4> depths = readColours(generator.getShadowMapTarget());
        ASSERT_EQ(depths.size(), 32u * 32u);
        EXPECT_GT(depths[16 * 32 + 16].r, 0.0f) << "the cube's top casts";
        EXPECT_EQ(depths[0].r, 0.0f) << "nothing at the map's corner";

        std::multiset<uint32_t> kept;
        const auto& data = culling.getCullingData(id);
        for (const rhi::ShadowDrawType type : ShadowCasterTypes) {
            const auto& manager = culling.getShadowDrawCommandManager(type);
            ASSERT_NE(manager, nullptr);
            for (const auto side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
                for (const uint32_t entity : culledEntities(data.newResults[size_t(type)], *manager, side)) {
                    kept.insert(entity);
                }
            }
        }
        EXPECT_GE(kept.count(front), 1u) << "inside the shadow camera";
        EXPECT_EQ(kept.count(behind), 0u) << "outside the shadow camera";
    }
    EXPECT_TRUE(culling.getCullingData(id).drawTypes.empty()) << "the generator gives its registration back";
    EXPECT_EQ(validationErrors(), "");
}

// A glowing quad beside the cube gives the sun's shadow map a second list (emissive casters)
// after the cube's (opaque casters): the map is cleared once, before the first list, so it keeps
// the cube's top as well as the quad.
TEST_F(SceneRenderingManagerTest, AShadowMapKeepsTheCastersOfEveryListItDraws)
{
    buildWorld();
    world::MaterialParams glowing;
    glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    theWorld->addMaterial(world::Material::GenerateMaterialId("SceneTestGlow"), glowing, {});
    const world::EntityId quad(world::EntityIDType::Api, 42, 0);
    ASSERT_EQ(theWorld->createModelFromRawData(quad, quadRaw("SceneTestGlow")), world::WorldResult::OK);
    // Turned to face +y (the sun's side) and placed beside the cube.
    const glm::mat3 facingUp(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 42, 1), facingUp,
                                         glm::vec3(3.0f, 0.0f, 0.0f)),
              world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    ASSERT_GT(scene->getModelRenderManager().getNumCommands(rhi::ShadowDrawType::EMISSIVE, std::nullopt), 0u);
    ASSERT_GT(scene->getModelRenderManager().getNumCommands(rhi::ShadowDrawType::OPAQUE, std::nullopt), 0u);

    ShadowGeneratorDirectional generator(executor(), *scene, m_allocator);
    generator.initialize(glm::uvec2(32));
    const Aabb box(glm::vec3(-1.0f), glm::vec3(4.5f, 1.0f, 1.0f));
    ASSERT_TRUE(generator.setLightSource(box, glm::vec3(0.0f, -1.0f, 0.0f), box.getCenter(),
                                         glm::vec3(0.0f, 0.0f, -1.0f), true));
    generator.drawShadowmap(ShadowBias{0.0f, 0.0f, 0.0f});
    // The cube's top (y = 0.5) is nearer the sun than the quad (y = 0): larger depths.
    float nearest = 0.0f;
    float farthest = 1.0f;
    for (const glm::vec4& depth : readColours(generator.getShadowMapTarget())) {
        if (depth.r > 0.0f) {
            nearest = std::max(nearest, depth.r);
            farthest = std::min(farthest, depth.r);
        }
    }
    EXPECT_GT(nearest, 0.0f) << "casters drawn";
    EXPECT_GT(nearest - farthest, 0.01f) << "both the cube's top and the quad";
    EXPECT_EQ(validationErrors(), "");
}

// A hemispherical light above the first cube, pointing down, culls its casters once for its
// half-sphere: the cube below is kept, the second cube (at z = 5, behind the light's base plane)
// is not.
TEST_F(SceneRenderingManagerTest, AHemisphericalLightKeepsOnlyTheCastersBeforeItsBase)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    world::LightDataManager lights(m_allocator, context->registry, executor(), world::LightType::Hemispherical);
    auto light = std::make_shared<world::HemisphericalLight>();
    light->setXForm(
        XForm(glm::mat3(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
              glm::vec3(0.0f, 0.0f, 2.0f)));
    light->setRadius(4.0f);
    light->setIntensity(10.0f);
    lights.addLight(light);
    lights.allocateShadowmapCount(1, 32, true);
    lights.updateSortedLights(glm::vec3(0.0f));
    lights.updateLightGpuData();
    ASSERT_EQ(light->getShadowMapIndex(), 0u);

    CullingManager& culling = scene->getCullingManager();
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    generator.updateParabolicalShadowMap(light, lights.getShadowmapTexture(), ShadowBias{});
    ASSERT_TRUE(culling.isValidCullingId(generator.getCullingId()));
    const auto& data = culling.getCullingData(generator.getCullingId());
    std::multiset<uint32_t> kept;
    for (const rhi::ShadowDrawType type : shadow::detail::LOCAL_SHADOW_DRAW_TYPES) {
        const auto& manager = culling.getShadowDrawCommandManager(type);
        ASSERT_NE(manager, nullptr);
        for (const auto side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            for (const uint32_t entity : culledEntities(data.newResults[size_t(type)], *manager, side)) {
                kept.insert(entity);
            }
        }
    }
    EXPECT_GE(kept.count(entityIndex(InFront)), 1u) << "below the light";
    EXPECT_EQ(kept.count(entityIndex(Behind)), 0u) << "behind the base plane";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneRenderingManagerTest, ADecalOverTheWholeCubeDrawsItsMaterialOverTheFaces)
{
    addMaterial("SceneTestRed", Color(1.0f, 0.0f, 0.0f));
    addMaterial("SceneTestGreen", Color(0.0f, 1.0f, 0.0f));
    addMaterial("SceneTestBlue", Color(0.0f, 0.0f, 1.0f));
    auto model = std::make_shared<world::ModelData>(CubeModel);
    world::ModelLoaderRaw::LoadModelFromRawData(model, cube());
    meshes::Decal decal;
    decal.indexCollector = IndexCollector(0, uint32_t(model->getIndices().size()),
                                          world::Material::GenerateMaterialId("SceneTestBlue"), world::EntityId());
    decal.corners = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(1, 1)};
    model->addDecal(decal);
    ASSERT_EQ(theWorld->finalizeAndAddModelData(CubeModel, model), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(InFront, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    ASSERT_TRUE(scene->getModelRenderManager().anyDecalsToDraw());
    EXPECT_EQ(scene->getModelRenderManager().getDecalDrawCount(rhi::DrawType::OPAQUE_DRAW_STD), 1u);

    makeRenderInstance(Size);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance->fillGBuffer();
    const std::vector<uint32_t> albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    ASSERT_EQ(albedo.size(), 256u);
    EXPECT_EQ(albedoOf(albedo[Centre]), Blue);
    EXPECT_EQ(albedo[Corner], 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneRenderingManagerTest, EmissiveSurfacesAddTheirLightWhereTheGeometryPassLeftThem)
{
    addMaterial("SceneTestGreen", Color(0.0f, 1.0f, 0.0f));
    world::MaterialParams glowing;
    glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    theWorld->addMaterial(world::Material::GenerateMaterialId("SceneTestRed"), glowing, {});
    ASSERT_EQ(theWorld->createModelFromRawData(CubeModel, cube()), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(InFront, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    ASSERT_GT(scene->getModelRenderManager().getNumCommands(rhi::DrawType::EMISSIVE_DRAW, std::nullopt), 0u);

    makeRenderInstance(Size);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance->fillGBuffer();
    const rhi::RenderTarget light = makeTarget(Size);
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    rhi::RenderTarget cleared = light;
    executor().clearRenderTargets(clear, &cleared, 1);
    drawEmissiveGeometry(light, gBuffer[GBufferTarget::DEPTH], scene->getModelRenderManager(), *scene, executor(),
                         context->registry, instance->getCameraBuffer().buffer, instance->getGBufferUbo(),
                         instance->getCullingId(), CullingParameters::CullingResultType::Previous);
    const std::vector<uint32_t> pixels = readPixels(light);
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(pixels[Centre] & 0xFFu, 0xFFu) << "the glowing +Z face";
    EXPECT_EQ(pixels[Centre] & 0xFFFF00u, 0u);
    EXPECT_EQ(pixels[Corner] & 0xFFFFFFu, 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneRenderingManagerTest, OneEntityOfOneModelDrawsDirectly)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    makeRenderInstance(Size);
    writeShader("EntityOnly.glsl", R"(
#include "Vistrel/Frame/CameraData.glsl"
#include "Vistrel/Frame/SceneData.glsl"
#ifdef _VERTEX_
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
void main()
{
    gl_Position = CameraDataUbo.viewProjection * instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
}
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
#endif
)");
    const world::ModelData& model = *scene->getModelDatas().at(0);
    for (const auto& [entity, expected] : {std::pair{InFront, 0xFFFFFFFFu}, std::pair{Behind, 0u}}) {
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->updateCameraBuffer(0, 0);
        const rhi::RenderTarget target = makeTarget(Size);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        rhi::RenderTarget cleared = target;
        executor().clearRenderTargets(clear, &cleared, 1);
        rhi::DrawCall call;
        call.setShader("EntityOnly.glsl", {});
        call.setRenderTargets(target);
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.pipelineState.depthStencil.depth.depthTestEnable = false;
        call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
        call.storageBuffer("InstanceDataBuffer", scene->getModelInstanceBuffer(),
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
        scene->getModelRenderManager().drawModelEntity(model, entityIndex(entity), rhi::VertexAttributeBits::Position,
                                                       call, -1, std::nullopt);
        EXPECT_EQ(readPixels(target)[Centre], expected) << entity.toString();
    }
    // A collector index outside the model's list draws nothing (the call has no shader at all).
    rhi::DrawCall call;
    scene->getModelRenderManager().drawModelEntity(model, entityIndex(InFront), rhi::VertexAttributeBits::Position,
                                                   call, 99, std::nullopt);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneRenderingManagerTest, AnUpdateWithoutChangesAnswersFalseFiresNothingAndKeepsTheBounds)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    const Aabb bounds = scene->getGlobalBoundingBox();
    EXPECT_GE(bounds.getMax().z, 5.4f);
    EXPECT_EQ(updatingSignals, 1);
    scene->preFrameUpdate(true);
    EXPECT_FALSE(scene->onUpdateData(nullptr));
    EXPECT_EQ(updatingSignals, 1);
    EXPECT_EQ(scene->getGlobalBoundingBox().getMin(), bounds.getMin());
    EXPECT_EQ(scene->getGlobalBoundingBox().getMax(), bounds.getMax());
}

TEST_F(SceneRenderingManagerTest, TheExportHoldsTheScenesMaterialsModelsAndInstances)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    world::TimeOfDay time(context->registry);
    world::WorldDataContainer container(time);
    scene->addSceneDataToExport(container, context->filesystem, world::StandaloneMode::Plain);
    EXPECT_EQ(container.getMaterials().size(), 2u);
    ASSERT_EQ(container.getModelDatas().size(), 1u);
    EXPECT_EQ(container.getModelDatas()[0]->getEntityId(), CubeModel);
    EXPECT_EQ(container.getModelEntities().size(), 2u);
}

TEST_F(SceneRenderingManagerTest, ChangesListMaterialsThenModelEntitiesThenLightsAndPreFrameUpdateClearsThem)
{
    buildWorld();
    theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
    scene->preFrameUpdate(true);
    theWorld->switchBuffer();
    const auto changes = scene->getAllChangesInThisFrame();
    ASSERT_FALSE(changes.empty());
    uint32_t last = 0;
    for (const auto& change : changes) {
        EXPECT_GE(change.source, last);
        last = change.source;
    }
    EXPECT_EQ(changes.front().source, uint32_t(world::ModificationInfo::Materials));
    EXPECT_EQ(changes.back().source, uint32_t(world::ModificationInfo::ModelInstances));
    EXPECT_TRUE(scene->didSceneGeometryChangeThisFrame());
    scene->preFrameUpdate(false);
    EXPECT_TRUE(scene->didAnyCollectionChangeThisFrame());
    scene->preFrameUpdate(true);
    EXPECT_FALSE(scene->didAnyCollectionChangeThisFrame());
    EXPECT_TRUE(scene->getAllChangesInThisFrame().empty());
}

TEST_F(SceneRenderingManagerTest, WithoutBindlessTexturesTheMaterialsBindTheTextureArrays)
{
    context->registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    ASSERT_FALSE(scene->useBindlessTextures());
    rhi::DrawCall call;
    EXPECT_EQ(updateMaterialUniforms(call, *scene), 2u);
    EXPECT_NE(call.attachedResource("MaterialsBuffer"), nullptr);
    EXPECT_NE(call.attachedResource("TextureTransformsBuffer"), nullptr);
    EXPECT_NE(call.attachedResource("ModelTextures"), nullptr);
    EXPECT_EQ(call.attachedResource("SceneTextures"), nullptr);
    EXPECT_EQ(call.attachedResource("SceneTextureSampler"), nullptr);
}

TEST_F(SceneRenderingManagerTest, MeshletsFollowTheDetailLevel)
{
    context->registry.sys_spec.set(0, SignalingMode::Emit);
    buildWorld();
    ASSERT_TRUE(switchWorld());
    EXPECT_EQ(scene->getMeshletUpdateCount(), 0u) << "low detail: no meshlets";
    context->registry.sys_spec.set(2, SignalingMode::Emit);
    EXPECT_EQ(scene->getMeshletUpdateCount(), 1u) << "leaving 0 queues every entity";
    // The meshlet step measured the placed cube's meshlets.
    for (const auto& model : scene->getModelDataManager().getModelDatas()) {
        for (const auto& meshlet : model ? model->getMeshlets() : world::ModelData::MeshletList()) {
            EXPECT_GT(meshlet->projectedArea, 0.0f);
        }
    }
    context->registry.sys_spec.set(1, SignalingMode::Emit);
    context->registry.sys_spec.set(2, SignalingMode::Emit);
    EXPECT_EQ(scene->getMeshletUpdateCount(), 1u);
}

TEST_F(SceneRenderingManagerTest, DrawTypesWithoutCommandsDrawNothingButStillTellTheSide)
{
    buildWorld();
    ASSERT_TRUE(switchWorld());
    rhi::DrawCall call;
    drawSceneGeometry(CullingParameters::CullingResultType::Previous, CullingId(), call,
                      {rhi::DrawType::WATER_DRAW, rhi::DrawType::GRASS_DRAW}, rhi::VertexAttributeBits::Position,
                      scene->getModelRenderManager(), executor(), MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL);
    const rhi::ResourceEntry* side = call.attachedResource("FrontBacksideMaterial");
    ASSERT_NE(side, nullptr);
    const auto* block = std::get_if<rhi::DataBlock<64>>(&side->value);
    ASSERT_NE(block, nullptr);
    int32_t value = -1;
    std::memcpy(&value, block->bytes(), sizeof(value));
    EXPECT_EQ(value, 1) << "the back-face draws come last";
}

TEST_F(SceneRenderingManagerTest, AStreamedTextureInterruptsTheSceneOnceWhenItArrives)
{
    const std::filesystem::path file = writeSceneImage("streamed.png", std::vector<uint8_t>(8 * 8 * 4, 200),
                                                       glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
    theWorld->addMaterial(world::Material::GenerateMaterialId("SceneTestTextured"), world::MaterialParams(),
                          {world::MaterialTextureParameter(world::TextureSlot::Albedo, file)});
    ASSERT_TRUE(switchWorld());
    SceneTextureManagementBase* textures = this->textures->getSceneTextureManagement();
    ASSERT_NE(textures, nullptr);
    ASSERT_TRUE(textures->finishLoading(std::chrono::seconds(20)));

    RenderingMode renderingMode(context->registry);
    EXPECT_TRUE(scene->updateAsyncTextureLoading(executor(), renderingMode, 100)) << "arrived, nothing loads";
    EXPECT_EQ(renderingMode.getPendingInterruption(), InterruptionRequest::SCENE_CHANGE);
    EXPECT_EQ(scene->getSceneChangeInterruptGate().getLastInterruptFrame(), 100u);
    EXPECT_TRUE(scene->didAnyCollectionChangeThisFrame()) << "the material using it changed";
    EXPECT_FALSE(scene->updateAsyncTextureLoading(executor(), renderingMode, 101)) << "nothing new";
    EXPECT_EQ(scene->getSceneChangeInterruptGate().getLastInterruptFrame(), 100u);
}

// A 2 x 2 quad in the plane z = 0 facing +Z, its texture coordinates running with x and y; its
// front shows "SceneTestTextured", its back `back`.
std::shared_ptr<world::ModelData> texturedQuad(const world::EntityId& id, const std::string& back)
{
    auto data = std::make_shared<world::ModelData>(id);
    world::ModelLoaderRaw::LoadModelFromRawData(data, quadRaw("SceneTestTextured"));
    data->getIndexCollectors().front().back.materialId = world::Material::GenerateMaterialId(back);
    return data;
}

// A textured quad's albedo in the G-buffer.
class TexturedQuadTest : public SceneRenderingManagerTest {
protected:
    // The device with bindless textures allowed or (false) the texture arrays; false after a
    // fatal failure. The case's settings follow, then makeScene().
    bool startDevice(bool bindless)
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return false;
        }
        context->registry.r_bindlessTextures.set(bindless, SignalingMode::Emit);
        return true;
    }

    // An 8 x 8 image of one-texel black and white columns.
    static std::filesystem::path writeColumns()
    {
        std::vector<uint8_t> pixels(8 * 8 * 4, 255);
        for (size_t texel = 0; texel < 64; ++texel) {
            for (size_t c = 0; c < 3; ++c) {
                pixels[texel * 4 + c] = texel % 2 == 0 ? 0 : 255;
            }
        }
        return writeSceneImage("columns.png", pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
    }

    // The textured quad seen from `eye` on the z axis, its albedo texture `image` placed by
    // `transformation`; answers the albedo words.
    std::vector<uint32_t> albedoOfTexturedQuad(float eye, const glm::mat3& transformation,
                                               const std::filesystem::path& image, const std::string& back)
    {
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        theWorld->addMaterial(
            world::Material::GenerateMaterialId("SceneTestTextured"), white,
            {world::MaterialTextureParameter(world::TextureSlot::Albedo, image, transformation, false, 1.0f, 0)});
        addMaterial("SceneTestBack", Color(0.0f, 1.0f, 0.0f));
        const world::EntityId quad(world::EntityIDType::Api, 41, 0);
        EXPECT_EQ(theWorld->finalizeAndAddModelData(quad, texturedQuad(quad, back)), world::WorldResult::OK);
        EXPECT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 41, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
        EXPECT_TRUE(switchWorld());
        SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
        EXPECT_NE(sceneTextures, nullptr);
        if (sceneTextures == nullptr) {
            return {};
        }
        EXPECT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
        RenderingMode renderingMode(context->registry);
        scene->updateAsyncTextureLoading(executor(), renderingMode, 100);
        switchWorld();
        makeRenderInstance(Size);
        world::Camera camera = frontCamera(Size);
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, eye), glm::vec3(0.0f, 0.0f, -eye), glm::vec3(0.0f, 1.0f, 0.0f));
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        GBuffer gBuffer = instance->fillGBuffer();
        return readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    }
};

// The parameter: whether bindless textures are allowed (else the texture arrays are used).
class TexturedGBufferTest : public TexturedQuadTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (startDevice(GetParam())) {
            makeScene();
        }
    }

    // The red and blue quad seen from `eye` on the z axis, with the albedo texture's UVs moved by
    // `offset`; answers the albedo words.
    std::vector<uint32_t> albedoSeenFrom(float eye, glm::vec2 offset, const std::string& back = "SceneTestBack")
    {
        glm::mat3 transformation(1.0f);
        transformation[2] = glm::vec3(offset, 1.0f);
        return albedoOfTexturedQuad(eye, transformation, writeTwoColourImage(), back);
    }

    // Red, green or blue when one channel leads clearly (texture compression may shift values).
    static uint32_t dominant(uint32_t word)
    {
        const int r = int(word & 0xFFu);
        const int g = int((word >> 8) & 0xFFu);
        const int b = int((word >> 16) & 0xFFu);
        if (r > 200 && g < 50 && b < 50) {
            return Red;
        }
        if (g > 200 && r < 50 && b < 50) {
            return Green;
        }
        if (b > 200 && r < 50 && g < 50) {
            return Blue;
        }
        return word & 0xFFFFFFu;
    }

    // The quad covers columns 4 to 11 of a row seen from distance 2; columns 5, 6 and 9, 10 lie
    // well inside its halves.
    void expectHalves(const std::vector<uint32_t>& albedo, uint32_t left, uint32_t right, const char* what)
    {
        ASSERT_EQ(albedo.size(), 256u) << what;
        for (const uint32_t row : {6u, 9u}) {
            for (const uint32_t column : {5u, 6u}) {
                EXPECT_EQ(dominant(albedo[row * 16 + column]), left) << what << " row " << row << " column " << column;
            }
            for (const uint32_t column : {9u, 10u}) {
                EXPECT_EQ(dominant(albedo[row * 16 + column]), right) << what << " row " << row << " column " << column;
            }
        }
        EXPECT_EQ(albedo[Corner], 0u) << what;
    }
};

TEST_P(TexturedGBufferTest, TheAlbedoTextureShowsBothHalvesInPlace)
{
    expectHalves(albedoSeenFrom(2.0f, glm::vec2(0.0f)), Red, Blue, "untransformed");
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(TexturedGBufferTest, AHalfTextureOffsetSwapsTheHalves)
{
    expectHalves(albedoSeenFrom(2.0f, glm::vec2(0.5f, 0.0f)), Blue, Red, "offset by half a texture");
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(TexturedGBufferTest, TheBackFaceShowsTheBackMaterial)
{
    expectHalves(albedoSeenFrom(-2.0f, glm::vec2(0.0f)), Green, Green, "from behind");
    EXPECT_EQ(validationErrors(), "");
}

// A face whose back has the front's material is drawn once without face culling: seen from
// behind it shows the front's texture, mirrored.
TEST_P(TexturedGBufferTest, ABackOfTheFrontMaterialShowsTheFrontTextureFromBehind)
{
    expectHalves(albedoSeenFrom(-2.0f, glm::vec2(0.0f), "SceneTestTextured"), Blue, Red, "from behind");
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, TexturedGBufferTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bindless" : "TextureArrays";
                         });

struct FilteringCase {
    bool bindless;
    bool software;
};

// Scene textures filtered by the material shaders themselves (r_softwareTextureFiltering): a
// texture of one-texel black and white columns stretched eight times along v, seen straight on
// (a footprint one texel wide and eight long). The shaders' taps along v keep the columns; the
// sampler alone (isotropic at 1x, and this device's at 8x too) reads the level where they are grey.
class SoftwareFilteringGBufferTest : public TexturedQuadTest, public ::testing::WithParamInterface<FilteringCase> {
protected:
    void SetUp() override
    {
        if (!startDevice(GetParam().bindless)) {
            return;
        }
        context->registry.r_softwareTextureFiltering.set(GetParam().software, SignalingMode::Emit);
        context->registry.mac_textureResolution.set(glm::ivec2(8, 8), SignalingMode::Emit);
        makeScene();
    }
    void TearDown() override
    {
        context->registry.r_softwareTextureFiltering.set(false, SignalingMode::Emit);
        TexturedQuadTest::TearDown();
    }
};

TEST_P(SoftwareFilteringGBufferTest, StretchedColumnsStaySharpOnlyWhenTheShadersFilter)
{
    glm::mat3 stretched(1.0f);
    stretched[1][1] = 8.0f;
    const std::vector<uint32_t> albedo = albedoOfTexturedQuad(2.0f, stretched, writeColumns(), "SceneTestBack");
    ASSERT_EQ(albedo.size(), 256u);
    // The quad covers columns 4 to 11: one pixel per texel column.
    int contrast = 255;
    for (const uint32_t row : {6u, 9u}) {
        for (uint32_t column = 5; column < 11; ++column) {
            const int here = int(albedo[row * 16 + column] & 0xFFu);
            const int next = int(albedo[row * 16 + column + 1] & 0xFFu);
            contrast = std::min(contrast, std::abs(here - next));
        }
    }
    if (GetParam().software) {
        EXPECT_GT(contrast, 200) << "every neighbour of a column is the other colour";
    } else {
        EXPECT_LT(contrast, 60) << "the columns blur to grey";
    }
    // What the device is handed for the arrays: the material textures' anisotropy and the mip
    // bias as the texture parameter (the bindless table's samplers are checked where it is made).
    if (!GetParam().bindless) {
        rhi::DrawCall call;
        ASSERT_EQ(updateMaterialUniforms(call, *scene), 2u);
        const rhi::ResourceEntry* entry = call.attachedResource("ModelTextures");
        ASSERT_NE(entry, nullptr);
        const auto& arrays = std::get<std::vector<rhi::SamplerBindingDescription>>(entry->value);
        ASSERT_FALSE(arrays.empty());
        for (const rhi::SamplerBindingDescription& array : arrays) {
            EXPECT_EQ(array.sampler.maxAnisotropy(), GetParam().software ? 1.0f : 8.0f);
            EXPECT_NEAR(array.sampler.textureParameter(), context->registry.r_textureLodBias.value, 1e-3f);
            EXPECT_EQ(array.sampler.minFilter(), rhi::TextureFilter::LINEAR_MIPMAP_LINEAR);
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Filtering, SoftwareFilteringGBufferTest,
                         ::testing::Values(FilteringCase{true, true}, FilteringCase{true, false},
                                           FilteringCase{false, true}, FilteringCase{false, false}),
                         [](const ::testing::TestParamInfo<FilteringCase>& info) {
                             return std::string(info.param.bindless ? "Bindless" : "TextureArrays")
                                    + (info.param.software ? "Software" : "Sampler");
                         });

struct MinifiedCase {
    bool bindless;
    // m_compressAlbedo: none, RGB-DXT1, YCoCg-DXT5.
    int compression;
};

void PrintTo(const MinifiedCase& c, std::ostream* out)
{
    *out << (c.bindless ? "bindless" : "texture arrays") << ", compression " << c.compression;
}

// A texture of one-texel black and white columns tiled eight times each way over the quad, so
// that a pixel covers eight by eight texels: the sampler reads the levels where the columns have
// become one grey, which must hold their mean light (half of white), not their mean byte.
class MinifiedTextureGBufferTest : public TexturedQuadTest, public ::testing::WithParamInterface<MinifiedCase> {
protected:
    void SetUp() override
    {
        if (!startDevice(GetParam().bindless)) {
            return;
        }
        context->registry.m_compressAlbedo.set(GetParam().compression, SignalingMode::Emit);
        context->registry.mac_textureResolution.set(glm::ivec2(8, 8), SignalingMode::Emit);
        makeScene();
    }
};

TEST_P(MinifiedTextureGBufferTest, FineContrastSeenFromAfarKeepsTheMeanLightOfItsTexels)
{
    glm::mat3 tiled(1.0f);
    tiled[0][0] = 8.0f;
    tiled[1][1] = 8.0f;
    const std::vector<uint32_t> albedo = albedoOfTexturedQuad(2.0f, tiled, writeColumns(), "SceneTestBack");
    ASSERT_EQ(albedo.size(), 256u);
    // The G-buffer holds sRGB bytes: half of white's light is 188 (the bytes' mean, 128, is 0.22).
    for (const uint32_t row : {6u, 9u}) {
        for (const uint32_t column : {5u, 6u, 9u, 10u}) {
            for (const uint32_t channel : {0u, 1u, 2u}) {
                const int value = int((albedo[row * 16 + column] >> (8 * channel)) & 0xFFu);
                EXPECT_NEAR(value, 188, 5) << "row " << row << " column " << column << " channel " << channel;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, MinifiedTextureGBufferTest,
                         ::testing::Values(MinifiedCase{true, 0}, MinifiedCase{true, 1}, MinifiedCase{true, 2},
                                           MinifiedCase{false, 0}, MinifiedCase{false, 2}),
                         [](const ::testing::TestParamInfo<MinifiedCase>& info) {
                             return std::string(info.param.bindless ? "Bindless" : "TextureArrays")
                                    + (info.param.compression == 0   ? "Plain"
                                       : info.param.compression == 1 ? "Dxt1"
                                                                     : "YCoCg");
                         });

TEST(SceneChangeInterruptGate, StreamedTexturesInterruptAtMostEveryMinimumDistanceAndWhenLoadingEnds)
{
    struct Frame {
        uint64_t index;
        bool changed;
        bool done;
        bool interrupts;
    };
    const std::vector<std::vector<Frame>> sequences = {
        // Arrivals on 100 and 103 while loading goes on: 100, then 110 (103 waits).
        {{100, true, false, true},
         {103, true, false, false},
         {109, false, false, false},
         {110, false, false, true},
         {111, false, false, false}},
        // The last texture arrives on 105 and nothing loads any more: 105 at once.
        {{100, true, false, true}, {105, true, true, true}, {106, false, true, false}},
        // Nothing arrives: no interruption, however far apart.
        {{100, false, true, false}, {500, false, false, false}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SceneChangeInterruptGate gate;
        for (const Frame& frame : sequences[s]) {
            EXPECT_EQ(gate.update(frame.changed, frame.done, frame.index, 10), frame.interrupts)
                << "sequence " << s << " frame " << frame.index;
        }
    }
}

} // namespace scenetest
} // namespace vistrel::renderer::rl::testing
