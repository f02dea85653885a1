// The web render path over a world loaded into the scene rendering manager, on this machine's
// device with the validation layer on: the web frame renderer draws the loaded cube where the
// desktop renderer draws it, and the web view's lighting buffer holds the light of an emissive
// cube unless emissive surfaces are switched off. Over the web path's own scene side (a world
// file's contents loaded as a whole, drawn from merged buffers and per-entity textures) the web
// renderer draws the cubes where the desktop renderer draws them from its world, a textured one
// with the texels the desktop renderer shows, and its water over what lies behind.

#include "FrameTestSupport.h"
#include "LampFlux.h"
#include "HighlightTestProvider.h"
#include "OverlayTestSupport.h"
#include "OutOfMemoryAllocator.h"
#include "SceneWorldTest.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/BillboardAuxRenderable.h"
#include "rl/frame/RenderingMode.h"
#include "rl/geometry/InstancedDrawVertexData.h"
#include "rl/instance/RenderInstanceWeb.h"
#include "rl/overlay/LoadingScreen.h"
#include "rl/overlay/MiniMap.h"
#include "rl/overlay/MiniMapWeb.h"
#include "rl/overlay/ScreenOverlay.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/renderer/Renderer.h"
#include "rl/renderer/RendererWeb.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/thumbnail/ViewRenderer.h"
#include "rl/water/WaterRendererWeb.h"

#include "control/automatic/AutoFocus.h"
#include "foundation/tests/LogCapture.h"
#include "control/views/ViewDataManager.h"
#include "control/camera/CameraControl.h"
#include "rhi/ClearInfo.h"
#include "textures/ImageLoader.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/XForm.h"
#include "world/file/WorldDataContainer.h"
#include "world/lights/LightDescription.h"
#include "world/lights/LightExport.h"
#include "world/lights/LightManager.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderRaw.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <tuple>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace webscenetest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
constexpr uint32_t Corner = 0;

const world::EntityId CubeModel(world::EntityIDType::Api, 43, 0);
const world::EntityId Cube(world::EntityIDType::Api, 43, 1);

// The sun of the shadow cases: 45 degrees over the ground, which faces +Z, so that each shadow of
// a caster half a unit up falls half a unit towards -x (and 0.15 towards -y), and 12 degrees over
// the sky's horizon (the sky's up is +Y). On that horizon itself a clear day's haze would let a
// ten-thousandth of the sun's light through and the ground be lit by the sky alone.
const glm::vec3 SunOverTheGround = glm::normalize(glm::vec3(1.0f, 0.3f, 1.0f));

// Where a cube of a web world stands: its centre, turned and scaled about it.
struct Placement {
    glm::vec3 at{0.0f};
    glm::mat3 rotationScale{1.0f};
};

using Textures = std::vector<world::MaterialTextureParameter>;

class RendererWebSceneTest : public SceneWorldTest {
protected:
    // A world of one unit cube about `at` (the origin), turned and scaled by `rotationScale`, in
    // front of the front camera.
    void loadCube(const world::MaterialParams& params, const glm::vec3& at = glm::vec3(0.0f),
                  const glm::mat3& rotationScale = glm::mat3(1.0f), const Textures& textures = {})
    {
        makeSceneWorld();
        addUnitCubeWorld("WebSceneCube", params, CubeModel, Cube, at, rotationScale, textures);
        CVarRegistry& registry = context->registry;
        registry.r_tempAa.value = false;
        registry.r_dithering.value = false;
        registry.r_autoExposure.set(false, SignalingMode::Emit);
        mode = std::make_unique<RenderingMode>(registry);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
    }
    // The web scene side over the same device textures and physics, loaded with a world of unit
    // cubes of one model and material placed at `placements`, and brought to the device.
    void loadWebWorld(const world::MaterialParams& params, const std::vector<Placement>& placements,
                      const Textures& materialTextures = {})
    {
        webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                              context->registry, *textures, *physicsWorld);
        webScene->loadWorld(cubeWorld(params, placements, materialTextures));
        EXPECT_FALSE(webScene->didSceneGeometryChangeThisFrame()) << "nothing reaches the device before the update";
        ASSERT_TRUE(webScene->onUpdateData(nullptr));
        EXPECT_TRUE(webScene->didSceneGeometryChangeThisFrame());
    }
    world::WorldDataContainer cubeWorld(const world::MaterialParams& params, const std::vector<Placement>& placements,
                                        const Textures& materialTextures = {})
    {
        return cubesWorld({{"WebSceneCube", 43, params, placements, materialTextures}});
    }
    // A world of unit cubes (or other models): per kind its own material, model (`id`, 0) and
    // entities (`id`, i + 1).
    struct CubeKind {
        const char* material;
        uint32_t id;
        world::MaterialParams params;
        std::vector<Placement> placements;
        Textures textures;
        // Another model than the unit cube, when it has positions.
        world::ModelDataRaw raw{};
    };
    world::WorldDataContainer cubesWorld(const std::vector<CubeKind>& kinds)
    {
        if (!containerTime) {
            containerTime = std::make_unique<world::TimeOfDay>(context->registry);
        }
        world::WorldDataContainer container(*containerTime);
        std::vector<std::shared_ptr<world::Material>> materials;
        std::vector<std::shared_ptr<world::ModelData>> models;
        std::vector<std::shared_ptr<world::ModelEntity>> entities;
        for (const CubeKind& kind : kinds) {
            auto material = std::make_shared<world::Material>(world::Material::GenerateMaterialId(kind.material));
            material->setParams(kind.params);
            for (const world::MaterialTextureParameter& texture : kind.textures) {
                material->setTextureParams(texture);
            }
            auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, kind.id, 0));
            world::ModelLoaderRaw::LoadModelFromRawData(
                model, kind.raw.mesh.positions.empty() ? unitCubeRaw(kind.material) : kind.raw);
            model->updateBounds();
            EXPECT_TRUE(model->prepareForUsage());
            for (std::size_t i = 0; i < kind.placements.size(); ++i) {
                auto entity = std::make_shared<world::ModelEntity>(
                    world::EntityId(world::EntityIDType::Api, kind.id, uint32_t(i + 1)));
                glm::mat4 transform(kind.placements[i].rotationScale);
                transform[3] = glm::vec4(kind.placements[i].at, 1.0f);
                entity->setXForm(XForm(transform));
                entities.push_back(entity);
            }
            materials.push_back(material);
            models.push_back(model);
        }
        container.addMaterials(materials);
        container.addModelDatas(models);
        container.addModelEntites(entities);
        return container;
    }
    // A unit cube about the origin in one material.
    static world::ModelDataRaw unitCubeRaw(const char* material)
    {
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                          glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        return raw;
    }
    // The web scene side over the desktop world's textures with the grey unit cube and `more`.
    void loadOverGreyCube(std::vector<CubeKind> more)
    {
        webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                              context->registry, *textures, *physicsWorld);
        more.insert(more.begin(), CubeKind{"WebSceneCube", 43, grey(), {{}}, {}});
        webScene->loadWorld(cubesWorld(more));
        ASSERT_TRUE(webScene->onUpdateData(nullptr));
    }
    // The web scene side with a grey 4 x 4 wall at z = 0.5, in front of the front camera, and
    // cubes of `hidden` at `behind`, in culling cells of 1 (each cube a node of its own).
    void loadWallWorld(const world::MaterialParams& hidden, const std::vector<Placement>& behind)
    {
        context->registry.web_cullingCellSize.value = 1;
        webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                              context->registry, *textures, *physicsWorld);
        const glm::mat3 wall(glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.0f, 4.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.1f));
        webScene->loadWorld(cubesWorld({{"WebSceneWall", 47, grey(), {{glm::vec3(0.0f, 0.0f, 0.5f), wall}}, {}},
                                        {"WebSceneHidden", 48, hidden, behind, {}}}));
        ASSERT_TRUE(webScene->onUpdateData(nullptr));
        ASSERT_EQ(webScene->getModelRenderManagerWeb().getCullingNodes().size(), behind.size() + 1);
    }
    // The web scene side in culling cells of 1 with half-size cubes at x = -0.6 and 0.6 in front of
    // the front camera: one at the left, two in one place at the right (filling their node
    // densely), their models merged into buffers of at most `mergedLimit` bytes; the scene side's
    // memory from `allocator` (none: the device's own).
    void loadLeftAndRightWorld(uint64_t mergedLimit = ModelRenderManagerWeb::DefaultMergedBufferLimit,
                               const rhi::GPUResourceAllocatorPtr& allocator = nullptr)
    {
        context->registry.web_cullingCellSize.value = 1;
        webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), allocator ? allocator : m_allocator,
                                                              context->filesystem, context->registry, *textures,
                                                              *physicsWorld);
        webScene->getModelRenderManagerWeb().setMergedBufferLimit(mergedLimit);
        const glm::mat3 half(0.5f);
        webScene->loadWorld(cubesWorld({{"WebSceneLeft", 50, grey(), {{LeftCube, half}}, {}},
                                        {"WebSceneRight", 51, grey(), {{RightCube, half}, {RightCube, half}}, {}}}));
        ASSERT_TRUE(webScene->onUpdateData(nullptr));
        ASSERT_EQ(webScene->getModelRenderManagerWeb().getCullingNodes().size(), 2u);
    }
    static constexpr glm::vec3 LeftCube{-0.6f, 0.0f, 0.0f};
    static constexpr glm::vec3 RightCube{0.6f, 0.0f, 0.0f};
    // Their centres' pixels: x at -0.3 and 0.3 of the view's half width.
    static constexpr uint32_t OnLeftCube = Centre - 3;
    static constexpr uint32_t OnRightCube = Centre + 2;
    // The web renderer's image of the left and right world: each cube shows, or the sky behind it.
    void expectLeftAndRightCubes(bool leftShows, bool rightShows)
    {
        RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                             webScene->getGlobalBoundingBox(), m_allocator, executor());
        const std::vector<glm::vec4> image = finalImage(renderer);
        // The sky in their row, at the view's left edge.
        const glm::vec3 sky(image[Centre - 8]);
        EXPECT_EQ(glm::length(glm::vec3(image[OnLeftCube]) - sky) > 0.05f, leftShows) << "the left cube";
        EXPECT_EQ(glm::length(glm::vec3(image[OnRightCube]) - sky) > 0.05f, rightShows) << "the right cube";
        EXPECT_EQ(validationErrors(), "");
    }

    // One frame of the web renderer, then the results of its view's occlusion tests (which the
    // next frame's cull takes).
    std::vector<glm::vec4> occlusionFrame(RendererWeb& renderer)
    {
        renderer.prepareFrame(*camera, true, Size);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        const RendererBase::EyeResults results = renderer.startPipeline(*camera, nullptr);
        webScene->getModelRenderManagerWeb().waitForOcclusionResults(renderer.getRenderInstance(0).getCullingId(),
                                                                     executor());
        return readColours(results[RendererBase::EyeSelection::LEFT]);
    }
    void TearDown() override
    {
        webScene.reset();
        webTextures.reset();
        containerTime.reset();
        camera.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }

    // The final image of the second frame of a renderer over the scene, the sun behind the
    // camera.
    template <typename R>
    std::vector<glm::vec4> finalImage(R& renderer)
    {
        renderer.initialize({Size});
        return laterImage(renderer);
    }
    // The final image of two more frames of an initialised renderer.
    template <typename R>
    std::vector<glm::vec4> laterImage(R& renderer)
    {
        RendererBase::EyeResults results;
        for (uint64_t frame = 1; frame <= 2; ++frame) {
            renderer.prepareFrame(*camera, true, Size);
            mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
            results = renderer.startPipeline(*camera, nullptr);
        }
        return readColours(results[RendererBase::EyeSelection::LEFT]);
    }
    // The web renderer over the desktop scene side (as a render window's web path has it).
    std::unique_ptr<RendererWeb> webRendererOverDesktopSide()
    {
        return std::make_unique<RendererWeb>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                             *timeOfDay, scene->getGlobalBoundingBox(), m_allocator, executor());
    }
    // The desktop renderer's final image of the desktop scene, with the auxiliary renderables of
    // `renderables` over it (none: without).
    std::vector<glm::vec4> desktopImage(auxrenderables::AuxRenderablesManager* renderables = nullptr)
    {
        Renderer renderer(context->registry, context->errorState, context->filesystem, *mode, *scene, *timeOfDay,
                          scene->getGlobalBoundingBox(), m_allocator, executor(), NdcConverter::VULKAN);
        // The web path traces no indirect light and draws no height fog: the desktop picture it is
        // held against leaves them out too.
        renderer.setGlobalIllumination(false);
        const float fog = context->registry.r_fog.value;
        context->registry.r_fog.value = 0.0f;
        renderer.setLightManager(&scene->getLightManager());
        renderer.setAuxRenderablesManager(renderables);
        const std::vector<glm::vec4> image = finalImage(renderer);
        context->registry.r_fog.value = fog;
        return image;
    }
    static world::MaterialParams grey()
    {
        world::MaterialParams params;
        params.albedoColor = Color(0.6f, 0.6f, 0.6f, 1.0f);
        return params;
    }
    // The two images agree at `pixels` within the bound of the web path's reduced shading.
    static void expectSameColours(const std::vector<glm::vec4>& web, const std::vector<glm::vec4>& desktop,
                                  std::initializer_list<uint32_t> pixels)
    {
        ASSERT_EQ(web.size(), desktop.size());
        for (const uint32_t pixel : pixels) {
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(web[pixel][channel], desktop[pixel][channel], 6.0f / 255.0f)
                    << "pixel " << pixel << " channel " << channel;
            }
        }
    }
    // The grey cube ahead of the camera the cases look through.
    void loadGreyCubeInView()
    {
        loadCube(grey());
        if (HasFatalFailure()) {
            return;
        }
        makeCamera();
    }
    void makeCamera()
    {
        CVarRegistry& registry = context->registry;
        // The frames' state must not hang on the machine's speed: the sky box drawer redraws only
        // once its interval has passed in real time since the renderer was made, and a frame with
        // the sky still to draw is an interrupted one. Drawn at the first frame, the sky leaves
        // the second frame of each renderer in the state its own passes give it, and sharpening
        // (which the two paths run in different states) stays off.
        registry.r_skyboxUpdateInterval.value = 0.0f;
        registry.r_sharpening.value = 0.0f;
        context->registry.r_renderingResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(glm::normalize(glm::vec3(0.3f, 0.6f, 1.0f)));
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [] { return uint64_t(1); }, cameraBounds);
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
        camera->update();
    }

    std::unique_ptr<world::TimeOfDay> timeOfDay;
    std::unique_ptr<world::TimeOfDay> containerTime;
    std::unique_ptr<world::TextureDataManager> webTextures;
    std::unique_ptr<SceneRenderingManagerWeb> webScene;
    Aabb cameraBounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

