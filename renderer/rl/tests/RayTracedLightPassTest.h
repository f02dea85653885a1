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

    std::mutex buildMutex;
    std::unique_ptr<rhi::GPUJobRunner> jobs;
    std::shared_ptr<Updater> updater;
};

} // namespace vistrel::renderer::rl::testing
