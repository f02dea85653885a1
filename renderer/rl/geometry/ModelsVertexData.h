#pragma once

// The GPU buffers all scene models share: one buffer per vertex stream (positions, packed normals,
// packed tangents, UVs, back-side UVs or colours) and one index buffer. Each model occupies a
// contiguous range of vertices and of indices, its indices relative to its first vertex. The
// owner never grows it in place: it builds a larger one and uploads every model again.
//
// Uploads go through the render executor on the render thread. A range that does not fit the
// buffer's capacity is refused with std::out_of_range before anything is written; a write
// through an absent buffer does nothing.

#include "rl/geometry/VertexAttribute.h"

#include "foundation/math/PackedUnitVec3.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::rl {

class ModelsVertexData : public rhi::GPUResourceAllocatorUser {
public:
    static constexpr uint32_t PositionSize = 12;
    static constexpr uint32_t PackedSize = 4;
    static constexpr uint32_t UvSize = 8;
    static constexpr uint32_t IndexSize = 4;

    ModelsVertexData(const rhi::GPUResourceAllocatorPtr& allocator, uint32_t vertexCapacity, uint32_t indexCapacity);
    // No buffers at all.
    explicit ModelsVertexData(const rhi::GPUResourceAllocatorPtr& allocator);
    ~ModelsVertexData() override;

    void initIndexBuffer(uint32_t indexCapacity);

    void uploadVertexData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count, const glm::vec3* data);
    void uploadNormalData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                          const PackedUnitVec3* data);
    void uploadTangentData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                           const PackedUnitVec3* data);
    void uploadUvData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count, const glm::vec2* data);
    void uploadBacksideUvData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                              const glm::vec2* data);
    // Into the back-side UV buffer, the 8 bytes of each colour taken bit for bit.
    void uploadColorData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count, const glm::u16vec4* data);
    void uploadIndexData(rhi::RenderExecutor& executor, uint32_t firstIndex, uint32_t count, const uint32_t* data);

    // Uv becomes BacksideUv (for back faces), except beside Color, whose buffer is the back side's;
    // other sets stay as they are.
    static rhi::VertexAttribute GetBacksideVertexAttributes(rhi::VertexAttribute flags) noexcept;

    uint32_t getVertexCapacity() const noexcept { return m_vertexCapacity; }
    uint32_t getIndexCapacity() const noexcept { return m_indexCapacity; }

    std::shared_ptr<rhi::VBO> vertices;
    std::shared_ptr<rhi::VBO> normals;
    std::shared_ptr<rhi::VBO> tangents;
    std::shared_ptr<rhi::VBO> uvs;
    std::shared_ptr<rhi::VBO> backsideUvs;
    std::shared_ptr<rhi::IBO> indices;

protected:
    // Shares the five vertex streams of `shared`, without an index buffer.
    ModelsVertexData(const rhi::GPUResourceAllocatorPtr& allocator, const ModelsVertexData& shared);

private:
    uint32_t m_vertexCapacity = 0;
    uint32_t m_indexCapacity = 0;
};

namespace detail {
// Writes `size` bytes at `offset` when the buffer exists; refuses a range past its end.
void uploadBufferData(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::BufferObject>& buffer, uint64_t offset,
                      uint64_t size, const void* data);
// Appends one binding slot to the layout.
void appendVertexSlot(rhi::DrawCall::VertexInputInfo& info, const std::shared_ptr<rhi::VBO>& buffer, uint32_t location,
                      rhi::VertexFormat format, uint32_t stride, uint32_t offset, uint32_t divisor);
rhi::DrawCall::VertexInputInfo setupCommonVertexAttributes(const ModelsVertexData& data, rhi::VertexAttribute flags);
} // namespace detail

// The layout of a non-instanced draw.
rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlags(const ModelsVertexData& data,
                                                                   rhi::VertexAttribute flags);
// The layout of GPU-culled indirect draws: the instance buffer holds 8 bytes per drawn instance,
// the instance index and the front and back material indices.
rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlagsInstanced(
    const ModelsVertexData& data, const std::shared_ptr<rhi::VBO>& instanceBuffer, rhi::VertexAttribute flags);

} // namespace vistrel::renderer::rl
