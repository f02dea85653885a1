#pragma once

// A world whose models, materials and lights reach a scene rendering manager on the device: the
// fixture of tests that draw a world through the scene's passes.

#include "CullingTestSupport.h"
#include "LampFlux.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "rl/shadows/SunShadows.h"

#include "TestEnvironment.h"

#include "physics/Physics.h"
#include "textures/ImageLoader.h"
#include "textures/PixelFormat.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/World.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/SpotLight.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialTextureParameter.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/textures/TextureDataManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {

// Writes an image file into this process's own folder (cases of one program run side by
// side); answers its path.
inline std::filesystem::path writeSceneImage(const std::string& name, const std::vector<uint8_t>& pixels,
                                             glm::uvec2 size, TextureUtils::PixelFormat format)
{
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(pixels, size, format));
    const std::filesystem::path folder = vistrel::testing::runRoot() / "scene-textures" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    EXPECT_TRUE(image.saveImage(file));
    return file;
}

// An 8 x 8 image, its left four columns red and its right four blue.
inline std::filesystem::path writeTwoColourImage()
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    for (size_t y = 0; y < 8; ++y) {
        for (size_t x = 0; x < 8; ++x) {
            uint8_t* pixel = &pixels[(y * 8 + x) * 4];
            pixel[0] = x < 4 ? 255 : 0;
            pixel[1] = 0;
            pixel[2] = x < 4 ? 0 : 255;
        }
    }
    return writeSceneImage("red-blue.png", pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
}

// An 8 x 8 mask whose left four columns hide (0) and whose right four cover (255).
inline std::filesystem::path writeHalfMaskImage()
{
    std::vector<uint8_t> mask(8 * 8 * 4);
    for (uint32_t texel = 0; texel < 64; ++texel) {
        const uint8_t value = texel % 8 < 4 ? 0 : 255;
        for (uint32_t c = 0; c < 4; ++c) {
            mask[texel * 4 + c] = c == 3 ? 255 : value;
        }
    }
    return writeSceneImage("half_mask.png", mask, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
}

// An 8 x 8 dark image whose alpha is a checkerboard of 2 x 2 texel cells: 0 in the cells whose
// column and row of cells add up to an even number, 255 in the others (the cells at the image's
// first and last corners are holes).
inline std::filesystem::path writeCheckerAlphaImage()
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* pixel = &pixels[(y * 8 + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 20;
            pixel[3] = (x / 2 + y / 2) % 2 == 0 ? 0 : 255;
        }
    }
    return writeSceneImage("checker_alpha.png", pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
}

// The textures of a material cut out by its albedo texture's alpha, as a glTF material's base
// colour alpha masks it: `image` in the albedo slot, and its alpha channel in the mask slot.
inline std::vector<world::MaterialTextureParameter> cutOutByAlpha(const std::filesystem::path& image)
{
    std::vector<world::MaterialTextureParameter> textures;
    textures.emplace_back(world::TextureSlot::Albedo, image);
    textures.emplace_back(world::TextureSlot::Mask, image, glm::mat3(1.0f), false, 1.0f,
                          TextureUtils::AlphaChannelSource);
    return textures;
}

// A quad in the plane z = `height` over [low, high], facing +Z, its texture coordinates running
// with x and y from 0 to 1, drawn with one material.
inline world::ModelDataRaw quadRawAt(const glm::vec2& low, const glm::vec2& high, float height,
                                     const std::string& material)
{
    world::ModelDataRaw raw;
    raw.mesh.positions = {
        {low.x, low.y, height}, {high.x, low.y, height}, {high.x, high.y, height}, {low.x, high.y, height}};
    raw.mesh.normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
    raw.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    raw.mesh.indices = {0, 1, 2, 0, 2, 3};
    raw.mesh.materialIndexGroups.push_back({0, 6, false, material, LevelOfDetail(0, 2)});
    return raw;
}

// A 2 x 2 quad in the plane z = 0 facing +Z, its texture coordinates running with x and y, drawn
// with one material.
inline world::ModelDataRaw quadRaw(const std::string& material)
{
    return quadRawAt(glm::vec2(-1.0f), glm::vec2(1.0f), 0.0f, material);
}

// The pixel (row by row) of a picture of `size` over a ground point, seen by a camera at (0, 0, 2)
// that sees x and y in [-2, 2].
inline uint32_t groundPixel(const glm::vec2& ground, const glm::uvec2& size)
{
    const glm::uvec2 pixel((ground + 2.0f) / 4.0f * glm::vec2(size));
    return pixel.y * size.x + pixel.x;
}

// The mean colour of the pixels of a picture of `size` (row by row, as groundPixel's camera sees
// the ground) whose ground point has its x in [low, high] and |y| below `halfWidth`.
inline glm::vec3 groundMeanColour(const std::vector<glm::vec4>& picture, const glm::uvec2& size, float low, float high,
                                  float halfWidth)
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (uint32_t row = 0; row < size.y; ++row) {
        for (uint32_t column = 0; column < size.x; ++column) {
            const glm::vec2 p = (glm::vec2(column, row) + 0.5f) / glm::vec2(size) * 4.0f - 2.0f;
            if (p.x >= low && p.x <= high && std::abs(p.y) < halfWidth && row * size.x + column < picture.size()) {
                sum += glm::vec3(picture[row * size.x + column]);
                ++count;
            }
        }
    }
    return count ? sum / float(count) : sum;
}

