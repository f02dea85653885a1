/*
 * Keeps one set of blue-noise tables on the GPU, shared by all sampler instances through static
 * members. An instance counter decides who manages it: the constructor that raises it from 0
 * widens the byte tables to 32-bit integers and uploads them, and the destructor that brings it
 * back to 0 drops them. Setup is static and only reads that shared state, so a sampler has to be
 * alive while draws are set up. Constructor and Setup each look at sys_gpu to choose between
 * storage buffers and linear textures, so the mode must be the same for both.
 */
#include "rl/sampling/BlueNoiseSampler.h"

#include "rhi/DrawCall.h"
#include "rhi/LinearTextureMemory.h"
#include "rhi/RendererErrorState.h"
#include "rhi/Texture2D.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vistrel::renderer::rl {

namespace bluenoise {
// Written by vistrel-blue-noise-tables (one byte per entry, plus the literal's terminating zero).
extern const unsigned char Sobol256spp256d[];
// The arrays are declared without a size, so the compiler cannot check the count read from them:
// each tile must hold at least 128 * 128 * 8 = 131072 bytes (TileEntries).
extern const unsigned char ScramblingTile32spp[];
extern const unsigned char ScramblingTile64spp[];
extern const unsigned char ScramblingTile256spp[];
extern const unsigned char RankingTile32spp[];
extern const unsigned char RankingTile64spp[];
extern const unsigned char RankingTile256spp[];
} // namespace bluenoise

std::atomic<int> BlueNoiseSampler::s_atomicInstanceCounter{0};
// Filled on the storage buffer path only; on the web path these stay null and the _web members are
// filled instead.
std::shared_ptr<rhi::SSBO> BlueNoiseSampler::s_sobol;
std::array<std::shared_ptr<rhi::SSBO>, 3> BlueNoiseSampler::s_scramble;
std::array<std::shared_ptr<rhi::SSBO>, 3> BlueNoiseSampler::s_ranking;
std::shared_ptr<rhi::LinearTextureMemory> BlueNoiseSampler::s_sobol_web;
std::array<std::shared_ptr<rhi::LinearTextureMemory>, 3> BlueNoiseSampler::s_scramble_web;
std::array<std::shared_ptr<rhi::LinearTextureMemory>, 3> BlueNoiseSampler::s_ranking_web;

namespace {

// The source type has to stay unsigned: a byte of 200 widens to 200, where a signed char would
// give -56.
std::vector<int32_t> widen(const unsigned char* bytes, size_t count)
{
    return std::vector<int32_t>(bytes, bytes + count);
}

// Checks the variant before it indexes a three-element array, since a cast can put any uint32_t
// into the enum.
size_t variantIndex(BlueNoiseSampler::SppVariant variant)
{
    const auto index = static_cast<size_t>(variant);
    if (index > 2) {
        throw std::out_of_range("Blue-noise sampler variant " + std::to_string(index) + " does not exist");
    }
    return index;
}

} // namespace

std::vector<int32_t> BlueNoiseSampler::SobolTable()
{
    return widen(bluenoise::Sobol256spp256d, SobolEntries);
}

std::vector<int32_t> BlueNoiseSampler::ScramblingTable(SppVariant variant)
{
    static const unsigned char* const tables[3] = {bluenoise::ScramblingTile32spp, bluenoise::ScramblingTile64spp,
                                                   bluenoise::ScramblingTile256spp};
    return widen(tables[variantIndex(variant)], TileEntries);
}

std::vector<int32_t> BlueNoiseSampler::RankingTable(SppVariant variant)
{
    static const unsigned char* const tables[3] = {bluenoise::RankingTile32spp, bluenoise::RankingTile64spp,
                                                   bluenoise::RankingTile256spp};
    return widen(tables[variantIndex(variant)], TileEntries);
}

// Returns the shared slot itself, not a copy: it is null before an upload, after the last sampler
// is gone, and for SPP_256 on the web path.
const std::shared_ptr<rhi::LinearTextureMemory>& BlueNoiseSampler::scramblingTexture(SppVariant variant)
{
    return s_scramble_web[variantIndex(variant)];
}

const std::shared_ptr<rhi::LinearTextureMemory>& BlueNoiseSampler::rankingTexture(SppVariant variant)
{
    return s_ranking_web[variantIndex(variant)];
}

