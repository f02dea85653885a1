#pragma once

// A 3D texture; the base of the 2D array texture.

#include "rhi/TextureBase.h"

#include <memory>

namespace vistrel::renderer::rhi {

class Texture3D : public TextureBase {
public:
    Texture3D();
    explicit Texture3D(TextureType type);

    MemoryAmount getEstimatedGPUMemorySize() const override;
    // Row length times height times the third component.
    uint64_t getNeededMainMemorySize(TextureFormat format, unsigned alignment) const override;
    glm::uvec3 getMaxAllocationSize() const override;

    static unsigned GetMaxTextureSize();
};

} // namespace vistrel::renderer::rhi
