/*
 * Shades the frame's lights tile by tile with compute passes: depth and normals give per-tile
 * depth bounds, the bounds and the light records give per-tile light lists and visibility bits,
 * and those drive the shading into the light buffer. updateResolution has to come first, because
 * the tile size, tile grid and shading resolution it stores are read by the later steps. Tile data
 * is kept separately for each light type and remembers the grid it was made for, so filling and
 * shading skip a type whose data belongs to another grid. The frame step runs the steps in order;
 * they can also be called one by one.
 */
#include "rl/lighting/TiledLightShading.h"

#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"

#include <algorithm>

namespace vistrel::renderer::rl::lighting {
namespace {

// The loops over light types below go through this list, so a type missing from it gets no manager
// in ManagersOf, no tile data and no shading.
constexpr world::LightType LightTypes[] = {world::LightType::Point, world::LightType::Spot,
                                           world::LightType::Hemispherical};

struct FillTilesParams {
    glm::uvec2 tileGrid{1, 1};
    uint32_t lightCount = 0;
    uint32_t tileSize = 1;
};

// The members up to brightness take 20 bytes; the padding brings the record to 32, a multiple of
// 16 and within the 64-byte block it is attached as.
struct ShadingParams {
    glm::uvec2 tileGrid{1, 1};
    uint32_t lightCount = 0;
    float nearClip = 0.0f;
    float brightness = 1.0f;
    float padding[3] = {0.0f, 0.0f, 0.0f};
};

const rhi::BufferAccessDirectionFlags Read(rhi::BufferAccessDirectionFlagBits::READ);
const rhi::BufferAccessDirectionFlags Write(rhi::BufferAccessDirectionFlagBits::WRITE);

// The binding holds only a weak reference, so the caller must keep the texture alive; here the
// depth bounds and bitmask members do.
rhi::TextureImageBinding imageOf(const std::shared_ptr<rhi::TextureBase>& texture, rhi::ImageAccessType access,
                                 rhi::ImageUnitFormat format)
{
    rhi::TextureImageBinding binding;
    binding.texture = std::weak_ptr<rhi::TextureBase>(texture);
    binding.access = access;
    binding.format = format;
    binding.mipLevelCount = 1;
    return binding;
}

// Treats a missing manager and one whose records are not ready alike, as null. Preparing, filling
// and the frame's shading loop share this test, so a type skipped in one step is skipped in the
// others too.
const world::LightDataManager* managerWithLights(const TiledLightShading::LightDataManagers& lights,
                                                 world::LightType type)
{
    const world::LightDataManager* manager = lights[type];
    return manager && lightRecordsReady(*manager) ? manager : nullptr;
}

} // namespace

TiledLightShading::LightDataManagers TiledLightShading::ManagersOf(const world::LightManager& lights)
{
    LightDataManagers managers;
    for (const world::LightType type : LightTypes) {
        managers[type] = lights.getLightDataManager(type);
    }
    return managers;
}

// Rounds up, so a partly covered tile at the right or bottom edge still counts: 1920 x 1080 with
// tiles of 16 gives 1935 / 16 = 120 by 1095 / 16 = 68. A tile size of 0 is taken as 1, which
// avoids a division by zero, and an empty resolution still gives one tile.
glm::uvec2 TiledLightShading::TileGrid(glm::uvec2 resolution, uint32_t tileSize) noexcept
{
    tileSize = std::max(tileSize, 1u);
    return glm::max((resolution + glm::uvec2(tileSize - 1)) / tileSize, glm::uvec2(1));
}

// Decides from the type's total light count, not from what the tiles really hold, which is known
// only on the GPU. With the overflow pass on, 256 lights need one pass and 257 need two, even if
// no single tile sees more than 256.
int TiledLightShading::ShadingPassCount(uint32_t lightsToDraw, bool overflowPass) noexcept
{
    return overflowPass && lightsToDraw > MaxLightsPerTile ? 2 : 1;
}

// Allocates nothing; textures and buffers are made by the first frame steps. The camera record,
// registry and executor are kept as references and must outlive this object.
TiledLightShading::TiledLightShading(const rhi::GPUResourceAllocatorPtr& allocator,
                                     const world::CameraUbo::CameraBuffer& camera, const CVarRegistry& registry,
                                     rhi::RenderExecutor& executor)
    : rhi::GPUResourceAllocatorUser("TiledLightShading", allocator)
    , m_camera(camera)
    , m_registry(registry)
    , m_executor(executor)
{
}

TiledLightShading::~TiledLightShading() = default;

void TiledLightShading::tiledShading(const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                                     const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                     const LightDataManagers& lights, bool withoutShadows,
                                     world::TextureDataManager* textures)
{
    // Cleared before the early return, so a frame that cannot shade, or a type without lights,
    // reports 0 passes instead of the previous frame's count.
    m_passesRun = {};
    if (!depthNormals || !m_camera.buffer || !m_camera.camera) {
        return;
    }
    updateResolution();
    computeMaxDepthPerTile(depthNormals);
    prepareTiledDataStructures(lights);
    cullLightsAndFillTiles(lights);
    // Shading starts once the tiles of the types with lights are filled. The types are shaded one
    // after another into the same light buffer, which is bound for reading and writing.
    for (const world::LightType type : LightTypes) {
        if (const world::LightDataManager* manager = managerWithLights(lights, type)) {
            tiledShading(*manager, lightBuffer, gBuffer, depthNormals, withoutShadows, textures);
        }
    }
}

// A tile's list takes 4 * 256 = 1024 bytes, so the limit of 128 MiB allows 131072 tiles. For 3840
// x 2160 and a request of 1 the size climbs to 8: at 7 the grid is 549 x 309 = 169641 tiles, at 8
// it is 480 x 270 = 129600. The loop ends because growing tiles shrink the grid towards a single
// tile.
uint32_t TiledLightShading::TileSizeFor(glm::uvec2 resolution, int requested) noexcept
{
    // Clamped while still signed: a negative setting cast directly to unsigned would become a huge
    // tile size.
    uint32_t tileSize = static_cast<uint32_t>(std::max(requested, 1));
    const auto listBytes = [&resolution](uint32_t size) {
        const glm::uvec2 grid = TileGrid(resolution, size);
        // The 64-bit factor comes first so that the whole product is computed in 64 bits;
        // one-pixel tiles at 3840 x 2160 need about 8.5 billion bytes, more than 32 bits hold.
        return uint64_t(4) * MaxLightsPerTile * grid.x * grid.y;
    };
    while (listBytes(tileSize) > MaxTileListBytes) {
        ++tileSize;
    }
    return tileSize;
}

void TiledLightShading::updateResolution()
{
    const glm::vec2 shading = m_camera.camera->getShadingResolution(0);
    // The fraction is cut off, and each axis is kept at 1 or more.
    m_shadingResolution = glm::max(glm::uvec2(shading), glm::uvec2(1));
    const uint32_t tileSize = TileSizeFor(m_shadingResolution, m_registry.r_tiledShadingTileSize.value);
    // Warns only when the size was raised and differs from the one in use, so an unchanged view
    // does not log every frame. This needs the comparison to come before m_tileSize is updated.
    if (tileSize != uint32_t(std::max(m_registry.r_tiledShadingTileSize.value, 1)) && tileSize != m_tileSize) {
        LOGW << "r_tiledShadingTileSize " << m_registry.r_tiledShadingTileSize.value << " is too small for a view of "
             << m_shadingResolution.x << " x " << m_shadingResolution.y << ": tiles of " << tileSize
             << " pixels are used";
    }
    m_tileSize = tileSize;
    const glm::uvec2 grid = TileGrid(m_shadingResolution, m_tileSize);
    // The null test covers the first call: a view of one tile equals the initial 1 x 1 grid and
    // would otherwise never get its textures.
    if (grid != m_tileGrid || !m_depthBounds) {
        m_tileGrid = grid;
        const rhi::SamplerSpecification nearest = nearestClampSampler();
        const auto usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE)
                           | rhi::TextureUsageFlagBits::SAMPLED | rhi::TextureUsageFlagBits::TRANSFER_DEST;
        m_depthBounds =
            allocate2DTexture("MinMaxDepthPerTile", rhi::TextureFormat::RG_32F, grid, nearest,
                              rhi::InitialClearState::NONE, usage, rhi::MipMapLevels(1),
                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
        m_geometryBitmask =
            allocate2DTexture("GeometryBitmaskPerTile", rhi::TextureFormat::R_32UI, grid, nearest,
                              rhi::InitialClearState::NONE, usage, rhi::MipMapLevels(1),
                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    }
}

void TiledLightShading::computeMaxDepthPerTile(const std::shared_ptr<rhi::Texture2D>& depthNormals)
{
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    params.setConstant("TILE_SIZE", static_cast<int>(m_tileSize));
    call.setShader("Vistrel/Lighting/LightsTiledDepthBounds.glsl", params);
    call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals),
                        nearestClampSampler());
    call.uniformImageTexture("DepthBoundsPerTile",
                             imageOf(m_depthBounds, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32F), true);
    call.uniformImageTexture("GeometryBitmaskPerTile",
                             imageOf(m_geometryBitmask, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R32UI),
                             true);
    // Dispatches one work group per tile, so the shader has to be built with the same TILE_SIZE
    // that the grid was computed from.
    call.setupComputeDispatchGroups(glm::uvec3(m_tileGrid, 1));
    m_executor.executeDrawCall(call);
}