TEST_F(RendererWebSceneTest, TheWebRendererDrawsTheLoadedCubeWhereTheDesktopRendererDoes)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const std::vector<glm::vec4> desktop = desktopImage();
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    EXPECT_TRUE(renderer.hasSunShadowMap()) << "the loaded world's bounds give the sun its map";
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        EXPECT_GT(glm::length(glm::vec3((*image)[Centre]) - glm::vec3((*image)[Corner])), 0.05f)
            << "the cube, not the sky behind it";
    }
    expectSameColours(web, desktop, {Centre, Corner});
    EXPECT_EQ(validationErrors(), "");
}

// The web renderer lays the user's custom overlay into the view's image (so that captures show it)
// at its anchor, as the desktop renderer does, while g_customOverlay is on: the top right corner
// of the image, not mirrored to its foot.
TEST_F(RendererWebSceneTest, TheCustomOverlayShowsInTheWebRenderersImage)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const std::filesystem::path folder = context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly);
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> green;
    for (int i = 0; i < 4 * 2; ++i) {
        green.insert(green.end(), {0, 255, 0, 255});
    }
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(green, {4, 2}, TextureUtils::PixelFormat::PF_RGBA)
                && image.saveImage(folder / "webOverlay.png"));
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    ASSERT_NE(renderer.getScreenOverlay(), nullptr);
    const std::vector<glm::vec4> without = finalImage(renderer);
    CVarRegistry& registry = context->registry;
    // The top right corner, no margins: columns 12 to 15 of rows 0 and 1.
    registry.g_customOverlayAnchor.set(6, SignalingMode::Emit);
    registry.g_customOverlayMarginX.set(0, SignalingMode::Emit);
    registry.g_customOverlayMarginY.set(0, SignalingMode::Emit);
    registry.g_customOverlayTexture.set("webOverlay.png", SignalingMode::Emit);
    registry.g_customOverlay.set(true, SignalingMode::Emit);
    ASSERT_TRUE(renderer.getScreenOverlay()->isCustomOverlayEnabled());
    const std::vector<glm::vec4> with = laterImage(renderer);
    registry.g_customOverlay.set(false, SignalingMode::Emit);
    const uint32_t inside = 1 * 16 + 13;
    EXPECT_GT(with[inside].g, 0.9f);
    EXPECT_LT(with[inside].r, 0.1f) << "the overlay's green";
    EXPECT_LT(without[inside].g, 0.9f) << "no overlay while it is off";
    EXPECT_LT(glm::length(glm::vec3(with[Centre]) - glm::vec3(without[Centre])), 0.02f) << "the cube as it was";
    EXPECT_EQ(validationErrors(), "");
}

// With the world's physics the web renderer's depth of field focuses by itself on what the view
// shows ahead: the cube's face 1.5 m in front of the camera.
TEST_F(RendererWebSceneTest, TheDepthOfFieldFocusesOnTheCubeAhead)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    // The camera blurs by depth and focuses by itself.
    context->registry.r_dof.set(0.5f, SignalingMode::Emit);
    context->registry.r_dofAutoFocus.set(true, SignalingMode::Emit);
    camera->update();
    ASSERT_GT(camera->getCurrentEyeCamera(::vistrel::control::EyeIndex(0)).getDofAmount(), 0.0f);
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    renderer.setPhysics(physicsWorld.get());
    ASSERT_NE(renderer.getAutoFocus(), nullptr);
    renderer.getAutoFocus()->requestInstantUpdate();
    finalImage(renderer);
    for (int frame = 0; frame < 20 && std::abs(renderer.getAutoFocus()->getFocalPoint() - 1.5f) > 0.05f; ++frame) {
        laterImage(renderer);
    }
    EXPECT_NEAR(renderer.getAutoFocus()->getFocalPoint(), 1.5f, 0.05f);
    context->registry.r_dof.set(0.0f, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// The pixel of the front camera (16 x 16) that shows the point at x on the plane z = 0.5.
uint32_t pixelAtFrontFace(float x)
{
    const auto column = uint32_t(8.0f + 8.0f * x / 1.5f);
    return 8 * 16 + column;
}

TEST_F(RendererWebSceneTest, ATexturedCubeShowsTheTexelsTheDesktopRendererShows)
{
    // The web path reads the materials' textures from the texture arrays: both paths use them.
    context->registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    world::MaterialParams white;
    white.albedoColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const std::filesystem::path image = writeTwoColourImage();
    const Textures albedo = {world::MaterialTextureParameter(world::TextureSlot::Albedo, image)};
    loadCube(white, glm::vec3(0.0f), glm::mat3(1.0f), albedo);
    if (HasFatalFailure()) {
        return;
    }
    SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    scene->updateAsyncTextureLoading(executor(), *mode, 100);
    switchWorld();
    makeCamera();
    const std::vector<glm::vec4> desktop = desktopImage();
    // A texture of its own for the web world, which streams in after the world.
    const std::filesystem::path webImage = image.parent_path() / "web-red-blue.png";
    std::filesystem::copy_file(image, webImage, std::filesystem::copy_options::overwrite_existing);
    loadWebWorld(white, {{}}, {world::MaterialTextureParameter(world::TextureSlot::Albedo, webImage)});
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    // The next frame's data update brings it into the texture arrays.
    webScene->preFrameUpdate();
    EXPECT_FALSE(webScene->onUpdateData(nullptr)) << "no new geometry";
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    // Columns 6 and 9 lie well inside the two halves of the cube's front face.
    const uint32_t left = pixelAtFrontFace(-0.3f);
    const uint32_t right = pixelAtFrontFace(0.3f);
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        const glm::vec3 leftColour((*image)[left]);
        const glm::vec3 rightColour((*image)[right]);
        // (The box's front face runs its texture coordinates against x: blue shows left.)
        EXPECT_GT(leftColour.b, leftColour.r + 0.1f) << "the blue half";
        EXPECT_GT(rightColour.r, rightColour.b + 0.1f) << "the red half";
    }
    expectSameColours(web, desktop, {left, right, Corner});
    EXPECT_EQ(validationErrors(), "");
}

// A half-transparent red cube of half the size in front of the grey one: the web path's
// transparent surfaces blended over its scene as the desktop's alpha pass blends them.
TEST_F(RendererWebSceneTest, AHalfTransparentCubeOverAnOpaqueOneLooksAsOnTheDesktop)
{
    world::MaterialParams glass;
    glass.albedoColor = Color(0.9f, 0.1f, 0.1f, 1.0f);
    glass.opacity = 0.5f;
    const Placement inFront{glm::vec3(0.0f, 0.0f, 1.0f), glm::mat3(0.5f)};
    loadCube(grey());
    if (HasFatalFailure()) {
        return;
    }
    theWorld->addMaterial(world::Material::GenerateMaterialId("WebSceneGlass"), glass, {});
    ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, 44, 0),
                                               unitCubeRaw("WebSceneGlass")),
              world::WorldResult::OK);
    ASSERT_EQ(
        theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 44, 1), inFront.rotationScale, inFront.at),
        world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    makeCamera();
    const std::vector<glm::vec4> desktop = desktopImage();

    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *textures, *physicsWorld);
    webScene->loadWorld(
        cubesWorld({{"WebSceneCube", 43, grey(), {{}}, {}}, {"WebSceneGlass", 44, glass, {inFront}, {}}}));
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    EXPECT_EQ(webScene->getModelRenderManagerWeb().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt), 1u);
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    const glm::vec3 centre(web[Centre]);
    EXPECT_GT(centre.r, centre.g + 0.05f) << "the red glass over the grey cube";
    expectSameColours(web, desktop, {Centre, Centre + 1, Corner});

    context->registry.r_skipAlpha.value = true;
    const std::vector<glm::vec4> withoutGlass = finalImage(renderer);
    context->registry.r_skipAlpha.value = false;
    EXPECT_GT(glm::length(glm::vec3(withoutGlass[Centre]) - centre), 0.05f) << "the glass is the alpha pass's";
    EXPECT_EQ(validationErrors(), "");
}

