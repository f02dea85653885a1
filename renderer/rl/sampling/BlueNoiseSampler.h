#pragma once

// The screen-space blue-noise sampler's tables on the GPU: a Sobol sequence of 256 samples in 256
// dimensions, and per sample count (32, 64, 256) a scrambling and a ranking tile of 128 x 128
// pixels x 8 dimensions, as 32-bit integers. The first living sampler uploads them, the last one
// releases them; Setup binds them to a draw call. The tables are written at build time by our
// own generator (vistrel-blue-noise-tables). Render thread only, but for the instance counter.
//
// The reduced web renderer (sys_gpu 6) reads no storage buffers: there the tables are linear
// textures of 32-bit unsigned texels, and only the 32 and 64 sample tiles exist.

#include "cvars/CVarRegistry.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

namespace vistrel::renderer::rhi {
class LinearTextureMemory;
}

#include <glm/vec2.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl {

class BlueNoiseSampler : public rhi::GPUResourceAllocatorUser {
public:
    enum class SppVariant : uint32_t { SPP_32 = 0, SPP_64 = 1, SPP_256 = 2 };

    static constexpr size_t SobolEntries = 65536;
    static constexpr size_t TileEntries = 131072;

    BlueNoiseSampler(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registry);
    ~BlueNoiseSampler() override;
    BlueNoiseSampler(const BlueNoiseSampler&) = delete;
    BlueNoiseSampler& operator=(const BlueNoiseSampler&) = delete;

    // Binds "SobolBuffer", "ScramblingTileBuffer" and "RankingTileBuffer"; on the web path the
    // samplers "Sobol_256spp_256d", "ScramblingTile" and "RankingTile" (there SPP_256, which has
    // no tiles of its own, reads the 64 sample ones: ranks below 64 are ranks below 256 as well).
    // A variant above 2 throws std::out_of_range (after the Sobol table is bound).
    template <typename DrawCall>
    static void Setup(DrawCall& drawCall, const CVarRegistry& registry, SppVariant variant);
    // The tables for a view drawn at `upsample` times fewer pixels along each axis: the 64 sample
    // ones where more than two of its pixels share one drawn pixel.
    static SppVariant VariantForUpsample(glm::vec2 upsample) noexcept
    {
        return upsample.x * upsample.y > 2.0f ? SppVariant::SPP_64 : SppVariant::SPP_32;
    }

    // The tables as 32-bit integers (what the buffers hold).
    static std::vector<int32_t> SobolTable();
    static std::vector<int32_t> ScramblingTable(SppVariant variant);
    static std::vector<int32_t> RankingTable(SppVariant variant);

    static int instanceCount() noexcept { return s_atomicInstanceCounter.load(); }
    static const std::shared_ptr<rhi::SSBO>& sobolBuffer() noexcept { return s_sobol; }
    static const std::shared_ptr<rhi::LinearTextureMemory>& sobolTexture() noexcept { return s_sobol_web; }
    static const std::shared_ptr<rhi::LinearTextureMemory>& scramblingTexture(SppVariant variant);
    static const std::shared_ptr<rhi::LinearTextureMemory>& rankingTexture(SppVariant variant);

private:
    static std::atomic<int> s_atomicInstanceCounter;
    static std::shared_ptr<rhi::SSBO> s_sobol;
    static std::array<std::shared_ptr<rhi::SSBO>, 3> s_scramble;
    static std::array<std::shared_ptr<rhi::SSBO>, 3> s_ranking;
    static std::shared_ptr<rhi::LinearTextureMemory> s_sobol_web;
    static std::array<std::shared_ptr<rhi::LinearTextureMemory>, 3> s_scramble_web;
    static std::array<std::shared_ptr<rhi::LinearTextureMemory>, 3> s_ranking_web;
};

} // namespace vistrel::renderer::rl
