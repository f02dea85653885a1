#pragma once

// A 2D array texture; one tracking layer per array layer.

#include "rhi/Texture3D.h"

#include <memory>

namespace vistrel::renderer::rhi {

class Texture2DArray : public Texture3D {
public:
    // Type 2D-Array with one sample, 2D-Array multisample with more.
    explicit Texture2DArray(Multisample samples = Multisample::SAMPLES_1);
    // One sample with the given type (used by the cube map array).
    explicit Texture2DArray(TextureType type);

    MemoryAmount getEstimatedGPUMemorySize() const override;
    glm::uvec3 getMaxAllocationSize() const override;

    unsigned getTextureLayerCount() const noexcept { return getDepthOrLayers(); }

    static unsigned GetMaxTextureSize();
    static unsigned GetMaxArrayLayerCount();
};

using Texture2DArrayPtr = std::shared_ptr<Texture2DArray>;

} // namespace vistrel::renderer::rhi
