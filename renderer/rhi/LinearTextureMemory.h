#pragma once

// A 2D texture used as a long one-dimensional array of texels, for data that shaders read by
// index. It holds at most maxDim x maxDim texels (maxDim the largest 2D texture size).

#include "foundation/MemorySize.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {

class RenderExecutor;
class Texture2D;

class LinearTextureMemory {
public:
    LinearTextureMemory(std::shared_ptr<Texture2D> texture, uint64_t texelCount) noexcept
        : m_texture(std::move(texture))
        , m_texelCount(texelCount)
    {
    }

    // (0, 0) for no texel; otherwise a width of min(maxDim, n) and the rows that hold n texels
    // (rounded up), both within 1..maxDim.
    static glm::uvec2 GetRequiredResolution(uint64_t texelCount);

    // Uploads `size` bytes in the texture's own format at once through the executor.
    void updateDataInternal(RenderExecutor& executor, const void* data, const MemoryAmount& size) const;
    template <typename T>
    void updateData(RenderExecutor& executor, const std::vector<T>& elements) const
    {
        updateDataInternal(executor, elements.data(), MemoryAmount(elements.size() * sizeof(T)));
    }

    const std::shared_ptr<Texture2D>& getTexture() const noexcept { return m_texture; }
    uint64_t getTexelCount() const noexcept { return m_texelCount; }

private:
    std::shared_ptr<Texture2D> m_texture;
    uint64_t m_texelCount;
};

} // namespace vistrel::renderer::rhi