// The desktop scene side (as a render window's web path draws it) with the grey cube and, in front
// of it, glass, water or a point light: the web renderer shows the glass and the light's pool as
// the desktop renderer does, and the cube through the water bluer than without it.
enum class DesktopSideKind { Glass, Water, PointLight };

class RendererWebDesktopSideTest : public RendererWebSceneTest,
                                   public ::testing::WithParamInterface<DesktopSideKind> {};

TEST_P(RendererWebDesktopSideTest, GlassWaterAndALightShowAsOnTheDesktop)
{
    using Kind = DesktopSideKind;
    const Kind kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const Placement inFront{glm::vec3(0.0f, 0.0f, 1.0f), glm::mat3(0.5f)};
    if (kind == Kind::PointLight) {
        world::LightDescription point;
        point.position = glm::vec3(0.0f, 0.0f, 0.8f);
        point.intensity = lampFlux(300.0f);
        ASSERT_TRUE(theWorld->addLight(world::EntityId(world::EntityIDType::Api, 46, 1), point));
    } else {
        world::MaterialParams params;
        if (kind == Kind::Glass) {
            params.albedoColor = Color(0.9f, 0.1f, 0.1f, 1.0f);
            params.opacity = 0.5f;
        } else {
            params.materialType = world::MaterialType::WATER;
            params.waterParams.waterColor = Color(0.1f, 0.3f, 0.9f, 1.0f);
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("WebSceneFront"), params, {});
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, 44, 0),
                                                   unitCubeRaw("WebSceneFront")),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 44, 1), inFront.rotationScale,
                                             inFront.at),
                  world::WorldResult::OK);
    }
    ASSERT_TRUE(switchWorld());
    const std::vector<glm::vec4> desktop = desktopImage();
    // Lit by the scene's lights as a render window's web path lights it.
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    renderer.setDesktopLightManager(&scene->getLightManager());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    const glm::vec3 centre(web[Centre]);
    switch (kind) {
    case Kind::Glass: {
        EXPECT_GT(centre.r, centre.g + 0.05f) << "the red glass over the grey cube";
        expectSameColours(web, desktop, {Centre, Centre + 1, Corner});
        context->registry.r_skipAlpha.value = true;
        const std::vector<glm::vec4> without = laterImage(renderer);
        context->registry.r_skipAlpha.value = false;
        EXPECT_GT(glm::length(glm::vec3(without[Centre]) - centre), 0.05f) << "the glass is the alpha pass's";
        break;
    }
    case Kind::Water: {
        context->registry.r_water.value = false;
        const std::vector<glm::vec4> without = laterImage(renderer);
        context->registry.r_water.value = true;
        const glm::vec3 cube(without[Centre]);
        EXPECT_GT(centre.b - centre.r, cube.b - cube.r + 0.1f) << "the cube through the blue water";
        EXPECT_LT(centre.r, cube.r) << "the water absorbs the cube's red";
        EXPECT_LT(glm::length(glm::vec3(web[Corner]) - glm::vec3(without[Corner])), 0.02f)
            << "the corner sees no water";
        break;
    }
    case Kind::PointLight: {
        expectSameColours(web, desktop, {Centre, Centre + 1, Corner});
        renderer.setDesktopLightManager(nullptr);
        const glm::vec3 unlit(laterImage(renderer)[Centre]);
        EXPECT_GT(centre.g, unlit.g + 0.05f) << "the light's pool on the cube";
        break;
    }
    }
    EXPECT_EQ(validationErrors(), "");
}

std::string desktopSideKindName(const ::testing::TestParamInfo<DesktopSideKind>& info)
{
    const char* const names[] = {"Glass", "Water", "PointLight"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, RendererWebDesktopSideTest,
                         ::testing::Values(DesktopSideKind::Glass, DesktopSideKind::Water, DesktopSideKind::PointLight),
                         desktopSideKindName);

// The web scene side's own point light in front of the grey cube: the web renderer made over that
// side shades with its lights (none handed to it) and their shadow maps, and lights the cube as the
// desktop renderer lights the same light of the desktop side; a world without the light leaves the
// cube as the sun alone lights it.
TEST_F(RendererWebSceneTest, TheWebScenesOwnLightLightsTheCubeAsOnTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    world::LightDescription point;
    point.position = glm::vec3(0.0f, 0.0f, 0.8f);
    point.intensity = lampFlux(300.0f);
    const world::EntityId lightId(world::EntityIDType::Api, 46, 1);
    ASSERT_TRUE(theWorld->addLight(lightId, point));
    ASSERT_TRUE(switchWorld());
    const std::vector<glm::vec4> desktop = desktopImage();
    const std::vector<std::shared_ptr<world::Light>> desktopLights =
        scene->getLightManager().getLightsToSave(context->filesystem, false);
    ASSERT_EQ(desktopLights.size(), 1u);

    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *textures, *physicsWorld);
    const auto webImage = [&](bool withLight) {
        world::WorldDataContainer world = cubeWorld(grey(), {{}});
        if (withLight) {
            world.addLights({world::copyLight(desktopLights.front())});
        }
        webScene->loadWorld(world);
        EXPECT_TRUE(webScene->onUpdateData(nullptr));
        RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                             webScene->getGlobalBoundingBox(), m_allocator, executor());
        return finalImage(renderer);
    };
    const std::vector<glm::vec4> lit = webImage(true);
    expectSameColours(lit, desktop, {Centre, Centre + 1, Corner});
    const std::vector<glm::vec4> unlit = webImage(false);
    EXPECT_GT(lit[Centre].g, unlit[Centre].g + 0.05f) << "the light's pool on the cube";
    EXPECT_EQ(validationErrors(), "");
}

