#pragma once

#include "foundation/MemorySize.h"

namespace vistrel::renderer::rhi {

// The graphics interface's side of an acceleration structure; the Vulkan acceleration-structure
// resource implements it.
class AccelerationStructureRepresentation {
public:
    virtual ~AccelerationStructureRepresentation() = default;
    virtual MemoryAmount getEstimatedVulkanGPUMemorySize() const = 0;
};

} // namespace vistrel::renderer::rhi
