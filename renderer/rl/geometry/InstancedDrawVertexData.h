#pragma once

// A model's streams drawn as instances: the model streams plus one transform index per instance.
// Built on another object's streams it shares their buffers (the same objects) and keeps an index
// buffer of its own, so that several index lists (a mirrored copy with reversed windings, say)
// draw one model's vertices for different instances.

#include "rl/geometry/ModelsVertexData.h"

namespace vistrel::renderer::rl {

class InstancedDrawVertexData : public ModelsVertexData {
public:
    // Streams for `vertexCapacity` vertices, `indexCapacity` indices and `instanceCount`
    // instances (no transform-index buffer for 0 instances).
    InstancedDrawVertexData(const rhi::GPUResourceAllocatorPtr& allocator, uint32_t vertexCapacity,
                            uint32_t indexCapacity, uint32_t instanceCount);
    // The five vertex streams of `shared`, with an index buffer and instances of its own.
    InstancedDrawVertexData(const rhi::GPUResourceAllocatorPtr& allocator, const ModelsVertexData& shared,
                            uint32_t indexCapacity, uint32_t instanceCount);
    // No buffers at all.
    explicit InstancedDrawVertexData(const rhi::GPUResourceAllocatorPtr& allocator);
    ~InstancedDrawVertexData() override;

    // The first `count` instances' transform indices; nothing for 0 or without the buffer, and a
    // count past the buffer's end is refused before writing (std::out_of_range).
    void uploadTransformIndices(rhi::RenderExecutor& executor, uint32_t count, const uint32_t* data);

    uint32_t getInstanceCount() const noexcept { return m_instanceCount; }

    std::shared_ptr<rhi::VBO> transformIndices;

private:
    void initTransformIndices(uint32_t instanceCount);

    uint32_t m_instanceCount = 0;
};

// The common streams, then the per-instance transform index (location 0, one per instance)
// whenever the object has one, whatever the flags; its own index buffer.
rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlags(const InstancedDrawVertexData& data,
                                                                   rhi::VertexAttribute flags);

} // namespace vistrel::renderer::rl
