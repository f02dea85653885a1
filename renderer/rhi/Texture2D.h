#pragma once

// A 2D texture; type 2D with one sample, 2D multisample with more.

#include "rhi/TextureBase.h"

#include <memory>

namespace vistrel::renderer::rhi {

class Texture2D : public TextureBase {
public:
    explicit Texture2D(Multisample samples = Multisample::SAMPLES_1);

    MemoryAmount getEstimatedGPUMemorySize() const override;
    uint64_t getNeededMainMemorySize(TextureFormat format, unsigned alignment) const override;
    glm::uvec3 getMaxAllocationSize() const override;

    static unsigned GetMaxTextureSize();
    // Row length of the format times height times samples.
    static uint64_t GetMainMemorySize(unsigned width, unsigned height, TextureFormat format, bool decompressed,
                                      unsigned alignment, Multisample samples);
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

} // namespace vistrel::renderer::rhi
