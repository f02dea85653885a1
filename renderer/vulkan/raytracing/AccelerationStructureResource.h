#pragma once

// One Vulkan acceleration structure with a device-local backing buffer of its own: a bottom
// level over triangle meshes or axis-aligned boxes, a compaction target of a bottom level, or a
// top level over instances. It turns mesh descriptions into Vulkan geometry records, sizes and
// creates the structure, and records build, update and compaction commands; it submits nothing,
// owns no scratch memory and does not keep the source buffers alive (callers keep vertex, index,
// box and instance buffers until the recorded build has executed).
//
// Held by shared pointer and released through the release queue once the GPU is done with it.
// Not used from two threads at once.

#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/memory/TypedResource.h"

#include "rhi/AccelerationStructureRepresentation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel::renderer::vulkan {

class BufferResource;
class MemoryPool;

class AccelerationStructureResource final : public TypedResource<vk::AccelerationStructureKHR>,
                                            public rhi::AccelerationStructureRepresentation {
public:
    // "All to the end of the buffer" for counts, "keep" for retargeting.
    static constexpr uint32_t WholeRange = 0xFFFFFFFFu;
    // One instance record of a top level (the layout Vulkan fixes).
    static constexpr uint64_t InstanceRecordSize = 64;

    // One triangle mesh: positions as three floats (12 bytes each), 32-bit indices; ranges in
    // elements.
    struct TriangleGeometry {
        std::shared_ptr<BufferResource> vertexBuffer;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = WholeRange;
        std::shared_ptr<BufferResource> indexBuffer;
        uint32_t firstIndex = 0;
        uint32_t indexCount = WholeRange;
    };

    using GeometriesAndRanges = CommandBuffer::GeometriesAndRanges;

    AccelerationStructureResource() = default;
    AccelerationStructureResource(AccelerationStructureResource&& other) noexcept;
    AccelerationStructureResource& operator=(AccelerationStructureResource&& other) noexcept;
    ~AccelerationStructureResource() override;

    // The factories create the structure (not built) with its backing buffer from `pool`; an
    // explicit size replaces the queried structure size. Failures throw ("vk::Device::
    // createAccelerationStructureKHR" or the buffer's), releasing what was made.
    static AccelerationStructureResource CreateBottomLevel(Device* device, const char* name,
                                                           const std::vector<TriangleGeometry>& triangles,
                                                           bool allowUpdate, bool allowCompaction, MemoryPool& pool,
                                                           std::optional<uint64_t> size = std::nullopt);
    static AccelerationStructureResource CreateAabbBottomLevel(Device* device, const char* name, uint64_t boxCount,
                                                               const std::shared_ptr<BufferResource>& boxBuffer,
                                                               uint64_t stride, uint64_t offset, MemoryPool& pool,
                                                               std::optional<uint64_t> size = std::nullopt);
    static AccelerationStructureResource CreateBottomLevelCompactionTarget(Device* device, const char* name,
                                                                           const AccelerationStructureResource& source,
                                                                           bool allowUpdate, bool allowCompaction,
                                                                           MemoryPool& pool,
                                                                           std::optional<uint64_t> size);
    // An empty resource (no handle, no buffer, zero sizes) for zero instances.
    static AccelerationStructureResource CreateTopLevel(Device* device, const char* name, uint32_t instanceCount,
                                                        bool allowUpdate, MemoryPool& pool);
    // The sizes of such a structure (with one instances geometry when the count is not zero).
    static vk::AccelerationStructureBuildSizesInfoKHR
    QueryBuildSizes(Device* device, vk::AccelerationStructureTypeKHR type, bool allowUpdate, bool allowCompaction,
                    uint32_t instanceCount, const std::vector<TriangleGeometry>& triangles);
    // The instances geometry first (when the count is not zero), then one triangle geometry per
    // mesh with both buffers; meshes without one are skipped with an error line.
    static GeometriesAndRanges CreateGeometries(uint32_t firstInstance, uint32_t instanceCount,
                                                const std::shared_ptr<BufferResource>& instanceBuffer,
                                                const std::vector<TriangleGeometry>& triangles);
    // One box geometry per box, at box address + offset + i x stride.
    static GeometriesAndRanges CreateBoundingBoxGeometries(uint64_t boxCount,
                                                           const std::shared_ptr<BufferResource>& boxBuffer,
                                                           uint64_t stride, uint64_t offset);

    // Records a full build from the structure's own geometries. The scratch buffer must hold
    // getBuildScratchBufferSize() bytes from the offset on. Every recording member throws
    // std::logic_error, recording nothing, for a structure (or source) without handle.
    void recordBuildCommands(CommandBuffer& commandBuffer, const BufferResource& scratchBuffer,
                             uint64_t scratchOffset) const;
    // A top level's full build over instances of `instanceBuffer`.
    void recordBuildCommands(CommandBuffer& commandBuffer, uint32_t firstInstance, uint32_t instanceCount,
                             const std::shared_ptr<BufferResource>& instanceBuffer, const BufferResource& scratchBuffer,
                             uint64_t scratchOffset) const;
    // An update (refit) from `source` (may be this structure); only for structures made with
    // allowUpdate. The scratch buffer must hold getUpdateScratchBufferSize() bytes.
    void recordUpdateCommands(CommandBuffer& commandBuffer, const AccelerationStructureResource& source,
                              const BufferResource& scratchBuffer, uint64_t scratchOffset) const;
    void recordUpdateCommands(CommandBuffer& commandBuffer, uint32_t firstInstance, uint32_t instanceCount,
                              const std::shared_ptr<BufferResource>& instanceBuffer,
                              const AccelerationStructureResource& source, const BufferResource& scratchBuffer,
                              uint64_t scratchOffset) const;
    // A compacting copy from `source` into this structure.
    void recordCompactionCommands(CommandBuffer& commandBuffer, const AccelerationStructureResource& source) const;

    // Points geometry `index` at other buffers; WholeRange in a first element or count keeps
    // it. Counts are clamped to the new buffers.
    void retargetGeometry(size_t index, const std::shared_ptr<BufferResource>& vertexBuffer,
                          const std::shared_ptr<BufferResource>& indexBuffer, uint32_t firstVertex,
                          uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount);

    // Reads geometry `index`'s vertices from `vertices` vertices into `vertexBuffer` on (also
    // after a retarget), its index values, first vertex and primitive range as they are, its
    // vertex bound clamped to what the buffer holds from there: a copy of a mesh's vertices behind
    // it then updates from the mesh's structure over the same index data.
    void setVertexOffset(size_t index, const std::shared_ptr<BufferResource>& vertexBuffer, uint32_t vertices);
    uint32_t vertexOffset(size_t index) const noexcept
    {
        return index < m_vertexOffsets.size() ? m_vertexOffsets[index] : 0;
    }

    // Identity transform, custom index 0, mask 0xFF, table offset 0, facing culling off, and this
    // structure's device address.
    vk::AccelerationStructureInstanceKHR getDefaultInstanceDescription() const;
    uint64_t getDeviceAddress() const;
    // 3 x the primitive count over all ranges.
    uint32_t numIndices() const noexcept;

    MemoryAmount getEstimatedVulkanGPUMemorySize() const override
    {
        return MemoryAmount(m_buildSizes.accelerationStructureSize);
    }
    uint64_t getBuildScratchBufferSize() const noexcept { return m_buildSizes.buildScratchSize; }
    uint64_t getUpdateScratchBufferSize() const noexcept { return m_buildSizes.updateScratchSize; }

    vk::AccelerationStructureTypeKHR type() const noexcept { return m_type; }
    const std::vector<vk::AccelerationStructureGeometryKHR>& geometries() const noexcept { return m_geometries; }
    const std::vector<vk::AccelerationStructureBuildRangeInfoKHR>& buildRanges() const noexcept
    {
        return m_buildRanges;
    }
    const std::shared_ptr<BufferResource>& buffer() const noexcept { return m_buffer; }
    bool allowUpdate() const noexcept { return m_allowUpdate; }
    bool allowCompaction() const noexcept { return m_allowCompaction; }

    void destroy() noexcept override { destroyResource(); }
    // Destroys the structure and drops its backing buffer; a second call does nothing.
    void destroyResource() noexcept;

private:
    static AccelerationStructureResource InternalCreateHelper(Device* device, const char* name,
                                                              vk::AccelerationStructureTypeKHR type,
                                                              GeometriesAndRanges&& geometries, bool allowUpdate,
                                                              bool allowCompaction, MemoryPool& pool,
                                                              std::optional<uint64_t> size);

    vk::AccelerationStructureTypeKHR m_type = vk::AccelerationStructureTypeKHR::eTopLevel;
    std::vector<vk::AccelerationStructureGeometryKHR> m_geometries;
    std::vector<vk::AccelerationStructureBuildRangeInfoKHR> m_buildRanges;
    // Per geometry, the vertices its vertex data skips at its buffer's start (empty: none).
    std::vector<uint32_t> m_vertexOffsets;
    vk::AccelerationStructureBuildSizesInfoKHR m_buildSizes;
    std::shared_ptr<BufferResource> m_buffer;
    bool m_allowUpdate = false;
    bool m_allowCompaction = false;
};

namespace detail {
// The record of one triangle mesh given its buffers' addresses and byte sizes: counts clamped to
// the buffers (a first element beyond a buffer gives an empty range).
std::pair<vk::AccelerationStructureGeometryKHR, vk::AccelerationStructureBuildRangeInfoKHR>
triangleGeometry(uint64_t vertexAddress, uint64_t vertexBufferSize, uint64_t indexAddress, uint64_t indexBufferSize,
                 uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount) noexcept;
// The instances geometry over an instance buffer at `bufferAddress` (rounded up to 16 bytes).
std::pair<vk::AccelerationStructureGeometryKHR, vk::AccelerationStructureBuildRangeInfoKHR>
instancesGeometry(uint64_t bufferAddress, uint32_t firstInstance, uint32_t instanceCount) noexcept;
// One box geometry per box starting at `address` (the box buffer's address plus the offset).
CommandBuffer::GeometriesAndRanges boundingBoxGeometries(uint64_t address, uint64_t boxCount, uint64_t stride);
} // namespace detail

} // namespace vistrel::renderer::vulkan