// Red glass in front of blue glass over the grey cube: the depth weight of the web path's
// transparent surfaces (r_alphaWebScale times the depth to the power r_alphaWebPower) lets the
// nearer red glass outweigh the blue one; with the power 0 (every weight the scale), or a scale so
// small that every weight is held at its least, both weigh the same.
TEST_F(RendererWebSceneTest, TheTransparentSurfacesDepthWeightFollowsItsConsoleVariables)
{
    world::MaterialParams red;
    red.albedoColor = Color(0.9f, 0.05f, 0.05f, 1.0f);
    red.opacity = 0.5f;
    world::MaterialParams blue = red;
    blue.albedoColor = Color(0.05f, 0.05f, 0.9f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    loadOverGreyCube({{"WebSceneBlueGlass", 45, blue, {{glm::vec3(0.0f, 0.0f, 0.8f), glm::mat3(0.4f)}}, {}},
                      {"WebSceneRedGlass", 46, red, {{glm::vec3(0.0f, 0.0f, 1.4f), glm::mat3(0.3f)}}, {}}});
    if (HasFatalFailure()) {
        return;
    }
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    CVarRegistry& registry = context->registry;
    renderer.initialize({Size});
    // The red share of the centre pixel's red and blue, the second frame after the change.
    const auto redShare = [&](float scale, float power) {
        registry.r_alphaWebScale.value = scale;
        registry.r_alphaWebPower.value = power;
        const glm::vec3 centre(laterImage(renderer)[Centre]);
        return centre.r / std::max(centre.r + centre.b, 1e-6f);
    };
    const float weighted = redShare(3000.0f, 2.0f);
    const float flat = redShare(1.0f, 0.0f);
    const float leastWeights = redShare(0.001f, 2.0f);
    registry.r_alphaWebScale.value = registry.r_alphaWebScale.defaultValue;
    registry.r_alphaWebPower.value = registry.r_alphaWebPower.defaultValue;
    EXPECT_GT(weighted, flat + 0.05f) << "the nearer glass weighs more";
    EXPECT_NEAR(leastWeights, flat, 0.01f) << "weights held at their least weigh the same";
    EXPECT_EQ(validationErrors(), "");
}

// A half-transparent glass with a red tint over the grey cube: its draws bring the tint, which
// colours what shows through; in the white-model mode the tint is the grey of its luminance.
TEST_F(RendererWebSceneTest, TheGlassTintIsItsMaterialsAndGreyInTheWhiteModelMode)
{
    world::MaterialParams glass;
    glass.albedoColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    glass.tintColor = Color(1.0f, 0.2f, 0.2f, 1.0f);
    glass.opacity = 0.3f;
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    loadOverGreyCube({{"WebSceneTinted", 44, glass, {{glm::vec3(0.0f, 0.0f, 1.0f), glm::mat3(0.5f)}}, {}}});
    if (HasFatalFailure()) {
        return;
    }
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    renderer.initialize({Size});
    const auto centre = [&] { return glm::vec3(laterImage(renderer)[Centre]); };
    const glm::vec3 tinted = centre();
    EXPECT_GT(tinted.r, tinted.g + 0.1f) << "red through the glass";
    context->registry.r_polystyrolMode.value = true;
    const glm::vec3 white = centre();
    context->registry.r_polystyrolMode.value = false;
    // (The white model keeps the warm light of the sun.)
    EXPECT_LT(white.r - white.g, 0.4f * (tinted.r - tinted.g)) << "a grey tint";
    EXPECT_EQ(validationErrors(), "");
}

// A block of blue water in front of the grey cube: the web path draws the water surfaces over its
// scene (the cube seen through them, absorbed to the water's blue, under the sky's reflection);
// r_water 0 leaves them out, and water in no view of the camera changes nothing.
TEST_F(RendererWebSceneTest, WaterInFrontOfTheCubeShowsItBlueUnlessWaterIsSwitchedOff)
{
    world::MaterialParams water;
    water.materialType = world::MaterialType::WATER;
    water.waterParams.waterColor = Color(0.1f, 0.3f, 0.9f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    loadOverGreyCube({{"WebSceneWater", 45, water, {{glm::vec3(0.0f, 0.0f, 1.0f), glm::mat3(0.5f)}}, {}}});
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(webScene->getModelRenderManagerWeb().getNumCommands(rhi::DrawType::WATER_DRAW, std::nullopt), 1u);
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    renderer.initialize({Size});
    const std::vector<glm::vec4> withWater = laterImage(renderer);
    context->registry.r_water.value = false;
    const std::vector<glm::vec4> without = laterImage(renderer);
    context->registry.r_water.value = true;
    const glm::vec3 through(withWater[Centre]);
    const glm::vec3 cube(without[Centre]);
    EXPECT_GT(through.b - through.r, cube.b - cube.r + 0.1f) << "the cube through the blue water";
    EXPECT_LT(through.r, cube.r) << "the water absorbs the cube's red";
    EXPECT_LT(glm::length(glm::vec3(withWater[Corner]) - glm::vec3(without[Corner])), 0.02f)
        << "the corner sees no water";
    EXPECT_EQ(validationErrors(), "");
}

// The water program's block: the section plane only while one is set (else zeros), the sun's
// direction of unit length, the inverse of the depth's size; the water needs the web scene side.
TEST_F(RendererWebSceneTest, TheWaterBlockHoldsTheSectionPlaneOnlyWhileOneIsSet)
{
    loadCube(grey());
    if (HasFatalFailure()) {
        return;
    }
    // Either scene side has water to draw; a scene of another kind has none.
    EXPECT_FALSE(WaterRendererWeb(context->registry, executor(), *scene, *textures, m_renderTargets, {}).hasWater());
    QuadScene quads(executor(), m_allocator, {QuadScene::Quad{}});
    EXPECT_THROW(WaterRendererWeb(context->registry, executor(), quads, *textures, m_renderTargets, {}), std::bad_cast);
    loadOverGreyCube({});
    if (HasFatalFailure()) {
        return;
    }
    WaterRendererWeb water(context->registry, executor(), *webScene, *textures, m_renderTargets, {});
    EXPECT_FALSE(water.hasWater());
    const auto floatsAt = [](const std::array<uint8_t, WaterRendererWeb::CommonParametersSize>& block, size_t offset,
                             size_t count) {
        std::vector<float> values(count);
        std::memcpy(values.data(), block.data() + offset, count * sizeof(float));
        return values;
    };
    struct Case {
        std::optional<glm::vec4> plane;
        std::vector<float> expected;
    };
    const Case cases[] = {{std::nullopt, {0.0f, 0.0f, 0.0f, 0.0f}},
                          {glm::vec4(0.0f, 0.0f, 1.0f, 0.5f), {0.0f, 0.0f, 1.0f, 0.5f}}};
    for (const Case& c : cases) {
        WaterRendererWeb::Parameters parameters;
        parameters.sectionPlane = c.plane;
        parameters.sunDirection = glm::vec3(0.0f, 3.0f, 4.0f);
        const auto block = water.commonParameters(parameters);
        EXPECT_EQ(floatsAt(block, 192, 4), c.expected);
        EXPECT_EQ(floatsAt(block, 208, 3), (std::vector<float>{0.0f, 0.6f, 0.8f}));
        EXPECT_EQ(floatsAt(block, 280, 2), (std::vector<float>{1.0f, 1.0f})) << "no depth: a size of one";
    }
}

// A grey wall hides a red cube in a culling node of its own: once the view's occlusion tests have
// found the cube's box hidden, its culls leave the node out (the picture stays the wall); seen
// from the side, the cube is tested again and drawn the frame after; back behind the wall, it is
// drawn until its next test.
TEST_F(RendererWebSceneTest, ANodeHiddenBehindAWallIsLeftOutUntilItComesIntoSight)
{
    world::MaterialParams red = grey();
    red.albedoColor = Color(0.9f, 0.1f, 0.1f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    CVarRegistry& registry = context->registry;
    loadWallWorld(red, {{glm::vec3(0.0f, 0.0f, -3.0f)}});
    if (HasFatalFailure()) {
        return;
    }
    ModelRenderManagerWeb& models = webScene->getModelRenderManagerWeb();
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    renderer.initialize({Size});
    const CullingId view = renderer.getRenderInstance(0).getCullingId();
    const auto frame = [&] { return occlusionFrame(renderer); };
    const auto drawnBatches = [&] {
        std::size_t count = 0;
        for (const auto& side : models.getCullingData(view).batches) {
            for (const auto& type : side) {
                for (const auto& [material, batches] : type) {
                    count += batches.size();
                }
            }
        }
        return count;
    };
    const std::vector<glm::vec4> first = frame();
    const std::size_t allBatches = drawnBatches();
    EXPECT_EQ(models.getOccludedNodeCount(view), 0u) << "nothing tested before the first frame";
    const std::vector<glm::vec4> second = frame();
    EXPECT_EQ(models.getOccludedNodeCount(view), 1u) << "the cube behind the wall";
    EXPECT_LT(drawnBatches(), allBatches);
    for (const uint32_t pixel : {Centre, Corner}) {
        EXPECT_LT(glm::length(glm::vec3(second[pixel]) - glm::vec3(first[pixel])), 1.0f / 255.0f)
            << "the wall as before, pixel " << pixel;
    }

    // A camera control takes one camera a frame index: each view gets one of its own.
    const auto lookThrough = [&](const world::Camera& view, uint64_t frameIndex) {
        camera = std::make_unique<::vistrel::control::CameraControl>(
            registry, [frameIndex] { return frameIndex; }, cameraBounds);
        camera->updateCurrentCameras(view, view);
        camera->update();
    };
    world::Camera side(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    side.setupViewMatrix(glm::vec3(3.0f, 0.0f, -3.0f), glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    lookThrough(side, 2);
    frame();
    const glm::vec3 seen(frame()[Centre]);
    EXPECT_EQ(models.getOccludedNodeCount(view), 0u);
    EXPECT_GT(seen.r, seen.g + 0.1f) << "the red cube in sight";

    // Without the tests every node in the frustum is drawn.
    // Back behind the wall: a node found seen is tested again only after its interval.
    lookThrough(frontCamera(Size), 3);
    frame();
    frame();
    EXPECT_EQ(models.getOccludedNodeCount(view), 0u) << "drawn until its next test";
    registry.web_cullingMaxQueryInterval.value = 1;
    frame();
    frame();
    EXPECT_EQ(models.getOccludedNodeCount(view), 1u);
    registry.web_enableOcclusionQueries.value = false;
    frame();
    EXPECT_EQ(models.getOccludedNodeCount(view), 0u);
    EXPECT_EQ(drawnBatches(), allBatches);
    registry.web_enableOcclusionQueries.value = true;
    registry.web_cullingMaxQueryInterval.value = registry.web_cullingMaxQueryInterval.defaultValue;
    registry.web_cullingCellSize.value = registry.web_cullingCellSize.defaultValue;
    EXPECT_EQ(validationErrors(), "");
}

// Two cubes behind the wall, each in a node of its own: with enough occlusion tests a frame the
// view finds both hidden at once; with one, one by one.
TEST_F(RendererWebSceneTest, OcclusionTestsPerFrameAreBoundedByTheirConsoleVariable)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    CVarRegistry& registry = context->registry;
    const auto hiddenCount = [&](int testsPerFrame) {
        registry.web_cullingMaxQueryIterations.value = testsPerFrame;
        std::vector<std::size_t> counts;
        loadWallWorld(grey(), {{glm::vec3(0.0f, 0.0f, -3.0f)}, {glm::vec3(0.0f, 0.0f, -6.0f)}});
        if (HasFatalFailure()) {
            return counts;
        }
        RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                             webScene->getGlobalBoundingBox(), m_allocator, executor());
        renderer.initialize({Size});
        const CullingId view = renderer.getRenderInstance(0).getCullingId();
        for (int frame = 0; frame < 4; ++frame) {
            occlusionFrame(renderer);
            counts.push_back(webScene->getModelRenderManagerWeb().getOccludedNodeCount(view));
        }
        return counts;
    };
    EXPECT_EQ(hiddenCount(5000), (std::vector<std::size_t>{0, 2, 2, 2}));
    // One test a frame, each frame's starting one node further: no cull has more than one fresh
    // result of a hidden node, and the tests still reach them.
    const std::vector<std::size_t> oneByOne = hiddenCount(1);
    ASSERT_FALSE(oneByOne.empty());
    EXPECT_EQ(*std::max_element(oneByOne.begin(), oneByOne.end()), 1u);
    registry.web_cullingMaxQueryIterations.value = registry.web_cullingMaxQueryIterations.defaultValue;
    registry.web_cullingCellSize.value = registry.web_cullingCellSize.defaultValue;
    EXPECT_EQ(validationErrors(), "");
}

// A white leaf half a unit over a white ground, its mask hiding its half of lower x, lit by
// SunOverTheGround, which moves each shadow half a unit towards -x: the web path's sun shadow
// falls behind the covered half only, as the desktop's does. Texture arrays on both paths.
TEST_F(RendererWebSceneTest, AMaskedCasterShadowsOnlyWhereItsMaskCoversAsOnTheDesktop)
{
    context->registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    world::MaterialParams white;
    white.albedoColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    white.roughness = 1.0f;
    const Textures mask = {world::MaterialTextureParameter(world::TextureSlot::Mask, writeHalfMaskImage(),
                                                           glm::mat3(1.0f), false, 1.0f, 0)};
    const Placement ground{glm::vec3(0.0f), glm::mat3(2.0f)};
    const Placement leaf{glm::vec3(0.0f, 0.0f, 0.5f), glm::mat3(0.5f)};
    makeSceneWorld();
    theWorld->addMaterial(world::Material::GenerateMaterialId("WebMaskGround"), white, {});
    theWorld->addMaterial(world::Material::GenerateMaterialId("WebMaskLeaf"), white, mask);
    const std::pair<uint32_t, Placement> models[] = {{71, ground}, {72, leaf}};
    for (const auto& [id, placement] : models) {
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0),
                                                   quadRaw(id == 71 ? "WebMaskGround" : "WebMaskLeaf")),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), placement.rotationScale,
                                             placement.at),
                  world::WorldResult::OK);
    }
    ASSERT_TRUE(switchWorld());
    SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    context->registry.r_tempAa.value = false;
    context->registry.r_dithering.value = false;
    context->registry.r_autoExposure.set(false, SignalingMode::Emit);
    mode = std::make_unique<RenderingMode>(context->registry);
    scene->updateAsyncTextureLoading(executor(), *mode, 100);
    switchWorld();
    makeCamera();
    timeOfDay->setSunVec(SunOverTheGround);
    const std::vector<glm::vec4> desktop = desktopImage();

    // Textures of its own: the texture tables are the materials' by their index, which both
    // scene sides hand out from 0.
    webTextures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                              executor(), nullptr, rhi::GpuMode::APPLE);
    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *webTextures, *physicsWorld);
    webScene->loadWorld(cubesWorld({{"WebMaskGround", 71, white, {ground}, {}, quadRaw("WebMaskGround")},
                                    {"WebMaskLeaf", 72, white, {leaf}, mask, quadRaw("WebMaskLeaf")}}));
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    ASSERT_NE(webTextures->getSceneTextureManagement(), nullptr);
    ASSERT_TRUE(webTextures->getSceneTextureManagement()->finishLoading(std::chrono::seconds(20)));
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    // Ground pixels (the camera sees x and y in [-2, 2]): behind the covered half (seen through
    // the hidden one), behind the hidden half, and in the open.
    const auto pixelOfGround = [](float x, float y) {
        const glm::uvec2 pixel((glm::vec2(x, y) + 2.0f) / 4.0f * glm::vec2(Size));
        return pixel.y * Size.x + pixel.x;
    };
    const uint32_t behindCovered = pixelOfGround(-0.1875f, 0.0625f);
    const uint32_t behindHidden = pixelOfGround(-0.8125f, 0.0625f);
    const uint32_t open = pixelOfGround(1.5625f, 0.0625f);
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        const float lit = (*image)[open].g;
        EXPECT_LT((*image)[behindCovered].g, 0.7f * lit) << "the covered half's shadow";
        EXPECT_GT((*image)[behindHidden].g, 0.9f * lit) << "no shadow of the hidden half";
    }
    expectSameColours(web, desktop, {behindCovered, behindHidden, open});
    EXPECT_EQ(validationErrors(), "");
}

