#pragma once

// The light pass's tiled step with ray-traced shadows on the device's ray-tracing pipeline: the
// fixture of the tests of traced light shadows. The G-buffer shows the scene the case makes; the
// scene's acceleration structure comes from the hardware updater ("Sun BVH updater", positions,
// texture coordinates and colours) over the case's geometry, built on its own thread through a
// job runner that the test pumps as a frame would. Validation layer on.

#include "LightPassTestFixture.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"

#include "rhi/GPUJobRunner.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vistrel::renderer::vulkan {
class VulkanRaytracingAccelerationStructureUpdateManager;
}

namespace vistrel::renderer::rl::testing {

// The unit quad over [-0.5, 0.5]^2 at z = 0 (two triangles).
std::shared_ptr<meshes::IndexedMesh> unitQuad();
// The placed model the hardware build takes for `meshlet`: the meshlet's own vertices placed by
// `transform`, as meshlet instance `instance` of entity 100 + `instance`.
bvh::BvhModelInstance placedMeshlet(const std::shared_ptr<bvh::BvhMeshlet>& meshlet, const glm::mat4& transform,
                                    uint32_t instance);

class RayTracedLightPassTest : public lighttest::DeferredLightsTest {
protected:
    using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
    using ChangeInfo = world::ModificationInfo::ChangeInfo;

    void SetUp() override;
    void TearDown() override;

    // The scene the G-buffer shows.
    virtual std::unique_ptr<QuadScene> makeScene() = 0;
    // What the structure is built over (on the build thread).
    virtual std::vector<bvh::BvhModelInstance> geometry() const = 0;
    // The updater before its build thread starts.
    virtual void configureUpdater(Updater&) {}

    // Frames until a build the trigger requested has been taken over and its result read, as a
    // frame's trigger reads it; true when one was. The new structure is in use a moment before the
    // build thread ends its iteration: until that result is read, a further trigger asks nothing.
    bool runFramesUntilBuilt(const std::vector<ChangeInfo>& changes, bool force);
    // The frame's tiled step through the entry point with every light type's lights, traced through
    // `structures` when given; answers the light buffer.
    std::vector<glm::vec4> shadeFrame(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& structures);
    // The red of a light buffer of the view at a ground point.
    static float redAt(const std::vector<glm::vec4>& image, const glm::vec2& ground)
    {
        const glm::uvec2 pixel = pixelOf(ground);
        return image[pixel.y * lighttest::Size.x + pixel.x].r;
    }

    std::mutex buildMutex;
    std::unique_ptr<rhi::GPUJobRunner> jobs;
    std::shared_ptr<Updater> updater;
};

} // namespace vistrel::renderer::rl::testing
