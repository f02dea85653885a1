#pragma once

// The kind of work of a draw call. The alternatives' indices are fixed: the executor
// dispatches on them.

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <variant>

namespace vistrel::renderer::rhi {

class BufferObject;

// The back end turns any other value into a triangle list; NONE stands for no primitive type.
enum class PrimitiveType : int32_t {
    NONE = -1,
    POINTS = 0,
    LINES = 1,
    LINE_STRIP = 2,
    TRIANGLES = 3,
    TRIANGLE_STRIP = 4
};

// 0: 16-bit indices; any other value: 32-bit indices.
enum class IndexBufferType : uint32_t { UINT16 = 0, UINT32 = 1 };

// The indirect-arguments buffer (a DrawIndirectBo for draws, a DispatchIndirectBo for
// dispatches) and the byte offset of the arguments.
struct IndirectBufferInfo {
    std::shared_ptr<BufferObject> buffer;
    int offset = 0;
};

struct InvalidDraw {};
// 4 vertices and 1 instance from the executor's own full-screen vertex buffer.
struct FullscreenDrawInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLE_STRIP;
};
struct DrawElementsInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndexBufferType indexType = IndexBufferType::UINT32;
    int count = 0;
    // Byte offset into the index buffer.
    int offset = 0;
};
struct DrawElementsIndirectInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndexBufferType indexType = IndexBufferType::UINT32;
    IndirectBufferInfo indirect;
};
struct DrawElementsInstancedInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndexBufferType indexType = IndexBufferType::UINT32;
    int count = 0;
    int offset = 0;
    int instanceCount = 0;
    int baseVertex = 0;
};
struct DrawElementsInstancedBaseVertexBaseInstanceInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndexBufferType indexType = IndexBufferType::UINT32;
    int count = 0;
    int offset = 0;
    int instanceCount = 0;
    int baseVertex = 0;
    int baseInstance = 0;
};
struct MultiDrawElementsIndirectInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndexBufferType indexType = IndexBufferType::UINT32;
    IndirectBufferInfo indirect;
    int drawCount = 0;
    int stride = 0;
};
struct DrawArraysInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    int first = 0;
    int count = 0;
};
struct DrawArraysInstancedBaseInstanceInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    int first = 0;
    int count = 0;
    int instanceCount = 0;
    uint32_t baseInstance = 0;
};
struct DrawArraysIndirectInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndirectBufferInfo indirect;
};
struct MultiDrawArraysIndirectInfo {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    IndirectBufferInfo indirect;
    int drawCount = 0;
    int stride = 0;
};
struct ComputeDispatchWorkgroupsInfo {
    glm::uvec3 groups{0};
};
// The compute variant is built with `groupSize`.
struct ComputeDispatchGroupSizeInfo {
    glm::uvec3 groups{0};
    glm::uvec3 groupSize{1};
};
// The work-group size comes from the shader.
struct ComputeDispatchWorkitemsInfo {
    glm::uvec3 workItems{0};
};
struct IndirectComputeDispatchInfo {
    IndirectBufferInfo indirect;
};
struct RaytracingDispatchInfo {
    int maxRecursionLevel = 1;
    glm::uvec3 size{0};
};
// The indirect offset is always 0.
struct RaytracingIndirectDispatchInfo {
    IndirectBufferInfo indirect;
    int maxRecursionLevel = 1;
};

using DrawVariant =
    std::variant<InvalidDraw, FullscreenDrawInfo, DrawElementsInfo, DrawElementsIndirectInfo, DrawElementsInstancedInfo,
                 DrawElementsInstancedBaseVertexBaseInstanceInfo, MultiDrawElementsIndirectInfo, DrawArraysInfo,
                 DrawArraysInstancedBaseInstanceInfo, DrawArraysIndirectInfo, MultiDrawArraysIndirectInfo,
                 ComputeDispatchWorkgroupsInfo, ComputeDispatchGroupSizeInfo, ComputeDispatchWorkitemsInfo,
                 IndirectComputeDispatchInfo, RaytracingDispatchInfo, RaytracingIndirectDispatchInfo>;

} // namespace vistrel::renderer::rhi