BlueNoiseSampler::BlueNoiseSampler(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registry)
    : GPUResourceAllocatorUser("BlueNoiseSampler", allocator)
{
    // fetch_add returns the count before the increment, so only the first living sampler sees 0;
    // later ones keep the tables and the path it chose.
    if (s_atomicInstanceCounter.fetch_add(1) != 0) {
        return;
    }
    static const char* const scrambleNames[3] = {"ScrambleTileBuffer32spp", "ScrambleTileBuffer64spp",
                                                 "ScrambleTileBuffer256spp"};
    static const char* const rankingNames[3] = {"RankingTileBuffer32spp", "RankingTileBuffer64spp",
                                                "RankingTileBuffer256spp"};
    if (registry.sys_gpu.value == static_cast<int>(rhi::GpuMode::WEB)) {
        const auto upload = [this](const char* name, const std::vector<int32_t>& table) {
            const rhi::TextureUsageFlags usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE)
                                                 | rhi::TextureUsageFlagBits::SAMPLED
                                                 | rhi::TextureUsageFlagBits::TRANSFER_DEST;
            // The signed table can be read as R_32UI because its values lie in 0 to 255, where
            // both types have the same bits.
            return allocateLinearTextureMemory(name, rhi::TextureFormat::R_32UI, rhi::TextureFormat::R_32UI,
                                               table.size(), usage, table.data(), MemoryAmount(table.size() * 4));
        };
        s_sobol_web = upload("SobolSequenceBuffer", SobolTable());
        for (size_t i = 0; i < 2; ++i) {
            s_scramble_web[i] = upload(scrambleNames[i], ScramblingTable(SppVariant(i)));
            s_ranking_web[i] = upload(rankingNames[i], RankingTable(SppVariant(i)));
        }
        s_scramble_web[2].reset();
        s_ranking_web[2].reset();
        return;
    }
    const auto upload = [this](const char* name, const std::vector<int32_t>& table) {
        // Four bytes per entry: a tile takes 131072 * 4 = 524288 bytes, the Sobol table 65536 * 4
        // = 262144.
        return allocateBufferPtr<rhi::SSBO>(name, unsigned(table.size() * 4), table.data(),
                                            rhi::BufferUsageFlagBits::STORAGE,
                                            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    };
    s_sobol = upload("SobolSequenceBuffer", SobolTable());
    for (size_t i = 0; i < 3; ++i) {
        s_scramble[i] = upload(scrambleNames[i], ScramblingTable(SppVariant(i)));
        s_ranking[i] = upload(rankingNames[i], RankingTable(SppVariant(i)));
    }
}

BlueNoiseSampler::~BlueNoiseSampler()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last sampler. Both sets are
    // cleared, which spares the destructor a look at the registry.
    if (s_atomicInstanceCounter.fetch_sub(1) == 1) {
        s_sobol.reset();
        s_scramble = {};
        s_ranking = {};
        s_sobol_web.reset();
        s_scramble_web = {};
        s_ranking_web = {};
    }
}

template <typename DrawCall>
void BlueNoiseSampler::Setup(DrawCall& drawCall, const CVarRegistry& registry, SppVariant variant)
{
    if (registry.sys_gpu.value == static_cast<int>(rhi::GpuMode::WEB)) {
        const auto bind = [&drawCall](const char* name, const std::shared_ptr<rhi::LinearTextureMemory>& table) {
            std::shared_ptr<rhi::TextureBase> texture;
            if (table) {
                texture = table->getTexture();
            }
            drawCall.uniformSampler(name, texture, rhi::SamplerSpecification::NearestClampToEdge);
        };
        bind("Sobol_256spp_256d", s_sobol_web);
        // The range check runs before the clamp: SPP_256 (2) becomes 1, while an invalid 7 throws
        // instead of silently reading the 64 sample tiles.
        const size_t index = std::min<size_t>(variantIndex(variant), size_t(SppVariant::SPP_64));
        bind("ScramblingTile", s_scramble_web[index]);
        bind("RankingTile", s_ranking_web[index]);
        return;
    }
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    drawCall.storageBuffer("SobolBuffer", s_sobol, read, false, {});
    const size_t index = variantIndex(variant);
    drawCall.storageBuffer("ScramblingTileBuffer", s_scramble[index], read, false, {});
    drawCall.storageBuffer("RankingTileBuffer", s_ranking[index], read, false, {});
}

// The template's body is visible only in this file, so each draw call type passed to Setup needs
// an instantiation here, or linking fails.
template void BlueNoiseSampler::Setup<rhi::DrawCall>(rhi::DrawCall&, const CVarRegistry&, SppVariant);

} // namespace vistrel::renderer::rl
