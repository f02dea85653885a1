#pragma once

// A ray-tracing pipeline with its shader binding table. Its shader groups are ordered ray
// generation (group 0), hit groups, miss groups, callable groups; the table holds one record of
// the device's shader group base alignment B per group, the group's handle at its start, and the
// trace-rays regions point into it. Made by `Device::createRaytracingPipeline`; the table is
// made once right after, by the ray-tracing pipeline lookup.

#include "vulkan/memory/BufferResource.h"
#include "vulkan/pipelines/Pipeline.h"

#include <array>
#include <memory>
#include <cstdint>

namespace vistrel::renderer::vulkan {

class MemoryPool;

class RaytracingPipeline final : public Pipeline {
public:
    // Kinds in group order.
    enum GroupKind : size_t { RayGeneration = 0, Hit = 1, Miss = 2, Callable = 3 };

    RaytracingPipeline() = default;
    RaytracingPipeline(Device* device, IResourceReleaser* releaser, vk::Pipeline pipeline, vk::PipelineLayout layout,
                       const std::vector<std::shared_ptr<DescriptorSetLayout>>& setLayouts,
                       const std::vector<DescriptorSetLayoutSpecification>& descriptions,
                       std::vector<vk::PushConstantRange>&& ranges, std::vector<std::string>&& pushConstantNames,
                       std::string_view name)
        : Pipeline(device, releaser, pipeline, layout, setLayouts, descriptions, std::move(ranges),
                   std::move(pushConstantNames), name)
    {
    }
    RaytracingPipeline(RaytracingPipeline&& other) noexcept;
    RaytracingPipeline& operator=(RaytracingPipeline&& other) noexcept;
    // Releases the pipeline, then the table.
    ~RaytracingPipeline() override;

    vk::PipelineBindPoint getPipelineBindPoint() const override { return vk::PipelineBindPoint::eRayTracingKHR; }

    // Makes the table once (a later call changes nothing): the handles are written into a
    // host-visible staging buffer and copied into the table in `pool` on a one-time command
    // buffer of the device's compute target, waited for. Throws "Could not get ray tracing
    // shader group handles." and the failures of buffer creation and of the copy.
    void createShaderBindingTable(MemoryPool& pool, std::array<uint32_t, 4>&& groupOffsets,
                                  std::array<uint32_t, 4>&& groupCounts);
    // The pool the table was made in, kept until the table is gone (the pipeline may outlive the
    // lookup that made the pool, in the release queue).
    void keepShaderBindingTablePool(std::shared_ptr<MemoryPool> pool) noexcept { m_tablePool = std::move(pool); }
    // Throws "Could not get ray tracing shader group handles." on any result but success.
    void getRayTracingShaderGroupHandles(uint32_t firstGroup, uint32_t groupCount, size_t dataSize, void* data) const;
    vk::Buffer getShaderBindingTable() const noexcept { return m_shaderBindingTable.handle(); }
    // Note the order of the arguments: ray generation, miss, hit, callable.
    void getShaderBindingTableInformation(vk::StridedDeviceAddressRegionKHR& raygen,
                                          vk::StridedDeviceAddressRegionKHR& miss,
                                          vk::StridedDeviceAddressRegionKHR& hit,
                                          vk::StridedDeviceAddressRegionKHR& callable) const;

    const std::array<uint32_t, 4>& getGroupOffsets() const noexcept { return m_groupOffsets; }
    const std::array<uint32_t, 4>& getGroupCounts() const noexcept { return m_groupCounts; }
    uint32_t getGroupCount() const noexcept { return m_groupCount; }
    uint64_t getShaderBindingTableSize() const noexcept { return m_shaderBindingTable.size(); }
    // The table's buffer (for inspection where its memory is host-visible).
    BufferResource& shaderBindingTableBuffer() noexcept { return m_shaderBindingTable; }

    // The byte size of a table of `groups` records: groups x (handle size + base alignment).
    static uint64_t ShaderBindingTableSize(uint32_t groups, uint32_t handleSize, uint32_t baseAlignment) noexcept;
    // The region of `count` records from record `offset` of a table at `address`.
    static vk::StridedDeviceAddressRegionKHR Region(uint64_t address, uint32_t baseAlignment, uint32_t offset,
                                                    uint32_t count) noexcept;

private:
    std::array<uint32_t, 4> m_groupOffsets{};
    std::array<uint32_t, 4> m_groupCounts{};
    uint32_t m_groupCount = 0;
    std::shared_ptr<MemoryPool> m_tablePool;
    BufferResource m_shaderBindingTable;
};

} // namespace vistrel::renderer::vulkan
