// The light volumes culled on the GPU against the camera looking down on the ground quad: a
// volume outside the view, or in it but below the ground, gets an indirect draw count of 0; one
// in view, or one holding the camera, gets 1; the counts follow the camera without any change of
// the lights; and shading the culled volumes gives the picture of shading every volume and of
// shading the screen at once. Validation layer on.

#include "LightPassTestFixture.h"

#include "rhi/BlendState.h"
#include "rhi/DepthStencilState.h"
#include "rl/lighting/ScreenPassState.h"

#include <cstring>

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
    // In view, partly beside the view (it lights the edge), far beside it, below the ground,
    // around the camera; and a spot and a hemispherical light in view.
    addLight(glm::vec3(0.5f, -0.3f, 0.5f), 1.2f, 20.0f);
    addLight(glm::vec3(2.6f, 0.0f, 0.3f), 1.0f, 30.0f);
    addLight(glm::vec3(8.0f, 0.0f, 0.5f), 1.0f, 20.0f);
    addLight(glm::vec3(0.0f, 0.0f, -1.5f), 1.0f, 20.0f);
    addLight(glm::vec3(-0.3f, 0.4f, 1.9f), 2.5f, 20.0f);
    addLight<world::SpotLight>(glm::vec3(-0.8f, 0.5f, 0.8f), 1.5f, 25.0f, glm::vec3(0.2f, -0.1f, -1.0f));
    addLight<world::HemisphericalLight>(glm::vec3(0.9f, 0.9f, 0.7f), 1.3f, 25.0f, glm::vec3(-0.3f, 0.2f, -1.0f));

    const std::vector<glm::vec4> culled = shadeVolumes(true);
    const std::vector<glm::vec4> every = shadeVolumes(false);
    const std::vector<glm::vec4> screen = shade(true);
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

} // namespace
} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