// A box half a unit high on a white ground, under SunOverTheGround, which lays its shadow half a
// unit towards -x: the web renderer's own scene side shows the shadow where the desktop renderer
// does, dark behind the box and lit beside it, shaded from the sun's cascades and, with
// r_useGlobalShadowMap, from the global map alone.
class RendererWebBoxShadowTest : public RendererWebSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RendererWebBoxShadowTest, ABoxOnTheGroundCastsItsShadowAsOnTheDesktop)
{
    context->registry.r_useGlobalShadowMap.set(GetParam(), SignalingMode::Emit);
    world::MaterialParams white;
    white.albedoColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    white.roughness = 1.0f;
    const Placement ground{glm::vec3(0.0f), glm::mat3(2.0f)};
    const Placement box{glm::vec3(0.5f, 0.0f, 0.25f), glm::mat3(0.5f)};
    makeSceneWorld();
    theWorld->addMaterial(world::Material::GenerateMaterialId("WebBoxGround"), white, {});
    theWorld->addMaterial(world::Material::GenerateMaterialId("WebBox"), white, {});
    const std::tuple<uint32_t, Placement, world::ModelDataRaw> models[] = {{73, ground, quadRaw("WebBoxGround")},
                                                                           {74, box, unitCubeRaw("WebBox")}};
    for (const auto& [id, placement, raw] : models) {
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), placement.rotationScale,
                                             placement.at),
                  world::WorldResult::OK);
    }
    ASSERT_TRUE(switchWorld());
    context->registry.r_tempAa.value = false;
    context->registry.r_dithering.value = false;
    context->registry.r_autoExposure.set(false, SignalingMode::Emit);
    mode = std::make_unique<RenderingMode>(context->registry);
    makeCamera();
    timeOfDay->setSunVec(SunOverTheGround);
    const std::vector<glm::vec4> desktop = desktopImage();

    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *textures, *physicsWorld);
    webScene->loadWorld(cubesWorld(
        {{"WebBoxGround", 73, white, {ground}, {}, quadRaw("WebBoxGround")}, {"WebBox", 74, white, {box}, {}}}));
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    ASSERT_TRUE(renderer.hasSunShadowMap());
    // Ground pixels (the camera sees x and y in [-2, 2]): in the box's shadow, and lit beside it
    // towards -x and towards -y.
    const auto pixelOfGround = [](float x, float y) {
        const glm::uvec2 pixel((glm::vec2(x, y) + 2.0f) / 4.0f * glm::vec2(Size));
        return pixel.y * Size.x + pixel.x;
    };
    const uint32_t shadow = pixelOfGround(-0.0625f, 0.0625f);
    const uint32_t besideX = pixelOfGround(-0.8125f, 0.0625f);
    const uint32_t besideY = pixelOfGround(-0.0625f, -0.8125f);
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        const float lit = (*image)[besideX].g;
        EXPECT_GT(lit, 0.03f) << "the sunlit ground";
        EXPECT_NEAR((*image)[besideY].g, lit, 6.0f / 255.0f) << "lit alike on either side";
        // The box hides about three quarters of the sky's cone around the sun from that ground (a
        // ray followed through the box: 0.73 of it, cosine-weighted); the open quarter, where
        // this sky's own sun stands on its horizon, lifts the shadow above the sun's alone: the
        // shadow is 0.67 of the sunlit ground with the whole cone hidden, 0.9 with all of it open.
        EXPECT_LT((*image)[shadow].g, 0.8f * lit) << "the box's shadow";
    }
    expectSameColours(web, desktop, {shadow, besideX, besideY});
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(SunShadowMaps, RendererWebBoxShadowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GlobalShadowMap" : "Cascades";
                         });

// A material edited while the web scene side draws it: its draws bring the material as it is now,
// so a texture's UV transformation, the tint over the texture, the mask's UV transformation and
// the opacity each change the web picture at the next frame, to what the desktop renderer shows
// of the edited material.
enum class MaterialEdit { TextureTransform, Tint, MaskTransform, Opacity };

class RendererWebMaterialEditTest : public RendererWebSceneTest, public ::testing::WithParamInterface<MaterialEdit> {};

TEST_P(RendererWebMaterialEditTest, TheEditedMaterialShowsAsOnTheDesktop)
{
    const MaterialEdit edit = GetParam();
    // The web path reads the materials' textures from the texture arrays: both paths use them.
    context->registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    // The texture's u mirrored: its red and blue halves change places.
    const glm::mat3 mirrored(glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 1.0f));
    world::MaterialParams before;
    before.albedoColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    world::MaterialParams after = before;
    Textures beforeTextures;
    const world::TextureSlot slot =
        edit == MaterialEdit::MaskTransform ? world::TextureSlot::Mask : world::TextureSlot::Albedo;
    if (edit == MaterialEdit::Opacity) {
        before.albedoColor = Color(0.9f, 0.1f, 0.1f, 1.0f);
        before.opacity = 0.8f;
        after = before;
        after.opacity = 0.3f;
    } else {
        beforeTextures = {world::MaterialTextureParameter(
            slot, slot == world::TextureSlot::Mask ? writeHalfMaskImage() : writeTwoColourImage())};
        if (edit == MaterialEdit::Tint) {
            after.tintColor = Color(1.0f, 0.2f, 0.2f, 1.0f);
        }
    }
    Textures afterTextures = beforeTextures;
    if ((edit == MaterialEdit::TextureTransform || edit == MaterialEdit::MaskTransform)) {
        afterTextures.front().transformation = mirrored;
    }
    const Placement inFront{glm::vec3(0.0f, 0.0f, 1.0f), glm::mat3(0.5f)};

    // The desktop renderer's picture of the edited material.
    if (edit == MaterialEdit::Opacity) {
        loadCube(grey());
        if (HasFatalFailure()) {
            return;
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("WebSceneEdited"), after, {});
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, 44, 0),
                                                   unitCubeRaw("WebSceneEdited")),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 44, 1), inFront.rotationScale,
                                             inFront.at),
                  world::WorldResult::OK);
        ASSERT_TRUE(switchWorld());
    } else {
        loadCube(after, glm::vec3(0.0f), glm::mat3(1.0f), afterTextures);
        if (HasFatalFailure()) {
            return;
        }
    }
    SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    scene->updateAsyncTextureLoading(executor(), *mode, 100);
    switchWorld();
    makeCamera();
    const std::vector<glm::vec4> desktop = desktopImage();

    // The web scene side over textures of its own, loaded with the material before the edit.
    webTextures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                              executor(), nullptr, rhi::GpuMode::APPLE);
    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *webTextures, *physicsWorld);
    std::vector<CubeKind> kinds;
    if (edit == MaterialEdit::Opacity) {
        kinds = {{"WebSceneCube", 43, grey(), {{}}, {}}, {"WebSceneEdited", 44, before, {inFront}, {}}};
    } else {
        kinds = {{"WebSceneEdited", 43, before, {{}}, beforeTextures}};
    }
    const world::WorldDataContainer container = cubesWorld(kinds);
    const std::shared_ptr<world::Material> edited = container.getMaterials().back();
    webScene->loadWorld(container);
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    ASSERT_NE(webTextures->getSceneTextureManagement(), nullptr);
    ASSERT_TRUE(webTextures->getSceneTextureManagement()->finishLoading(std::chrono::seconds(20)));
    // The next frame's data update brings the textures into the texture arrays.
    webScene->preFrameUpdate();
    webScene->onUpdateData(nullptr);
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> unedited = finalImage(renderer);

    edited->setParams(after);
    for (const world::MaterialTextureParameter& texture : afterTextures) {
        edited->setTextureParams(texture);
    }
    const std::vector<glm::vec4> web = laterImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());

    // (The box's front face runs its texture coordinates against x: the texture's right half
    // shows on the left.)
    const uint32_t left = pixelAtFrontFace(-0.3f);
    const uint32_t right = pixelAtFrontFace(0.3f);
    const auto colour = [](const std::vector<glm::vec4>& image, uint32_t pixel) { return glm::vec3(image[pixel]); };
    const auto changed = [&](uint32_t pixel) { return glm::length(colour(web, pixel) - colour(unedited, pixel)); };
    switch (edit) {
    case MaterialEdit::TextureTransform:
        EXPECT_GT(colour(web, left).r, colour(web, left).b + 0.1f) << "the red half now on the left";
        EXPECT_GT(colour(web, right).b, colour(web, right).r + 0.1f) << "the blue half now on the right";
        expectSameColours(web, desktop, {left, right, Corner});
        break;
    case MaterialEdit::Tint:
        EXPECT_GT(changed(left), 0.05f) << "the blue half under the red tint";
        EXPECT_GT(colour(web, right).r, 2.0f * colour(web, left).b) << "the red half keeps its red";
        expectSameColours(web, desktop, {left, right, Corner});
        break;
    case MaterialEdit::MaskTransform: {
        // The mask hides the face's right edge until the edit mirrors it over the left half; where
        // it hides, the background shows through, as it does beside the cube.
        const uint32_t rightEdge = pixelAtFrontFace(0.45f);
        const uint32_t beside = pixelAtFrontFace(-0.9f);
        EXPECT_GT(changed(left), 0.05f) << "the left half now hidden";
        EXPECT_GT(changed(rightEdge), 0.05f) << "the right edge now shown";
        const std::vector<glm::vec4>* const images[] = {&desktop, &web};
        for (const std::vector<glm::vec4>* image : images) {
            SCOPED_TRACE(image == &desktop ? "desktop" : "web");
            EXPECT_LT(glm::length(colour(*image, left) - colour(*image, beside)), 0.05f) << "seen through";
        }
        expectSameColours(web, desktop, {right, rightEdge, Corner});
        break;
    }
    case MaterialEdit::Opacity:
        EXPECT_GT(changed(Centre), 0.05f) << "the glass lets more of the grey cube through";
        expectSameColours(web, desktop, {Centre, Centre + 1, Corner});
        break;
    }
    // Every program found each uniform it reads on the draws.
    EXPECT_FALSE(context->errorState.hasError()) << context->errorState.getLastErrorDescription();
    EXPECT_EQ(validationErrors(), "");
}