// Must follow updateResolution and precede filling, since it sizes the buffers for the current
// grid. The counts and lists depend on the grid alone, the visibility words also on the light
// count.
void TiledLightShading::prepareTiledDataStructures(const LightDataManagers& lights)
{
    const uint32_t tiles = m_tileGrid.x * m_tileGrid.y;
    const auto usage =
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
    const auto local = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;
    for (const world::LightType type : LightTypes) {
        const world::LightDataManager* manager = managerWithLights(lights, type);
        if (!manager) {
            continue;
        }
        TiledShadingData& data = m_tileData[type];
        if (data.tileGrid != m_tileGrid || !data.lightCounts) {
            data.tileGrid = m_tileGrid;
            data.lightCounts = allocateBufferPtr<rhi::SSBO>("LightCountPerTile", 4 * tiles, nullptr, usage, local);
            data.lightIndices = allocateBufferPtr<rhi::SSBO>(
                "VisibleLightIndicesPerTile", std::size_t(4) * MaxLightsPerTile * tiles, nullptr, usage, local);
            // Dropped together with its size, so that the test below allocates it anew for the new
            // grid.
            data.visibility.reset();
            data.visibilityBytes = 0;
        }
        // One bit per light, rounded up to whole words: 40 lights take 2 words, so 120 x 68 = 8160
        // tiles need 4 * 2 * 8160 = 65280 bytes.
        const std::size_t words = (manager->getLightCountToDraw() + 31) / 32;
        const std::size_t needed = 4 * words * tiles;
        // Reallocates only when the words no longer fit; a drop in the light count keeps the
        // larger buffer.
        if (!data.visibility || data.visibilityBytes < needed) {
            data.visibility = allocateBufferPtr<rhi::SSBO>("TileVisibilityPerLight", needed, nullptr, usage, local);
            data.visibilityBytes = needed;
        }
    }
}

