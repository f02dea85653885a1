/*
 * Builds an auxiliary renderables manager and its drawer on the allocator and executor of the
 * frame test, and draws single frames whose colours are read back. One drawing call clears a depth
 * target to a constant and passes it to the other, which updates the manager before the drawer
 * renders from it. The projection helpers then tell a test which texel of those colours, or which
 * mouse position, belongs to a world position.
 */
#include "AuxRenderablesTestSupport.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "rhi/ClearInfo.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <glm/mat4x4.hpp>

#include <cmath>

namespace vistrel::renderer::rl::testing {

void AuxRenderablesTest::SetUp()
{
    FrameTest::SetUp();
    // A fatal assertion in the base only leaves the base's own function, so it has to be checked
    // here before anything is built on its allocator.
    if (HasFatalFailure()) {
        return;
    }
    manager = std::make_unique<auxrenderables::AuxRenderablesManager>(m_allocator, &executor());
    drawerRegistry.r_auxRenderablesDisableMSAA.value = true;
    drawer = std::make_unique<auxrenderables::AuxRenderablesDrawer>(m_allocator, executor(), drawerRegistry, *manager);
}

void AuxRenderablesTest::TearDown()
{
    // The drawer holds on to nothing past this point: it was built on the manager, and both on the
    // base's allocator and executor, hence this order. After an early return from SetUp both
    // pointers are null and the resets do nothing.
    drawer.reset();
    manager.reset();
    FrameTest::TearDown();
}

std::vector<glm::vec4> AuxRenderablesTest::drawFrame(glm::uvec2 size, const world::Camera& camera, float sceneDepth,
                                                     const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                                     const world::Camera* recordCamera)
{
    rhi::RenderTarget depth = makeTarget(size, rhi::TextureFormat::DEPTH_32F);
    rhi::ClearInfo clear{};
    clear.aspectMask = rhi::ClearInfo::DEPTH;
    clear.depth = sceneDepth;
    executor().clearRenderTargets(clear, &depth, 1);
    return drawFrameOver(size, camera, depth, sunOcclusion, recordCamera);
}

std::vector<glm::vec4> AuxRenderablesTest::drawFrameOver(glm::uvec2 size, const world::Camera& camera,
                                                         const rhi::RenderTarget& sceneDepth,
                                                         const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                                         const world::Camera* recordCamera)
{
    manager->updateFrame(camera);
    const rhi::RenderTarget colour = makeTarget(size);
    executor().clearRenderTargets(colour);
    // `recordCamera` changes the camera record alone; the manager's update and the drawer's own
    // camera argument stay with `camera`.
    world::Camera view = recordCamera != nullptr ? *recordCamera : camera;
    const world::CameraUbo::CameraBuffer record = world::CameraUbo::makeCameraBuffer(view, m_allocator, "AuxTest");
    const rhi::RenderTarget result = drawer->render(colour, sceneDepth, camera, sunOcclusion,
                                                    glm::vec3(0.0f, 0.0f, 1.0f), record, *m_renderTargets, false);
    return readColours(result);
}

glm::ivec2 AuxRenderablesTest::pixelOf(const world::Camera& camera, glm::uvec2 size, const glm::vec3& position)
{
    const glm::vec4 clip = camera.getUnjitteredViewProjectionMat4() * glm::vec4(position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Floor keeps points off the left or lower edge outside: at width 100, ndc.x = -1.01 gives
    // -0.5 and so pixel -1, where a plain cast would give 0. An ndc of exactly 1 gives `size`, one
    // past the last pixel.
    return glm::ivec2(std::floor((ndc.x * 0.5f + 0.5f) * float(size.x)),
                      std::floor((ndc.y * 0.5f + 0.5f) * float(size.y)));
}

glm::vec2 AuxRenderablesTest::uvOf(const world::Camera& camera, glm::uvec2 size, const glm::vec3& position)
{
    // The added half moves to the pixel's centre: pixel (0, 0) of a 4 by 4 target gives (0.125,
    // 0.875).
    const glm::ivec2 pixel = pixelOf(camera, size, position);
    // The scene's rows run upwards; the mouse's v runs downwards.
    return glm::vec2((float(pixel.x) + 0.5f) / float(size.x), 1.0f - (float(pixel.y) + 0.5f) / float(size.y));
}

} // namespace vistrel::renderer::rl::testing