std::string materialEditName(const ::testing::TestParamInfo<MaterialEdit>& info)
{
    const char* const names[] = {"TextureTransform", "Tint", "MaskTransform", "Opacity"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Edits, RendererWebMaterialEditTest,
                         ::testing::Values(MaterialEdit::TextureTransform, MaterialEdit::Tint,
                                           MaterialEdit::MaskTransform, MaterialEdit::Opacity),
                         materialEditName);

// The web renderer's mini map draws the scene side it renders: the desktop one (a render window's
// web path) with the desktop map, the web one with the web map. Each frame brings it up to date
// while it has a user; from above the viewer it shows the red cube below.
class RendererWebMiniMapTest : public RendererWebSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RendererWebMiniMapTest, TheMiniMapShowsTheCubeBelowTheViewer)
{
    const bool webSide = GetParam();
    world::MaterialParams red;
    red.albedoColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    loadCube(red);
    if (HasFatalFailure()) {
        return;
    }
    makeCamera();
    if (webSide) {
        loadWebWorld(red, {{}});
        if (HasFatalFailure()) {
            return;
        }
    }
    ISceneRenderingManager& side = webSide ? static_cast<ISceneRenderingManager&>(*webScene) : *scene;
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, side, *timeOfDay,
                         webSide ? webScene->getGlobalBoundingBox() : scene->getGlobalBoundingBox(), m_allocator,
                         executor());
    overlay::MiniMapBase* map = renderer.getMiniMap();
    ASSERT_NE(map, nullptr);
    if (webSide) {
        EXPECT_NE(dynamic_cast<overlay::MiniMapWeb*>(map), nullptr) << "the web scene side's map";
    } else {
        EXPECT_NE(dynamic_cast<overlay::MiniMap*>(map), nullptr) << "the desktop scene side's map";
    }
    const glm::vec3 viewer(0.0f, 2.0f, 0.0f);
    map->setViewer({[viewer] { return viewer; }, [] { return 0.0f; }});
    int redraws = 0;
    lsignal::slot slot;
    map->onRedrawn.create_connection([&](glm::vec3) { ++redraws; }, &slot);
    renderer.initialize({Size});
    map->setCurrentSize(glm::vec2(4.0f));
    laterImage(renderer);
    EXPECT_EQ(redraws, 0) << "no user, no picture";
    map->incrementUsageCounter();
    laterImage(renderer);
    ASSERT_EQ(redraws, 1) << "drawn once for its user, not again while nothing changes";
    ASSERT_TRUE(map->getTexture());
    const std::vector<glm::vec4> picture =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(map->getTexture())));
    const glm::uvec2 size = map->getTexture()->getResolution(0);
    const glm::uvec2 below = glm::min(glm::uvec2(map->getMapCoordinates(viewer) * glm::vec2(size)), size - 1u);
    const glm::vec4 texel = picture[below.y * size.x + below.x];
    EXPECT_GT(texel.r, 0.4f) << "the red cube under the viewer";
    EXPECT_LT(texel.g, 0.1f);
    const glm::vec4 edge = picture[0];
    EXPECT_LT(edge.r, 0.3f) << "the cleared ground beside the cube";
    map->decrementUsageCounter();
    EXPECT_FALSE(context->errorState.hasError()) << context->errorState.getLastErrorDescription();
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(SceneSides, RendererWebMiniMapTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WebSide") : std::string("DesktopSide");
                         });

// While the light view is on, the web renderer's overlays over the window show the light view's
// scale at the window's top centre; otherwise the window keeps its picture there.
TEST_F(RendererWebSceneTest, TheLightViewsLegendShowsOverTheWindowWhileTheLightViewIsOn)
{
    ASSERT_TRUE(installLegendImages(context->filesystem));
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    ASSERT_NE(renderer.getScreenOverlay(), nullptr);
    finalImage(renderer);
    // A grey window wide enough for the 256 x 40 scale.
    const glm::uvec2 window(400, 200);
    CVarRegistry& registry = context->registry;
    registry.r_windowResolution.set(glm::ivec2(window), SignalingMode::Emit);
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.resolution = glm::uvec3(window, 0);
    rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(
        rhi::RenderTargetParameters("LegendWindow", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
    const auto overlays = [&](bool lightView) {
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        executor().clearRenderTargets(clear, &target, 1);
        registry.r_lightView.value = lightView;
        renderer.getScreenOverlay()->drawPostCapture(target, *timeOfDay, overlay::OverlayClock{}, renderer.getFont(),
                                                     Size, renderer.getAutoExposure().getCurrentExposureTexture());
        registry.r_lightView.value = false;
        return readColours(target);
    };
    // The scale's dark end, 30 pixels into it from the left, 10 rows down.
    const uint32_t darkEnd = 10 * window.x + (window.x - 256) / 2 + 30;
    const std::vector<glm::vec4> shown = overlays(true);
    EXPECT_GT(shown[darkEnd].b, 0.9f) << "the scale's blue end";
    EXPECT_LT(shown[darkEnd].r, 0.1f);
    const std::vector<glm::vec4> hidden = overlays(false);
    EXPECT_NEAR(hidden[darkEnd].b, 0.5f, 0.01f) << "the window's grey";
    registry.r_windowResolution.set(glm::ivec2(Size), SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// The web renderer's view highlights what its provider names, as the desktop views do: the
// selected cube of the desktop scene side (a render window's web path) tinted orange, the sky
// beside it as it was, and no tint once the provider is gone.
TEST_F(RendererWebSceneTest, TheSelectedCubeIsHighlightedAsOnTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    const std::vector<glm::vec4> plain = finalImage(renderer);
    auto provider = std::make_shared<HighlightTestProvider>();
    provider->models[{Cube, -1, -1}] = selection::EntityVisualEffect{
        selection::EntityVisualEffects::Highlight, selection::HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}};
    renderer.setSelectionHighlightProvider(provider);
    const std::vector<glm::vec4> highlighted = laterImage(renderer);
    const glm::vec3 before(plain[Centre]);
    const glm::vec3 after(highlighted[Centre]);
    EXPECT_GT(after.r - after.b, before.r - before.b + 0.1f) << "the cube tinted orange";
    EXPECT_LT(glm::length(glm::vec3(highlighted[Corner]) - glm::vec3(plain[Corner])), 2.0f / 255.0f)
        << "the sky as it was";
    renderer.setSelectionHighlightProvider(nullptr);
    EXPECT_LT(glm::length(glm::vec3(laterImage(renderer)[Centre]) - before), 2.0f / 255.0f) << "no provider, no tint";
    EXPECT_FALSE(context->errorState.hasError()) << context->errorState.getLastErrorDescription();
    EXPECT_EQ(validationErrors(), "");
}

// Over the web scene side with the desktop scene side's entities for its highlights (as a render
// window's web path has them): the selected cube is tinted, and without a provider it is not.
TEST_F(RendererWebSceneTest, OverTheWebSceneSideTheDesktopSidesSelectedCubeIsHighlighted)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    ASSERT_NO_FATAL_FAILURE(loadWebWorld(grey(), {{}}));
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    renderer.setEditedScene(scene.get());
    auto provider = std::make_shared<HighlightTestProvider>();
    provider->models[{Cube, -1, -1}] = selection::EntityVisualEffect{
        selection::EntityVisualEffects::Highlight, selection::HighlightColorParams{{1.0f, 0.47f, 0.0f, 0.4f}, 2}};
    renderer.setSelectionHighlightProvider(provider);
    const glm::vec3 after(finalImage(renderer)[Centre]);
    renderer.setSelectionHighlightProvider(nullptr);
    const glm::vec3 before(laterImage(renderer)[Centre]);
    EXPECT_GT(after.r - after.b, before.r - before.b + 0.1f) << "the cube tinted orange";
    EXPECT_EQ(validationErrors(), "");
}

// The auxiliary renderables as a render window has them (annotation icons, billboards, paths and
// gizmos) over the front camera's view of the grey cube: a yellow billboard in front of the cube's
// upper right corner and a red square behind the cube, hidden by it.
class RendererWebAuxRenderablesTest : public RendererWebSceneTest {
protected:
    static constexpr glm::vec3 BillboardAt{0.5f, 0.5f, 1.0f};
    static constexpr glm::vec3 HiddenAt{-0.2f, -0.2f, -0.8f};
    static constexpr glm::vec3 Yellow{1.0f, 0.8f, 0.1f};

    void SetUp() override
    {
        RendererWebSceneTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
        renderables = std::make_unique<auxrenderables::AuxRenderablesManager>(m_allocator, &executor());
        renderables->setRegistry(&context->registry);
        // A picture-less billboard: its emissive colour alone.
        billboard = auxrenderables::AuxRenderablesManager::Instantiate<auxrenderables::BillboardAuxRenderable>(
            nullptr, 0.6f, glm::vec3(0.0f));
        auxrenderables::AuxMaterial glow = billboard->getMaterial(0);
        glow.emissiveColor = Color(Yellow.r, Yellow.g, Yellow.b, 1.0f);
        billboard->setMaterialForIndexgroup(glow, 0);
        billboard->setXForm(XForm(glm::mat3(1.0f), BillboardAt));
        billboard->setVisible(true);
        renderables->add(billboard);
        auto data = std::make_shared<auxrenderables::AuxRenderableData>();
        data->addQuad(glm::vec3(-0.2f, -0.2f, 0.0f), glm::vec3(0.2f, -0.2f, 0.0f), glm::vec3(0.2f, 0.2f, 0.0f),
                      glm::vec3(-0.2f, 0.2f, 0.0f));
        auxrenderables::AuxMaterial red;
        red.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        red.specular = 0.0f;
        red.emissiveColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        red.alphaBlending = auxrenderables::AuxMaterial::AlphaBlending::None;
        hidden = std::make_shared<auxrenderables::AuxRenderable>(data, std::vector<auxrenderables::AuxMaterial>{red});
        hidden->setXForm(XForm(glm::mat3(1.0f), HiddenAt));
        hidden->setVisible(true);
        renderables->add(hidden);
    }
    void TearDown() override
    {
        billboard.reset();
        hidden.reset();
        renderables.reset();
        RendererWebSceneTest::TearDown();
    }
    // The pixel a world position falls on in the front camera's view, in the images' row order.
    static uint32_t pixelAt(const glm::vec3& position)
    {
        const glm::vec4 clip = frontCamera(Size).getUnjitteredViewProjectionMat4() * glm::vec4(position, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::uvec2 pixel(glm::floor((ndc * 0.5f + 0.5f) * glm::vec2(Size)));
        return pixel.y * Size.x + pixel.x;
    }

    std::unique_ptr<auxrenderables::AuxRenderablesManager> renderables;
    std::shared_ptr<auxrenderables::BillboardAuxRenderable> billboard;
    std::shared_ptr<auxrenderables::AuxRenderable> hidden;
};

// The web renderer draws them over its final image where the desktop renderer draws them over its
// own: the billboard in its colour at its pixels, the hidden square only as faintly as the behind
// pass shows it through the cube, the pictures alike there and beside them within the bound of
// the two paths' shading (6/255). Hidden, they leave the web picture.
TEST_F(RendererWebAuxRenderablesTest, ABillboardAndAHiddenSquareShowWhereTheDesktopRendererDrawsThem)
{
    const std::vector<glm::vec4> desktop = desktopImage(renderables.get());
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    renderer.setAuxRenderablesManager(renderables.get());
    ASSERT_NE(renderer.getAuxRenderablesDrawer(), nullptr);
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    EXPECT_GT(renderer.getAuxRenderablesDrawer()->getLastSubmissionCount(), 0);

    const uint32_t onBillboard = pixelAt(BillboardAt);
    const uint32_t onHidden = pixelAt(HiddenAt);
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        for (const uint32_t pixel : {onBillboard, onBillboard - 1, onBillboard + Size.x}) {
            EXPECT_LT(glm::length(glm::vec3((*image)[pixel]) - Yellow), 4.0f / 255.0f) << "the billboard at " << pixel;
        }
    }
    expectSameColours(web, desktop, {onBillboard, onBillboard - 1, onBillboard + Size.x, onHidden, Centre, Corner});

    billboard->setVisible(false);
    hidden->setVisible(false);
    const std::vector<glm::vec4> without = laterImage(renderer);
    EXPECT_GT(glm::length(glm::vec3(without[onBillboard]) - Yellow), 0.3f) << "the sky where the billboard stood";
    EXPECT_GT(web[onHidden].r, without[onHidden].r + 0.1f) << "the hidden square shows through the cube";
    EXPECT_GT(web[onHidden].g, 0.6f * without[onHidden].g) << "but faintly: the cube shows over it";
    EXPECT_LT(glm::length(glm::vec3(without[Centre]) - glm::vec3(web[Centre])), 2.0f / 255.0f)
        << "the cube beside them as it was";
    EXPECT_FALSE(context->errorState.hasError()) << context->errorState.getLastErrorDescription();
    EXPECT_EQ(validationErrors(), "");
}

// A highlighted billboard is outlined and tinted in its effect's colour in the web renderer's
// picture, as the desktop views highlight it; the cube beside it keeps its colour.
TEST_F(RendererWebAuxRenderablesTest, AHighlightedBillboardIsTintedAsOnTheDesktop)
{
    hidden->setVisible(false);
    const std::vector<glm::vec4> plain = desktopImage(renderables.get());
    auto provider = std::make_shared<HighlightTestProvider>();
    provider->aux[billboard] = selection::EntityVisualEffect{
        selection::EntityVisualEffects::Highlight, selection::HighlightColorParams{{0.0f, 0.2f, 1.0f, 0.8f}, 2}};
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    renderer.setAuxRenderablesManager(renderables.get());
    renderer.setSelectionHighlightProvider(provider);
    const std::vector<glm::vec4> web = finalImage(renderer);
    const uint32_t onBillboard = pixelAt(BillboardAt);
    EXPECT_GT(web[onBillboard].b, plain[onBillboard].b + 0.2f) << "tinted blue";
    EXPECT_LT(glm::length(glm::vec3(web[Centre]) - glm::vec3(plain[Centre])), 6.0f / 255.0f) << "the cube untouched";
    renderer.setSelectionHighlightProvider(nullptr);
    EXPECT_LT(glm::length(glm::vec3(laterImage(renderer)[onBillboard]) - glm::vec3(plain[onBillboard])), 6.0f / 255.0f)
        << "no provider, no tint";
    EXPECT_EQ(validationErrors(), "");
}

// Over the desktop scene side (a render window's web path) the web renderer draws the saved views'
// thumbnails, one a frame: a view at (0, 0, 3) looking at the grey cube shows it in its middle.
// The web scene side keeps no thumbnails.
TEST_F(RendererWebSceneTest, TheSavedViewsThumbnailShowsTheCube)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const glm::ivec2 thumbnailSize(16, 8);
    context->registry.r_viewThumbResolution.value = thumbnailSize;
    world::ViewDataManager views(context->registry, m_allocator);
    const std::unique_ptr<RendererWeb> webRenderer = webRendererOverDesktopSide();
    RendererWeb& renderer = *webRenderer;
    renderer.setViewDataManager(&views);
    ASSERT_NE(renderer.getViewRenderer(), nullptr);
    renderer.initialize({Size});
    const world::EntityId viewId(world::EntityIDType::Api, 61, 0);
    auto view = std::make_shared<world::ViewEntity>(viewId);
    world::ViewParams params;
    params.camera.setFieldsMask = CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW;
    params.camera.position = glm::vec3(0.0f, 0.0f, 3.0f);
    params.camera.fieldOfView = 1.0f;
    params.time.sunMode = 2;
    view->setParams(params);
    views.onEntityAdded(viewId, view);
    // The view's thumbnail as the frames of `draw` draw it anew.
    const auto drawnThumbnail = [&](const std::function<void()>& draw) {
        views.updateRenderRequests();
        EXPECT_FALSE(views.isThumbnailValid(viewId));
        draw();
        EXPECT_TRUE(views.isThumbnailValid(viewId)) << "drawn by the frames";
        return readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(views.getThumbnail(viewId))));
    };
    const std::vector<glm::vec4> thumbnail = drawnThumbnail([&] { laterImage(renderer); });
    ASSERT_EQ(thumbnail.size(), size_t(thumbnailSize.x * thumbnailSize.y));
    const glm::vec4 middle = thumbnail[4 * 16 + 8];
    // (Rows from the bottom up: the upper half's left edge is sky.)
    const glm::vec4 sky = thumbnail[4 * 16];
    EXPECT_GT(middle.r, 0.02f) << "the lit cube";
    EXPECT_GT(sky.b, sky.r) << "the sky beside it";
    EXPECT_GT(glm::length(glm::vec3(sky) - glm::vec3(middle)), 0.3f) << "the cube, not the sky";

    loadWebWorld(grey(), {{}});
    if (HasFatalFailure()) {
        return;
    }
    RendererWeb web(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                    webScene->getGlobalBoundingBox(), m_allocator, executor());
    web.setViewDataManager(&views);
    EXPECT_EQ(web.getViewRenderer(), nullptr);
    renderer.setViewDataManager(nullptr);
    // Given the desktop side beside it (as a render window's web path does), the thumbnails are
    // drawn of that side.
    web.setEditedScene(scene.get());
    web.setViewDataManager(&views);
    ASSERT_NE(web.getViewRenderer(), nullptr);
    views.invalidateAllViewThumbs();
    const std::vector<glm::vec4> again = drawnThumbnail([&] { finalImage(web); });
    ASSERT_EQ(again.size(), thumbnail.size());
    EXPECT_LT(glm::length(glm::vec3(again[4 * 16 + 8]) - glm::vec3(middle)), 0.05f) << "the same cube";
    web.setViewDataManager(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererWebSceneTest, EmissiveSurfacesGlowInTheWebLightingBufferUnlessSwitchedOff)
{
    world::MaterialParams glowing;
    glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    loadCube(glowing);
    if (HasFatalFailure()) {
        return;
    }
    loadWebWorld(glowing, {{}});
    if (HasFatalFailure()) {
        return;
    }
    BrdfLookupTable lookup(executor(), m_allocator, BrdfLookupTable::LutQuality::WEB);
    post::AutoExposureWeb exposure(m_allocator, executor(), context->registry, m_renderTargets);
    // The desktop scene side and the web path's own.
    ISceneRenderingManager* const scenes[] = {scene.get(), webScene.get()};
    for (ISceneRenderingManager* side : scenes) {
        SCOPED_TRACE(side == scene.get() ? "desktop scene" : "web scene");
        context->registry.r_emissive.value = true;
        RenderInstanceWeb view(executor(), m_renderTargets, *side, m_allocator, context->registry, *mode, exposure,
                               lookup.getBrdfLookupTexture());
        view.initialize(Size);
        const auto lightOfAFrame = [&] {
            view.setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
            view.startPipeline();
            view.setCurrentCameraAsLastCamera();
            return readColours(view.getLightBuffer());
        };
        std::vector<glm::vec4> light = lightOfAFrame();
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
        EXPECT_GT(light[Centre].r, 0.5f) << "the glowing cube";
        EXPECT_EQ(light[Centre].g, 0.0f);
        EXPECT_EQ(light[Corner].r, 0.0f) << "nothing glows beside the cube";

        context->registry.r_emissive.value = false;
        light = lightOfAFrame();
        EXPECT_EQ(light[Centre].r, 0.0f);
    }
    EXPECT_EQ(validationErrors(), "");
}

