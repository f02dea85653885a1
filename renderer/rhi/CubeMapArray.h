#pragma once

// An array of cube maps: six physical layers per cube, one tracking layer per cube.

#include "rhi/Texture2DArray.h"

namespace vistrel::renderer::rhi {

class CubeMapArray : public Texture2DArray {
public:
    CubeMapArray();

    MemoryAmount getEstimatedGPUMemorySize() const override;

    unsigned getNumCubemaps() const noexcept { return getDepthOrLayers() / 6; }

    static unsigned GetMaxTextureSize();
};

} // namespace vistrel::renderer::rhi