void TiledLightShading::cullLightsAndFillTiles(const LightDataManagers& lights)
{
    for (const world::LightType type : LightTypes) {
        if (const world::LightDataManager* manager = managerWithLights(lights, type)) {
            fillTiles(*manager, m_tileData[type]);
        }
    }
}

// Reads the depth bounds of the current frame, so computeMaxDepthPerTile has to run before it.
// Returns false without dispatching when the buffers are missing or were made for another grid.
bool TiledLightShading::fillTiles(const world::LightDataManager& manager, TiledShadingData& data)
{
    if (!data.lightCounts || !data.visibility || data.tileGrid != m_tileGrid) {
        return false;
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/LightFillTiles.glsl", rhi::shader::UberParams());
    call.uniformBuffer("CameraDataUbo", m_camera.buffer);
    call.uniformSampler("DepthBoundsPerTile", std::static_pointer_cast<rhi::TextureBase>(m_depthBounds),
                        nearestClampSampler());
    call.storageBuffer("LightPosRadiusBuffer", manager.getLightPosRadiusBuffer(), Read, false, {});
    call.storageBuffer("LightCountPerTile", data.lightCounts, Write, true, {});
    call.storageBuffer("VisibleLightIndicesPerTile", data.lightIndices, Write, true, {});
    call.storageBuffer("TileVisibilityPerLight", data.visibility, Write, true, {});
    FillTilesParams block;
    block.tileGrid = m_tileGrid;
    block.lightCount = manager.getLightCountToDraw();
    block.tileSize = m_tileSize;
    call.attachResource("LightFillTilesParams", rhi::DataBlock<64>::fromValue(block));
    // Here a work item is a tile, not a pixel: the grid is flattened into one row and handled in
    // groups of 64 tiles.
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(m_tileGrid.x * m_tileGrid.y, 1, 1), glm::uvec3(64, 1, 1));
    m_executor.executeDrawCall(call);
    return true;
}

