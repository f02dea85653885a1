#pragma once

// A ray-tracing acceleration structure as the rendering interface sees it. The device layer
// attaches its representation, which estimates the structure's device memory.

#include "foundation/MemorySize.h"
#include "rhi/AccelerationStructureRepresentation.h"
#include "rhi/GPUResource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vistrel::renderer::rhi {

class AccelerationStructure : public GPUResource {
public:
    enum class AccelerationStructureType : uint32_t { TOP_LEVEL = 0, BOTTOM_LEVEL = 1 };

    AccelerationStructure(AccelerationStructureType type, unsigned int value) noexcept;
    AccelerationStructure(AccelerationStructure&& other) noexcept;
    AccelerationStructure& operator=(AccelerationStructure&& other) noexcept;
    // Signals the deallocation, then releases the representation.
    ~AccelerationStructure() override;

    // The representation's estimate; 0 without one.
    MemoryAmount getEstimatedGPUMemorySize() const override;

    AccelerationStructureType getType() const noexcept { return m_type; }
    unsigned int getValue() const noexcept { return m_value; }
    const std::shared_ptr<AccelerationStructureRepresentation>& getRepresentation() const noexcept
    {
        return m_representation;
    }
    void setRepresentation(std::shared_ptr<AccelerationStructureRepresentation> representation) noexcept
    {
        m_representation = std::move(representation);
    }

    // "TOP_LEVEL", "BOTTOM_LEVEL"; empty for other values.
    static std::string ToString(AccelerationStructureType type);

private:
    unsigned int m_value = 0;
    AccelerationStructureType m_type = AccelerationStructureType::TOP_LEVEL;
    std::shared_ptr<AccelerationStructureRepresentation> m_representation;
};

} // namespace vistrel::renderer::rhi
