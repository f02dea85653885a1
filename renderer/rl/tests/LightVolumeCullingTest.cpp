// The light volumes culled on the GPU against the camera looking down on the ground quad: a
// volume outside the view, or in it but below the ground, gets an indirect draw count of 0; one
// in view, or one holding the camera, gets 1; the counts follow the camera without any change of
// the lights; and shading the culled volumes gives the picture of shading every volume and of
// shading the screen at once; the deferred shading over them gives the picture of the screen at
// once, also from inside a volume, and leaves the G-buffer's stencil untouched. Validation layer
// on.

#include "LightPassTestFixture.h"

#include "rhi/BlendState.h"
#include "rhi/ClearInfo.h"
#include "rhi/DepthStencilState.h"
#include "rl/lighting/ScreenPassState.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace lighttest {
namespace {

using LightPass = world::LightDataManagerBase::LightPass;

class LightVolumeCullingTest : public DeferredLightsTest {
protected:
    // The instance count of every slot's command in `buffer`, up to the lights to draw.
    std::vector<uint32_t> instanceCounts(const std::shared_ptr<rhi::DrawIndirectBo>& buffer)
    {
        const auto bytes = readBuffer(*buffer);
        std::vector<uint32_t> counts;
        for (uint32_t slot = 0; slot < points().getLightCountToDraw(); ++slot) {
            uint32_t count = 0;
            std::memcpy(&count, bytes.data() + slot * 20 + 4, 4);
            counts.push_back(count);
        }
        return counts;
    }

    GBuffer gBuffer()
    {
        GBuffer buffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(buffer);
        return buffer;
    }

    void cull(const GBuffer& buffer)
    {
        const auto& camera = instance->getCameraBuffer();
        for (auto& manager : managers.values) {
            manager->cullLightVolumes(camera.buffer, camera.camera->getProjectionType(), buffer[GBufferTarget::DEPTH]);
        }
    }

    // The light of every type's volumes: the visible commands after culling (`culled`) or every
    // slot's command, with the deferred shading's bindings, back faces only.
    std::vector<glm::vec4> shadeVolumes(bool culled)
    {
        for (auto& manager : managers.values) {
            manager->updateLightGpuData();
        }
        const GBuffer buffer = gBuffer();
        if (culled) {
            cull(buffer);
        }
        rhi::RenderTarget target = clearedLightTarget();
        const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
        for (auto& manager : managers.values) {
            if (!lighting::lightRecordsReady(*manager)) {
                continue;
            }
            rhi::shader::UberParams params;
            rhi::DrawCall call;
            lighting::bindLightModel(call, params, *manager, context->registry, true);
            lighting::bindAreaLightShading(call, params, *manager, context->registry, textures);
            const rhi::DrawCall shaded = manager->getDrawCall(LightPass::Shading, params);
            call.shaderPrograms = shaded.shaderPrograms;
            call.uberParams = shaded.uberParams;
            call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
            lighting::setScreenPassState(
                call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                                rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                      glm::vec4(0.0f)));
            // Each pixel once per volume: its back face.
            call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
            call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals),
                                lighting::nearestClampSampler());
            call.uniformSampler("AlbedoTex", buffer[GBufferTarget::ALBEDO_MATERIAL], lighting::nearestClampSampler());
            call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
            if (culled) {
                manager->drawLightVolumes(
                    LightPass::ShadingWithoutShadows, call, 1.0f,
                    world::LightDataManagerBase::GetNearClipForLightType(manager->getLightType()));
            } else {
                call.attachResource("LightParams",
                                    rhi::DataBlock<64>::fromValue(world::LightDataManager::LightParams{0, 1.0f, 0.0f}));
                manager->drawLightVolumes(manager->getDrawAllCommandBuffer(), call);
            }
        }
        return readColours(target);
    }

    // Point lights in view, partly beside the view (it lights the edge), far beside it, below the
    // ground and around the camera; a spot and a hemispherical light in view.
    void addLightsInAndAroundTheView()
    {
        addLight(glm::vec3(0.5f, -0.3f, 0.5f), 1.2f, 20.0f);
        addLight(glm::vec3(2.6f, 0.0f, 0.3f), 1.0f, 30.0f);
        addLight(glm::vec3(8.0f, 0.0f, 0.5f), 1.0f, 20.0f);
        addLight(glm::vec3(0.0f, 0.0f, -1.5f), 1.0f, 20.0f);
        addLight(glm::vec3(-0.3f, 0.4f, 1.9f), 2.5f, 20.0f);
        addLight<world::SpotLight>(glm::vec3(-0.8f, 0.5f, 0.8f), 1.5f, 25.0f, glm::vec3(0.2f, -0.1f, -1.0f));
        addLight<world::HemisphericalLight>(glm::vec3(0.9f, 0.9f, 0.7f), 1.3f, 25.0f, glm::vec3(-0.3f, 0.2f, -1.0f));
    }
    // Every pixel of `image` as in `reference` (within float rounding); answers the lit pixels.
    static int expectSamePicture(const std::vector<glm::vec4>& image, const std::vector<glm::vec4>& reference)
    {
        EXPECT_EQ(image.size(), reference.size());
        int lit = 0;
        for (size_t i = 0; i < std::min(image.size(), reference.size()); ++i) {
            EXPECT_NEAR(image[i].r, reference[i].r, 1e-3f * reference[i].r + 1e-4f)
                << "pixel " << i % Size.x << ", " << i / Size.x;
            lit += image[i].r > 0.01f ? 1 : 0;
        }
        return lit;
    }

    void lookFrom(const glm::vec3& eye)
    {
        world::Camera camera = frontCamera(Size);
        camera.setupViewMatrix(eye, glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
    }
};