// Relies on tile data already filled for this type, with the manager's light count unchanged since
// then, as the number of visibility words per tile follows from that count.
void TiledLightShading::tiledShading(const world::LightDataManager& manager, const rhi::RenderTarget& lightBuffer,
                                     const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                     bool withoutShadows, world::TextureDataManager* textures, uint8_t ssShadowMode,
                                     const rhi::RenderTarget* depthTrace)
{
    const world::LightType type = manager.getLightType();
    const TiledShadingData& data = m_tileData[type];
    const uint32_t count = manager.getLightCountToDraw();
    // Refuses tile data of another grid and a visibility buffer too small for the present light
    // count, which would put the overflow pass's reads past its end.
    if (!lightRecordsReady(manager) || !data.lightCounts || data.tileGrid != m_tileGrid
        || data.visibilityBytes < 4 * std::size_t((count + 31) / 32) * m_tileGrid.x * m_tileGrid.y) {
        return;
    }
    const int passes = ShadingPassCount(count, m_registry.r_tiledOverflowpass.value);
    for (int pass = 0; pass < passes; ++pass) {
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        // The binding helpers add to both the call and the shader parameters, so they run before
        // setShader receives those parameters. Whether the light model has shadows decides what
        // the screen-space shadow binding gets.
        const bool shadows = bindLightModel(call, params, manager, m_registry, withoutShadows);
        bindScreenSpaceShadows(call, params, gBuffer, ssShadowMode, shadows, depthTrace,
                               std::static_pointer_cast<rhi::TextureBase>(depthNormals));
        bindAreaLightShading(call, params, manager, m_registry, textures);
        // Uses the lookup table last handed over through setLightSources, since this overload
        // takes none as an argument.
        bindIesLookup(call, params, manager, m_iesLookup);
        params.setConstant("TILE_SIZE", static_cast<int>(m_tileSize));
        if (pass == 1) {
            params.setEmptyMacro("OVERFLOW_PASS", true);
        }
        call.setShader("Vistrel/Lighting/LightsTiledShadingCompute.glsl", params);
        call.uniformBuffer("CameraDataUbo", m_camera.buffer);
        const rhi::SamplerSpecification nearest = nearestClampSampler();
        call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
        call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
        rhi::TextureImageBinding light;
        light.texture = rhi::WeakRenderTarget(lightBuffer);
        light.access = rhi::ImageAccessType::READ_WRITE;
        light.format = rhi::ImageUnitFormat::RGBA16F;
        light.mipLevelCount = 1;
        call.uniformImageTexture("LightBuffer", light, true);
        call.storageBuffer("LightCountPerTile", data.lightCounts, Read, false, {});
        // The first pass walks the index list, which ends at 256 lights; the second needs the
        // visibility bits, the only record of the lights beyond it.
        if (pass == 1) {
            call.storageBuffer("TileVisibilityPerLight", data.visibility, Read, false, {});
        } else {
            call.storageBuffer("VisibleLightIndicesPerTile", data.lightIndices, Read, false, {});
        }
        ShadingParams block;
        block.tileGrid = m_tileGrid;
        block.lightCount = count;
        block.nearClip = world::LightDataManagerBase::GetNearClipForLightType(type);
        block.brightness = m_registry.r_lightBrightness.value;
        call.attachResource("LightsTiledShadingParams", rhi::DataBlock<64>::fromValue(block));
        // Over the part of the light buffer the frame shades: a subsampled frame shades less.
        const glm::uvec2 size = glm::min(m_shadingResolution, lightBuffer.getTargetTextureResolution());
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(size, 1), glm::uvec3(8, 8, 1));
        m_executor.executeDrawCall(call);
        m_passesRun[type] = pass + 1;
    }
}

} // namespace vistrel::renderer::rl::lighting