// One cube of the web world, and the placement of the desktop world's cube that must look the
// same.
struct PlacementCase {
    const char* name;
    Placement placement;
    Placement reference;
};

class RendererWebScenePlacement : public RendererWebSceneTest, public ::testing::WithParamInterface<PlacementCase> {};

const glm::vec3 Right(0.75f, 0.0f, 0.0f);
const glm::mat3 MirrorX(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));

// A cube mirrored about its own centre is the same cube: its triangles' winding turns round, but
// its front faces must still face the camera (as the unmirrored cube's do).
INSTANTIATE_TEST_SUITE_P(
    Cubes, RendererWebScenePlacement,
    ::testing::Values(PlacementCase{"AtTheOrigin", {}, {}}, PlacementCase{"MovedRight", {Right}, {Right}},
                      PlacementCase{"MirroredAndMovedRight", {Right, MirrorX}, {Right}},
                      PlacementCase{"Scaled", {glm::vec3(0.0f), glm::mat3(1.5f)}, {glm::vec3(0.0f), glm::mat3(1.5f)}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_P(RendererWebScenePlacement, TheWebSceneSideDrawsItsLoadedCubeWhereTheDesktopRendererDrawsIt)
{
    const PlacementCase& c = GetParam();
    loadCube(grey(), c.reference.at, c.reference.rotationScale);
    if (HasFatalFailure()) {
        return;
    }
    makeCamera();
    const std::vector<glm::vec4> desktop = desktopImage();
    loadWebWorld(grey(), {c.placement});
    if (HasFatalFailure()) {
        return;
    }
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    EXPECT_TRUE(renderer.hasSunShadowMap());
    ASSERT_EQ(web.size(), desktop.size());
    const uint32_t cubePixel = pixelAtFrontFace(c.placement.at.x);
    EXPECT_GT(glm::length(glm::vec3(web[cubePixel]) - glm::vec3(web[Corner])), 0.05f) << "the cube, not the sky";
    // (The horizon behind a moved cube is the two paths' own sky.)
    expectSameColours(web, desktop, {cubePixel, Corner});
    EXPECT_EQ(validationErrors(), "");
}

// The desktop renderer's own mirrored cube is the same cube as an unmirrored one beside it, lit
// alike (its winding turns round, its faces must not turn dark).
TEST_F(RendererWebSceneTest, TheDesktopRendererDrawsAMirroredCubeAsTheCubeItIs)
{
    loadCube(grey(), -Right);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 43, 2), MirrorX, Right),
              world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    makeCamera();
    const std::vector<glm::vec4> image = desktopImage();
    const uint32_t plain = pixelAtFrontFace(-Right.x);
    const uint32_t mirrored = pixelAtFrontFace(Right.x);
    EXPECT_GT(glm::length(glm::vec3(image[plain]) - glm::vec3(image[Corner])), 0.05f) << "the cube, not the sky";
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(image[mirrored][channel], image[plain][channel], 6.0f / 255.0f) << "channel " << channel;
    }
    EXPECT_EQ(validationErrors(), "");
}

// Two cubes of one model, the second at the right (mirrored or not), drawn as instances of the
// model (the threshold of instanced drawing at its lowest) where the desktop renderer draws two
// plain cubes.
class RendererWebSceneInstances : public RendererWebSceneTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Cubes, RendererWebSceneInstances, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SecondMirrored" : "BothPlain";
                         });

