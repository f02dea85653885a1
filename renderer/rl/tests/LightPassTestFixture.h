#pragma once

// The light passes' fixture: a ground quad seen from above through a 32 x 32 render instance,
// with a small caster beside the view that only shadow maps see, one light data manager per
// light type, and the world's own light model to compare pixels with. Validation layer on.

#include "FrameTestSupport.h"
#include "LampFlux.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/shadows/LocalShadowMapGenerator.h"

#include "rhi/BlendState.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TextureBase.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <ostream>

namespace vistrel::renderer::rl::testing {
namespace lighttest {

constexpr glm::uvec2 Size{32, 32};
constexpr glm::vec3 Up(0.0f, 0.0f, 1.0f);

// A light's rotation whose first column (the direction it shines in) is `direction`.
inline glm::mat3 rotationAlong(const glm::vec3& direction)
{
    const glm::vec3 x = glm::normalize(direction);
    const glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 z = glm::normalize(glm::cross(x, helper));
    return glm::mat3(x, glm::cross(z, x), z);
}

class DeferredLightsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A 4 x 4 ground in the z = 0 plane facing the camera, albedo 1, and a small caster at
        // height 0.5 beside the camera's view (x from 1.6 to 2.0), which only shadow maps see.
        scene = std::make_unique<QuadScene>(
            executor(), m_allocator,
            std::vector<QuadScene::Quad>{{glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)), glm::vec3(1.0f)},
                                         {glm::translate(glm::mat4(1.0f), glm::vec3(1.8f, 0.0f, 0.5f))
                                              * glm::scale(glm::mat4(1.0f), glm::vec3(0.4f)),
                                          glm::vec3(1.0f)}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        // Unjittered: the expected light is computed at the pixel centres of the unjittered camera.
        context->registry.r_tempAa.value = false;
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        for (const world::LightType type :
             {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
            managers[type] =
                std::make_unique<world::LightDataManager>(m_allocator, context->registry, executor(), type);
        }
    }
    void TearDown() override
    {
        tiled.reset();
        iesLookup.reset();
        managers = {};
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    world::LightDataManager& points() { return *managers[world::LightType::Point]; }
    world::LightDataManager& spots() { return *managers[world::LightType::Spot]; }

    // `intensity` is the lamp's intensity along its axis in the light unit (`lampFlux`).
    template <typename LightKind>
    std::shared_ptr<LightKind> addLight(const glm::vec3& position, float radius, float intensity,
                                        const glm::vec3& direction = glm::vec3(0.0f, 0.0f, -1.0f))
    {
        auto light = std::make_shared<LightKind>();
        light->setXForm(XForm(rotationAlong(direction), position));
        light->setRadius(radius);
        light->setIntensity(lampFlux(intensity, light->getLightType()));
        light->setColor(Color(1.0f, 1.0f, 1.0f));
        managers[light->getLightType()]->addLight(light);
        return light;
    }
    std::shared_ptr<world::PointLight> addLight(const glm::vec3& position, float radius, float intensity)
    {
        return addLight<world::PointLight>(position, radius, intensity);
    }

    // Deferred: over the culled volumes; Screen: every light for every pixel, the reference the
    // volumes must match.
    enum class Path { Deferred, Tiled, Screen };

    // The light buffer of a pass: storage-capable RGBA_16F at the shading resolution, cleared.
    rhi::RenderTarget clearedLightTarget()
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters parameters("LightPassTest", texture, rhi::ResolutionType::RelativeToShading,
                                               glm::vec2(1.0f));
        parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        executor().clearRenderTargets(target);
        return target;
    }
    // The tiled shading of the instance's camera (made on first use) and every light type's manager.
    lighting::TiledLightShading& tiledShading()
    {
        if (!tiled) {
            tiled = std::make_unique<lighting::TiledLightShading>(m_allocator, instance->getCameraBuffer(),
                                                                  context->registry, executor());
        }
        return *tiled;
    }
    lighting::TiledLightShading::LightDataManagers managerSet() const
    {
        lighting::TiledLightShading::LightDataManagers set;
        for (const world::LightType type :
             {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
            set[type] = managers[type].get();
        }
        return set;
    }

    // Lights the ground with every manager's lights along one path; answers the light buffer.
    std::vector<glm::vec4> shade(bool withoutShadows = false, Path path = Path::Deferred)
    {
        for (auto& manager : managers.values) {
            manager->updateLightGpuData();
        }
        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        rhi::RenderTarget target = clearedLightTarget();
        const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
        if (path == Path::Tiled) {
            tiledShading().setLightSources(managerSet(), textures, iesLookup);
            tiledShading().tiledShading(target, gBuffer, depthNormals, managerSet(), withoutShadows, textures);
        } else if (path == Path::Screen) {
            for (auto& manager : managers.values) {
                shadeScreenAtOnce(target, *manager, gBuffer, depthNormals, withoutShadows);
            }
        } else {
            lighting::cullLightVolumes(executor(), managerList(), gBuffer, instance->getCameraBuffer());
            for (auto& manager : managers.values) {
                lighting::deferredLightsShading(executor(), target, *manager, context->registry, gBuffer, depthNormals,
                                                instance->getCameraBuffer(), withoutShadows, textures, iesLookup);
            }
        }
        return readColours(target);
    }
    std::array<const world::LightDataManager*, 3> managerList() const
    {
        return {managers[world::LightType::Point].get(), managers[world::LightType::Spot].get(),
                managers[world::LightType::Hemispherical].get()};
    }
    // "Light.glsl" over the whole screen, every light of the manager for every pixel.
    void shadeScreenAtOnce(const rhi::RenderTarget& target, const world::LightDataManager& manager,
                           const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                           bool withoutShadows)
    {
        if (!lighting::lightRecordsReady(manager)) {
            return;
        }
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        lighting::bindLightModel(call, params, manager, context->registry, withoutShadows);
        lighting::bindAreaLightShading(call, params, manager, context->registry, textures);
        call.setShader("Vistrel/Lighting/Light.glsl", params);
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
        lighting::setScreenPassState(
            call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                            rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                  glm::vec4(0.0f)));
        call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals),
                            lighting::nearestClampSampler());
        call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], lighting::nearestClampSampler());
        call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
        call.attachResource("LightParams",
                            rhi::DataBlock<64>::fromValue(world::LightDataManager::LightParams{
                                manager.getLightCountToDraw(), context->registry.r_lightBrightness.value, 0.0f}));
        executor().executeDrawCall(call);
    }

    // The ground point seen through pixel (column, row): the camera at (0, 0, 2) sees x and y
    // in [-2, 2] on the ground.
    static glm::vec3 groundPoint(uint32_t column, uint32_t row)
    {
        return glm::vec3((float(column) + 0.5f) / float(Size.x) * 4.0f - 2.0f,
                         (float(row) + 0.5f) / float(Size.y) * 4.0f - 2.0f, 0.0f);
    }
    static glm::uvec2 pixelOf(const glm::vec2& ground) { return glm::uvec2((ground + 2.0f) / 4.0f * glm::vec2(Size)); }
    static float expectedAt(const world::Light& light, const glm::vec3& point)
    {
        return light.shadePoint(light.getPosition() - point, Up).r;
    }
    // Every third pixel of the ground against the world's light model; some of the ground is lit
    // and some is left dark.
    static void expectGroundShadedBy(const std::vector<glm::vec4>& lit, const world::Light& light)
    {
        ASSERT_EQ(lit.size(), size_t(Size.x * Size.y));
        int litPixels = 0;
        int darkPixels = 0;
        for (uint32_t row = 1; row < Size.y; row += 3) {
            for (uint32_t column = 1; column < Size.x; column += 3) {
                const float expected = expectedAt(light, groundPoint(column, row));
                const float actual = lit[row * Size.x + column].r;
                EXPECT_NEAR(actual, expected, 0.015f * expected + 0.002f) << "pixel " << column << ", " << row;
                (expected > 0.01f ? litPixels : darkPixels) += 1;
            }
        }
        EXPECT_GT(litPixels, 2) << "the light reaches the ground";
        EXPECT_GT(darkPixels, 4) << "and leaves some of it dark";
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    world::LightTypeArray<std::unique_ptr<world::LightDataManager>> managers;
    std::unique_ptr<lighting::TiledLightShading> tiled;
    // Serves the area lights' tables when set; without it area lights shade by their nearest point.
    world::TextureDataManager* textures = nullptr;
    // The light manager's IES lookup table, when a test gives one.
    std::shared_ptr<rhi::TextureBase> iesLookup;
};

} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
