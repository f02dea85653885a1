#pragma once

// One indexed indirect draw as the device reads it from an indirect buffer (20 bytes, the
// layout of Vulkan's indexed indirect command).

#include <cstdint>

namespace vistrel::renderer::rhi {

struct DrawElementsIndirectCommand {
    std::uint32_t indexCount = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t vertexOffset = 0;
    std::uint32_t firstInstance = 0;

    bool operator==(const DrawElementsIndirectCommand& other) const noexcept = default;
};
static_assert(sizeof(DrawElementsIndirectCommand) == 20);

} // namespace vistrel::renderer::rhi