TEST_P(RendererWebSceneInstances, InstancesOfAModelAreDrawnWhereTheDesktopRendererDrawsTheCubes)
{
    const bool mirrored = GetParam();
    loadCube(grey());
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 43, 2), glm::mat3(1.0f), Right),
              world::WorldResult::OK);
    ASSERT_TRUE(switchWorld());
    makeCamera();
    const std::vector<glm::vec4> desktop = desktopImage();

    context->registry.web_instancingThreshold.value = 1;
    loadWebWorld(grey(), {{}, {Right, mirrored ? MirrorX : glm::mat3(1.0f)}});
    if (HasFatalFailure()) {
        return;
    }
    const auto& instancedModels = webScene->getModelRenderManagerWeb().getInstancedModels();
    ASSERT_EQ(instancedModels.size(), 1u) << "the cube's model is drawn as instances";
    const ModelRenderManagerWeb::InstancedModel& instanced = instancedModels.begin()->second;
    EXPECT_EQ(instanced.instances.size(), mirrored ? 1u : 2u);
    EXPECT_EQ(instanced.mirroredInstances.size(), mirrored ? 1u : 0u);
    EXPECT_EQ(instanced.mirroredVertexData != nullptr, mirrored) << "a second index buffer only for mirrored instances";
    if (mirrored) {
        ASSERT_TRUE(instanced.vertexData);
        EXPECT_EQ(instanced.mirroredVertexData->vertices, instanced.vertexData->vertices) << "one model's streams";
        EXPECT_NE(instanced.mirroredVertexData->indices, instanced.vertexData->indices);
    }

    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    const uint32_t right = pixelAtFrontFace(Right.x);
    for (const uint32_t cube : {Centre, right}) {
        EXPECT_GT(glm::length(glm::vec3(web[cube]) - glm::vec3(web[Corner])), 0.05f) << "a cube at " << cube;
    }
    expectSameColours(web, desktop, {Centre, right, Corner});
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererWebSceneTest, ALoadedWorldReplacesTheWebScenesEarlierOne)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    loadWebWorld(grey(), {{glm::vec3(0.0f)}, {glm::vec3(0.75f, 0.0f, 0.0f)}});
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(webScene->getModelEntities().size(), 2u);
    webScene->preFrameUpdate();
    EXPECT_FALSE(webScene->didSceneGeometryChangeThisFrame()) << "only the frame of the update";
    EXPECT_FALSE(webScene->onUpdateData(nullptr)) << "nothing new to bring to the device";

    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> both = finalImage(renderer);
    const uint32_t right = pixelAtFrontFace(0.75f);
    const glm::vec3 sky(both[Corner]);
    EXPECT_GT(glm::length(glm::vec3(both[Centre]) - sky), 0.05f);
    EXPECT_GT(glm::length(glm::vec3(both[right]) - sky), 0.05f);

    // The second world keeps the right cube only: the centre no longer shows the first cube.
    webScene->loadWorld(cubeWorld(grey(), {{glm::vec3(0.75f, 0.0f, 0.0f)}}));
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    EXPECT_EQ(webScene->getModelEntities().size(), 1u);
    RendererBase::EyeResults results;
    for (int frame = 0; frame < 2; ++frame) {
        renderer.prepareFrame(*camera, true, Size);
        results = renderer.startPipeline(*camera, nullptr);
    }
    const std::vector<glm::vec4> rightOnly = readColours(results[RendererBase::EyeSelection::LEFT]);
    EXPECT_GT(glm::length(glm::vec3(rightOnly[Centre]) - glm::vec3(both[Centre])), 0.05f)
        << "the first world's cube is gone";
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(rightOnly[right][channel], both[right][channel], 6.0f / 255.0f) << "the right cube stays";
    }
    EXPECT_EQ(validationErrors(), "");
}

// Renderers made in turn over the same scene (as a window that is made again over the world does)
// each draw the lit cube: a renderer's first cloud shadow blend read the memory an earlier one had
// released (not a number left there made every sunlit pixel black from then on).
TEST_F(RendererWebSceneTest, RenderersMadeInTurnOverOneSceneEachDrawTheLitCube)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    const std::vector<glm::vec4> first = desktopImage();
    ASSERT_GT(glm::length(glm::vec3(first[Centre]) - glm::vec3(first[Corner])), 0.05f) << "the lit cube";
    const std::vector<glm::vec4> second = desktopImage();
    expectSameColours(second, first, {Centre, Corner});
    {
        const std::unique_ptr<RendererWeb> web = webRendererOverDesktopSide();
        expectSameColours(finalImage(*web), first, {Centre, Corner});
    }
    expectSameColours(desktopImage(), first, {Centre, Corner});
    EXPECT_EQ(validationErrors(), "");
}

// The culling nodes' boxes as their debug view draws them over a view: a node tested by its own
// box (two cubes in one place fill it densely) in blue, one tested by its entity's box in red,
// both where the cubes stand; the web renderer draws them over its image for r_drawBoundingBoxes 2.
TEST_F(RendererWebSceneTest, TheNodeBoxesViewDrawsDenseNodesBlueAndTheOthersRed)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    ASSERT_NO_FATAL_FAILURE(loadLeftAndRightWorld());
    CVarRegistry& registry = context->registry;
    ModelRenderManagerWeb& models = webScene->getModelRenderManagerWeb();

    const world::Camera view = frontCamera(Size);
    const rhi::RenderTarget colour = makeTarget(Size);
    executor().clearRenderTargets(colour);
    rhi::RenderTarget depth = makeTarget(Size, rhi::TextureFormat::DEPTH_32F);
    rhi::ClearInfo far{};
    far.aspectMask = rhi::ClearInfo::DEPTH;
    executor().clearRenderTargets(far, &depth, 1);
    models.debugDrawNodeBoxes(colour, depth, view.getProjectionMatrix() * view.getViewMatrix(), executor(),
                              rhi::PolygonMode::FILL);
    const std::vector<glm::vec4> boxes = readColours(colour);
    EXPECT_LT(glm::length(glm::vec3(boxes[OnLeftCube]) - glm::vec3(ModelRenderManagerWeb::EntityBoxesDebugColour)),
              0.01f);
    EXPECT_LT(glm::length(glm::vec3(boxes[OnRightCube]) - glm::vec3(ModelRenderManagerWeb::OwnBoxDebugColour)), 0.01f);
    EXPECT_LT(glm::length(glm::vec3(boxes[Corner])), 0.01f) << "nothing beside them";

    // Over the web renderer's image: red and blue lines where it had none.
    RendererWeb renderer(registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    const auto linesOf = [](const std::vector<glm::vec4>& image, int channel) {
        return std::count_if(image.begin(), image.end(), [channel](const glm::vec4& pixel) {
            const float others = channel == 0 ? std::max(pixel.g, pixel.b) : std::max(pixel.r, pixel.g);
            return pixel[channel] > 0.9f && others < 0.1f;
        });
    };
    const std::vector<glm::vec4> plain = finalImage(renderer);
    registry.r_drawBoundingBoxes.value = 2;
    const std::vector<glm::vec4> withBoxes = laterImage(renderer);
    registry.r_drawBoundingBoxes.value = 0;
    EXPECT_EQ(linesOf(plain, 0) + linesOf(plain, 2), 0);
    EXPECT_GT(linesOf(withBoxes, 0), 0) << "the single cube's node";
    EXPECT_GT(linesOf(withBoxes, 2), 0) << "the dense node";
    EXPECT_EQ(validationErrors(), "");
}

// A world whose merged buffers would outgrow their limit (lowered here to one node's cubes) draws
// the node that fitted and leaves the other out, without an error of the device.
TEST_F(RendererWebSceneTest, AWorldPastTheMergedBuffersLimitDrawsTheNodeThatFitted)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    // Two cubes' vertices (24 each, 12 bytes a position): the dense node's two, or the single one.
    ASSERT_NO_FATAL_FAILURE(loadLeftAndRightWorld(2 * 24 * 12));
    ModelRenderManagerWeb& models = webScene->getModelRenderManagerWeb();
    std::optional<bool> leftFilled;
    for (const auto& [key, node] : models.getCullingNodes()) {
        const bool filled = !node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD).empty();
        const bool left = node.getAabb().getCenter().x < 0.0f;
        if (filled) {
            EXPECT_FALSE(leftFilled.has_value()) << "one node filled";
            leftFilled = left;
        }
    }
    ASSERT_TRUE(leftFilled.has_value());
    expectLeftAndRightCubes(*leftFilled, !*leftFilled);
}

// The device out of memory for the merged buffers: the world still loads, the warning of too
// much model data is logged, the merged cube at the left is left out, and the right one, drawn
// as instances from buffers of its own, still shows.
TEST_F(RendererWebSceneTest, WithoutDeviceMemoryForTheMergedBuffersTheInstancedCubeStillDraws)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    // The right model (24 vertices, two entities) is drawn as instances, the left one merged.
    context->registry.web_instancingThreshold.value = 24;
    const auto allocator = std::make_shared<OutOfMemoryAllocator>(
        m_allocator, std::set<std::string>{"DrawBatchVertexData::TransformIndices"});
    const foundation_test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(loadLeftAndRightWorld(ModelRenderManagerWeb::DefaultMergedBufferLimit, allocator));
    EXPECT_EQ(allocator->failures(), 1);
    EXPECT_TRUE(log.contains("Failed to allocate memory: too much model data."));
    ModelRenderManagerWeb& models = webScene->getModelRenderManagerWeb();
    EXPECT_FALSE(models.hasMergedBuffers());
    ASSERT_EQ(models.getInstancedModels().size(), 1u);

    expectLeftAndRightCubes(false, true);
}

// The web renderer's loading screen covers the window while g_displayLoadingScreen is on (as at
// the start, until the first world arrives) and keeps the window from resting; once it is off,
// nothing is drawn over the picture.
TEST_F(RendererWebSceneTest, TheLoadingScreenCoversTheWindowWhileItsVariableIsOn)
{
    ASSERT_NO_FATAL_FAILURE(loadGreyCubeInView());
    ASSERT_TRUE(installOverlayImages(context->filesystem));
    context->registry.r_windowResolution.set(glm::ivec2(Size), SignalingMode::Silent);
    ASSERT_NO_FATAL_FAILURE(loadWebWorld(grey(), {{}}));
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *webScene, *timeOfDay,
                         webScene->getGlobalBoundingBox(), m_allocator, executor());
    renderer.initialize({Size});
    ASSERT_NE(renderer.getLoadingScreen(), nullptr);
    const auto covered = [&](bool shown) {
        context->registry.g_displayLoadingScreen.set(shown, SignalingMode::Emit);
        renderer.prepareFrame(*camera, true, Size);
        const rhi::RenderTarget window = makeTarget(Size);
        executor().clearRenderTargets(window);
        renderer.getLoadingScreen()->draw(window, false);
        const std::vector<uint32_t> pixels = readPixels(window);
        EXPECT_EQ(renderer.getLoadingScreen()->isShown(), shown);
        EXPECT_EQ(renderer.hasChangingOverlays(), shown) << "a window under the loading screen does not rest";
        return std::count(pixels.begin(), pixels.end(), 0u) == 0;
    };
    EXPECT_TRUE(covered(true));
    EXPECT_FALSE(covered(false));
    context->registry.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace webscenetest
} // namespace vistrel::renderer::rl::testing
