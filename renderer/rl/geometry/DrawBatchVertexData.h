#pragma once

// The merged streams of static draw batches: the shared model streams plus, per vertex, the
// transform index of the entity the vertex came from, so that one indexed draw covers many
// entities. The transform index is bound at location 0 when a draw asks for it.

#include "rl/geometry/ModelsVertexData.h"

namespace vistrel::renderer::rl {

class DrawBatchVertexData : public ModelsVertexData {
public:
    DrawBatchVertexData(const rhi::GPUResourceAllocatorPtr& allocator, uint32_t vertexCapacity, uint32_t indexCapacity);
    // No buffers at all.
    explicit DrawBatchVertexData(const rhi::GPUResourceAllocatorPtr& allocator);
    ~DrawBatchVertexData() override;

    // Refuses a range past the buffer's end before writing (std::out_of_range).
    void uploadTransformIndices(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                                const uint32_t* data);

    std::shared_ptr<rhi::VBO> transformIndices;
};

// The common streams, then the per-vertex transform index (location 0) when TransformIndex is
// asked for and present; the index buffer when there is one.
rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlags(const DrawBatchVertexData& data,
                                                                   rhi::VertexAttribute flags);

} // namespace vistrel::renderer::rl