TEST_F(LightVolumeCullingTest, VolumesOutsideTheViewOrBehindTheGroundAreNotDrawn)
{
    // Slots: in view above the ground; far beside the view; in view below the ground; around the
    // camera (at height 2).
    addLight(glm::vec3(0.5f, 0.0f, 0.5f), 1.0f, 20.0f);
    addLight(glm::vec3(8.0f, 0.0f, 0.5f), 1.0f, 20.0f);
    addLight(glm::vec3(0.0f, 0.0f, -2.0f), 1.0f, 20.0f);
    addLight(glm::vec3(0.0f, 0.2f, 1.9f), 0.5f, 20.0f);
    points().updateLightGpuData();
    cull(gBuffer());
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{1, 0, 0, 1}));
    EXPECT_EQ(instanceCounts(points().getOutsideCommandBuffer()), (std::vector<uint32_t>{1, 0, 1, 0}))
        << "the volumes outside the camera that the frustum keeps";

    // The tiled path's form: the camera-intersecting and the other volumes in the frustum.
    const auto& camera = instance->getCameraBuffer();
    points().cullCameraIntersectingAndOutSideFrustum(camera.buffer, camera.camera->getProjectionType(),
                                                     points().getCamIntersectingCommandBuffer(),
                                                     points().getDrawVisibleCommandBuffer(), glm::uvec2(8, 8));
    EXPECT_EQ(instanceCounts(points().getCamIntersectingCommandBuffer()), (std::vector<uint32_t>{0, 0, 0, 1}));
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{1, 0, 1, 0}));

    // The camera turns towards the second light: the counts follow without any change of the
    // lights (no upload in between).
    lookFrom(glm::vec3(8.0f, 0.0f, 2.0f));
    cull(gBuffer());
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{0, 1, 0, 0}));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightVolumeCullingTest, RemovedLightsAndEmptyManagersDrawNothing)
{
    const auto gone = addLight(glm::vec3(0.5f, 0.0f, 0.5f), 1.0f, 20.0f);
    addLight(glm::vec3(-0.5f, 0.0f, 0.5f), 1.0f, 20.0f);
    points().updateLightGpuData();
    points().removeLight(gone);
    points().updateLightGpuData();
    cull(gBuffer());
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{0, 1}));
    // Spot lights have none: their culling and drawing do nothing.
    spots().updateLightGpuData();
    rhi::DrawCall call;
    spots().drawLightVolumes(LightPass::Shading, call, 1.0f, 0.1f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightVolumeCullingTest, CulledVolumesGiveThePictureOfEveryVolumeAndOfTheScreenAtOnce)
{
    addLightsInAndAroundTheView();

    const std::vector<glm::vec4> culled = shadeVolumes(true);
    const std::vector<glm::vec4> every = shadeVolumes(false);
    const std::vector<glm::vec4> screen = shade(true, Path::Screen);
    ASSERT_EQ(culled.size(), size_t(Size.x * Size.y));
    int lit = 0;
    for (size_t i = 0; i < culled.size(); ++i) {
        EXPECT_NEAR(culled[i].r, every[i].r, 1e-4f) << "pixel " << i % Size.x << ", " << i / Size.x;
        EXPECT_NEAR(culled[i].r, screen[i].r, 1e-3f * screen[i].r + 1e-4f)
            << "pixel " << i % Size.x << ", " << i / Size.x;
        lit += culled[i].r > 0.01f ? 1 : 0;
    }
    EXPECT_GT(lit, int(culled.size() / 2));
    EXPECT_GT(culled[16 * Size.x + 31].r, 0.01f) << "the light beside the view reaches its edge";
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(validationErrors(), "");
}

// The deferred path (every type culled, then each shaded over its visible volumes' far sides,
// depth- and stencil-tested against the G-buffer) against every light for every pixel: lights in
// view, partly beside it, far beside it, below the ground and around the camera, of all three
// types, with and without the shadow pass.
TEST_F(LightVolumeCullingTest, DeferredShadingOverCulledVolumesMatchesTheScreenAtOnce)
{
    addLightsInAndAroundTheView();
    addLight<world::SpotLight>(glm::vec3(-7.0f, 0.0f, 0.8f), 1.5f, 25.0f, glm::vec3(0.0f, 0.0f, -1.0f));
    addLight<world::HemisphericalLight>(glm::vec3(0.0f, -9.0f, 0.7f), 1.3f, 25.0f, glm::vec3(0.0f, 0.0f, -1.0f));

    for (const bool withoutShadows : {false, true}) {
        SCOPED_TRACE(withoutShadows ? "without shadows" : "with shadows");
        const std::vector<glm::vec4> volumes = shade(withoutShadows, Path::Deferred);
        EXPECT_GT(expectSamePicture(volumes, shade(withoutShadows, Path::Screen)), int(volumes.size() / 2));
    }
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(validationErrors(), "");
}

