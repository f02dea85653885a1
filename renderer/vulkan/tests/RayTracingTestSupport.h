#pragma once

// Test aids for acceleration structures and ray tracing: a device with the hardware ray-tracing
// extensions required and ray queries enabled, buffers that acceleration-structure builds read,
// and a one-time command that runs now.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"

#include <functional>
#include <memory>
#include <vector>

namespace vistrel::renderer::vulkan::testing {

// The extension group that hardware ray tracing needs (buffer device address, deferred host
// operations, acceleration structures, float controls, SPIR-V 1.4, ray-tracing pipelines).
inline constexpr uint32_t RayTracingExtensionGroup = 0x1F4000;

class RayTracingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Device& device() { return *context->device; }

    // Host-visible memory readable by builds and shaders, with a device address; the data (if
    // any) is copied in. The test keeps it alive until it ends, since the structures built from
    // it do not.
    std::shared_ptr<BufferResource> makeInputBuffer(uint64_t size, const void* data = nullptr,
                                                    const char* name = "build input");
    template <typename T>
    std::shared_ptr<BufferResource> makeInputBuffer(const std::vector<T>& values, const char* name = "build input")
    {
        return makeInputBuffer(values.size() * sizeof(T), values.data(), name);
    }
    // Scratch memory for builds, aligned as the device asks.
    std::shared_ptr<BufferResource> makeScratchBuffer(uint64_t size);
    // Records into a one-time command buffer of the compute target, submits it and waits.
    void runNow(const std::function<void(CommandBuffer&)>& record);

    LogLines log;
    std::unique_ptr<DeviceContext> context;
    // Released before the device.
    std::vector<std::shared_ptr<void>> keepAlive;
};

} // namespace vistrel::renderer::vulkan::testing