class SceneWorldTest : public CullingTest {
protected:
    // The device, then the scene world with bindless textures allowed or (false) texture
    // arrays; false after a fatal failure.
    bool setUpSceneWorld(bool bindless)
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return false;
        }
        context->registry.r_bindlessTextures.set(bindless, SignalingMode::Emit);
        makeSceneWorld();
        return true;
    }
    // The frame's world switch that brings the world's changes to the scene; answers whether the
    // scene changed.
    bool switchWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        return scene->onUpdateData(nullptr);
    }
    // The world's switch, then its textures loaded and brought to the scene by one more switch.
    void switchWorldAndLoadTextures()
    {
        ASSERT_TRUE(switchWorld());
        if (SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement()) {
            ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
        }
        RenderingMode loading(context->registry);
        scene->updateAsyncTextureLoading(executor(), loading, 100);
        switchWorld();
    }
    // The texture data manager picks bindless textures or arrays when it is made.
    void makeSceneWorld()
    {
        physicsWorld = std::make_unique<physics::Physics>(context->registry);
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        scene = std::make_unique<SceneRenderingManager>(executor(), m_allocator, context->filesystem, context->registry,
                                                        *textures, *physicsWorld);
        theWorld = std::make_unique<world::World>(context->filesystem, context->registry);
        theWorld->registerMaterialObserver(&scene->getMaterialDataManager());
        theWorld->registerModelDataObserver(&scene->getModelDataManager());
        theWorld->registerModelEntityObserver(&scene->getModelEntityManager());
        theWorld->registerLightEntityObserver(&scene->getLightManager());
    }
    // A unit cube about `at` (the origin), turned and scaled by `rotationScale`, in one material
    // of `params` (and `textures`) named `material`, shown once, and the frame's world switch
    // that brings it to the scene.
    void addUnitCubeWorld(const std::string& material, const world::MaterialParams& params,
                          const world::EntityId& model, const world::EntityId& instance,
                          const glm::vec3& at = glm::vec3(0.0f), const glm::mat3& rotationScale = glm::mat3(1.0f),
                          const std::vector<world::MaterialTextureParameter>& textures = {})
    {
        theWorld->addMaterial(world::Material::GenerateMaterialId(material), params, textures);
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                          glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        ASSERT_EQ(theWorld->createModelFromRawData(model, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(instance, rotationScale, at), world::WorldResult::OK);
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        ASSERT_TRUE(scene->onUpdateData(nullptr));
    }
    // Model `id` of the world from `raw`, and its instance (`id`, 1) at the origin.
    void addModel(uint32_t id, const world::ModelDataRaw& raw)
    {
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
    }
    // A white spot light of intensity 20 and the widest cone at `position` shining along `along`
    // (unit, not vertical), added to `spots` with `mapCount` shadow maps of `mapResolution` texels a
    // side (a new count makes new maps) and its map drawn over the scene; the records uploaded.
    std::shared_ptr<world::SpotLight> addShadowedSpot(world::LightDataManager& spots, const glm::vec3& position,
                                                      const glm::vec3& along, float radius, unsigned mapCount,
                                                      unsigned mapResolution)
    {
        auto spot = std::make_shared<world::SpotLight>();
        const glm::vec3 side(0.0f, 1.0f, 0.0f);
        spot->setXForm(XForm(glm::mat3(along, side, glm::cross(along, side)), position));
        spot->setRadius(radius);
        spot->setIntensity(lampFlux(20.0f, world::LightType::Spot));
        spot->setColor(Color(1.0f, 1.0f, 1.0f));
        spot->setAngle(world::SpotLight::MAX_ANGLE);
        spots.addLight(spot);
        // The lights reach the GPU once before their maps are assigned, as in a running frame.
        spots.updateLightGpuData();
        spots.allocateShadowmapCount(mapCount, mapResolution, true);
        spots.updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
        EXPECT_NE(spot->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
        shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
        spots.updateShadowMapAssignment(4, false, generator, nullptr);
        spots.updateShadowMapIndicesAndMatrices();
        EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(spots.getShadowmapTexture(), nullptr, nullptr, true));
        spots.updateLightGpuData();
        return spot;
    }
    // One frame of the render instance lit by the sun along `sunVector` (unit) through `sunShadows`,
    // with its cascades or its global map alone, after a scene change (a new accumulation), seen
    // by `view` (or else `frontCamera` of `size`); `sceneBox` bounds the casters. The light buffer.
    // `subsample` below 1 shades the frame at that share of the size, as slow frames are.
    std::vector<glm::vec4> sunLitFrame(SunShadows& sunShadows, const glm::vec3& sunVector, const Aabb& sceneBox,
                                       bool cascades, glm::uvec2 size, float subsample = 1.0f,
                                       const world::Camera* view = nullptr)
    {
        mode->interrupt(InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        world::Camera camera = view ? *view : frontCamera(size);
        if (subsample < 1.0f) {
            camera.setSubsampleOrUpscaleFactor(subsample, 1.0f);
        }
        sunShadows.setSun(sunVector, Color(1.0f));
        sunShadows.setShadowmapResolution(settings::QualityState::DEFAULT);
        sunShadows.updateGlobalShadowMap(camera.getPosition(), sceneBox, false,
                                         RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(sunVector);
        instance->setSunShadowGenerator(&sunShadows.getGlobalShadowMapConst(), Color(1.0f));
        instance->setSunShadows(cascades ? &sunShadows : nullptr);
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }
    // A render instance of `size` over the scene, its rendering mode running (not yet given a
    // camera).
    void makeRenderInstance(glm::uvec2 size)
    {
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        // Unjittered: the tests expect their pictures at the pixel centres of the camera.
        context->registry.r_tempAa.value = false;
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        if (theWorld) {
            theWorld->unregisterCollectionObservers();
        }
        theWorld.reset();
        scene.reset();
        textures.reset();
        physicsWorld.reset();
        CullingTest::TearDown();
    }

    std::unique_ptr<physics::Physics> physicsWorld;
    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<SceneRenderingManager> scene;
    std::unique_ptr<world::World> theWorld;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
};

} // namespace vistrel::renderer::rl::testing