// A volume around the camera (its near side clipped away) still lights what the camera sees
// through its far side, for each light type.
TEST_F(LightVolumeCullingTest, ALightWhoseVolumeHoldsTheCameraLightsTheView)
{
    const glm::vec3 down(0.0f, 0.0f, -1.0f);
    const glm::vec3 nearCamera(0.1f, 0.1f, 1.95f);
    const std::vector<std::function<void()>> cases = {
        [&] { addLight(nearCamera, 2.5f, 20.0f); },
        [&] { addLight<world::SpotLight>(nearCamera, 3.0f, 25.0f, down); },
        [&] { addLight<world::HemisphericalLight>(nearCamera, 3.0f, 25.0f, down); },
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("light type " + std::to_string(c));
        for (auto& manager : managers.values) {
            const auto lights = manager->getLightList();
            for (const auto& light : lights) {
                if (light) {
                    manager->removeLight(light);
                }
            }
        }
        cases[c]();
        const std::vector<glm::vec4> volumes = shade(true, Path::Deferred);
        expectSamePicture(volumes, shade(true, Path::Screen));
        EXPECT_GT(volumes[16 * Size.x + 16].r, 0.01f) << "the ground under the camera is lit";
    }
    EXPECT_EQ(validationErrors(), "");
}

// The culling's occlusion draw marks each light type's stencil bit where a volume lies before the
// ground; the transparency pass after the lights reads the G-buffer's stencil as its layer
// counts, so the G-buffer must keep the stencil the surfaces wrote: a probe that passes only
// where the stencil holds exactly the surface mark sees the same pixels before and after.
TEST_F(LightVolumeCullingTest, TheLightsLeaveTheGBufferStencilAsTheSurfacesWroteIt)
{
    addLight(glm::vec3(0.5f, -0.3f, 0.5f), 1.2f, 20.0f);
    addLight<world::SpotLight>(glm::vec3(-0.8f, 0.5f, 0.8f), 1.5f, 25.0f, glm::vec3(0.2f, -0.1f, -1.0f));
    addLight<world::HemisphericalLight>(glm::vec3(0.9f, 0.9f, 0.7f), 1.3f, 25.0f, glm::vec3(-0.3f, 0.2f, -1.0f));
    for (auto& manager : managers.values) {
        manager->updateLightGpuData();
    }
    const GBuffer buffer = gBuffer();
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    rhi::RenderTarget white = m_renderTargets->getTextureForRenderTarget(rhi::RenderTargetParameters(
        "StencilProbeSource", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(1.0f);
    executor().clearRenderTargets(clear, &white, 1);
    const auto probe = [&] {
        rhi::RenderTarget probed = m_renderTargets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "StencilProbe", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        executor().clearRenderTargets(probed);
        rhi::DrawCall call;
        call.setShader("Vistrel/Frame/Copy.glsl", {});
        lighting::setColourAndDepthTargets(call, probed, buffer[GBufferTarget::DEPTH]);
        call.pipelineState.blend = rhi::BlendState();
        const uint32_t surface = 1u << static_cast<uint32_t>(GBuffer::StencilBits::GEOMETRY);
        call.pipelineState.depthStencil = rhi::DepthStencilState(
            rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false),
            rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                                               rhi::StencilOperation::KEEP, rhi::CompareOperator::EQUAL,
                                                               0xFF, 0, surface)));
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.uniformSampler("Source", white, lighting::nearestClampSampler());
        executor().executeDrawCall(call);
        return readColours(probed);
    };
    const std::vector<glm::vec4> before = probe();
    ASSERT_EQ(before.size(), size_t(Size.x * Size.y));
    EXPECT_EQ(before[16 * Size.x + 16].r, 1.0f) << "the ground carries the surface mark alone";

    rhi::RenderTarget target = clearedLightTarget();
    const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
    lighting::cullLightVolumes(executor(), managerList(), buffer, instance->getCameraBuffer());
    EXPECT_EQ(instanceCounts(points().getDrawVisibleCommandBuffer()), (std::vector<uint32_t>{1}))
        << "the point light's volume lies before the ground: the culling marked its stencil bit";
    for (auto& manager : managers.values) {
        lighting::deferredLightsShading(executor(), target, *manager, context->registry, buffer, depthNormals,
                                        instance->getCameraBuffer(), true, textures);
    }
    const std::vector<glm::vec4> lit = readColours(target);
    EXPECT_GT(std::count_if(lit.begin(), lit.end(), [](const glm::vec4& light) { return light.r > 0.01f; }),
              int(lit.size() / 4))
        << "the volumes in view were culled and shaded, so their stencil bits were written somewhere";
    const std::vector<glm::vec4> after = probe();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].r, before[i].r) << "pixel " << i % Size.x << ", " << i / Size.x;
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
