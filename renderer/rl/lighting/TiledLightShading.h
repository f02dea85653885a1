#pragma once

// Tiled shading of artificial lights: the screen is cut into square tiles of
// r_tiledShadingTileSize pixels; per frame a compute pass finds each tile's depth range, a second
// bins each light type's lights into the tiles whose piece of the view frustum their sphere
// reaches (a list of at most 256 light indices per tile, a count, and one visibility bit per
// light and tile), and a third shades every pixel from its tile's list, with the light model of
// the deferred path, adding into the light buffer. Tiles with more than 256 lights get a second
// shading pass (r_tiledOverflowpass) for the lights beyond the list.
//
// Grid-sized resources are remade when the grid changes; a light type's tile data when the grid
// changed since they were made; its visibility words grow with the light count and never shrink.
// A type without lights keeps its tile data untouched. Render thread only.

#include "control/camera/CameraUbo.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderTarget.h"
#include "world/lights/LightTypes.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
class SSBO;
class Texture2D;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
class LightDataManager;
class LightManager;
class TextureDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class GBuffer;
class RenderingMode;

namespace bvh {
class AccelerationStructureUpdaterBase;
}

namespace lighting {

// One light type's tile data, made for `tileGrid`.
struct TiledShadingData {
    glm::uvec2 tileGrid{1, 1};
    // Per tile the number of visible lights ("LightCountPerTile").
    std::shared_ptr<rhi::SSBO> lightCounts;
    // Per tile 256 light indices, the first of the visible lights in their order.
    std::shared_ptr<rhi::SSBO> lightIndices;
    // Per tile ceil(lights / 32) words, bit i of the tile's words set when light i is visible.
    std::shared_ptr<rhi::SSBO> visibility;
    std::size_t visibilityBytes = 0;
};

class TiledLightShading : public rhi::GPUResourceAllocatorUser {
public:
    static constexpr uint32_t MaxLightsPerTile = 256;
    // The light data manager of each light type; null for a type without one.
    using LightDataManagers = world::LightTypeArray<const world::LightDataManager*>;
    static LightDataManagers ManagersOf(const world::LightManager& lights);

    // ceil(resolution / tileSize) per axis.
    static glm::uvec2 TileGrid(glm::uvec2 resolution, uint32_t tileSize) noexcept;
    // The per-tile light lists of one light type stay within this (what a device binds as one
    // storage buffer at the least).
    static constexpr uint64_t MaxTileListBytes = uint64_t(128) << 20;
    // The requested tile size (at least 1), raised as far as the view's tile lists need to fit
    // MaxTileListBytes: tiny tiles on a large view would ask for gigabytes.
    static uint32_t TileSizeFor(glm::uvec2 resolution, int requested) noexcept;
    // 2 when the overflow pass is on and some tile may hold more lights than its list.
    static int ShadingPassCount(uint32_t lightsToDraw, bool overflowPass) noexcept;

    TiledLightShading(const rhi::GPUResourceAllocatorPtr& allocator, const world::CameraUbo::CameraBuffer& camera,
                      const CVarRegistry& registry, rhi::RenderExecutor& executor);
    ~TiledLightShading() override;

    // The frame step: bins every light type's lights and adds their light into `lightBuffer`
    // (a storage-capable RGBA_16F target of the shading resolution). `depthNormals` is the
    // frame's depth-and-normals texture; `textures` serves the area lights' tables.
    void tiledShading(const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                      const std::shared_ptr<rhi::Texture2D>& depthNormals, const LightDataManagers& lights,
                      bool withoutShadows = false, world::TextureDataManager* textures = nullptr);

    // The steps of a frame, in their order.
    void updateResolution();
    void computeMaxDepthPerTile(const std::shared_ptr<rhi::Texture2D>& depthNormals);
    void prepareTiledDataStructures(const LightDataManagers& lights);
    void cullLightsAndFillTiles(const LightDataManagers& lights);
    // One light type's shading passes from its tile data; nothing without lights or records.
    // Shadowed lights are also traced in screen space in `ssShadowMode` (see
    // bindScreenSpaceShadows), through `depthTrace` when it is given and differs from `depthNormals`.
    void tiledShading(const world::LightDataManager& manager, const rhi::RenderTarget& lightBuffer,
                      const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals, bool withoutShadows,
                      world::TextureDataManager* textures = nullptr, uint8_t ssShadowMode = 0,
                      const rhi::RenderTarget* depthTrace = nullptr);

    uint32_t getTileSize() const noexcept { return m_tileSize; }
    glm::uvec2 getTileGrid() const noexcept { return m_tileGrid; }
    const TiledShadingData& getTileData(world::LightType type) const noexcept { return m_tileData[type]; }
    // Per tile (farthest, nearest) reversed depth of its geometry; (0, 0) for a tile without.
    const std::shared_ptr<rhi::Texture2D>& getDepthBoundsPerTile() const noexcept { return m_depthBounds; }
    // How many shading passes the type's last tiledShading ran.
    int getShadingPassesRun(world::LightType type) const noexcept { return m_passesRun[type]; }

    // ---- Ray-traced shadows ---------------------------------------------------------------
    // How the ray-traced pass shades (r_rtxArtificialLightsMode): 0 adds shaded, shadowed light
    // into the light buffer; 1 writes the analytic unshadowed, stochastically shadowed and
    // stochastically unshadowed images that the stochastic tail combines.
    enum class RtMode : int { SeparateShadowAndShading = 0, StochasticShadows = 1 };
    // The light sources of the next frame steps: each type's light data manager, the
    // scene's textures (the area lights' tables; may be null) and the light manager's IES
    // lookup table (may be null).
    void setLightSources(const LightDataManagers& lights, world::TextureDataManager* textures,
                         std::shared_ptr<rhi::TextureBase> iesLookup = {})
    {
        m_lightSources = lights;
        m_textures = textures;
        m_iesLookup = std::move(iesLookup);
    }
    // The frame step with every input of a frame. The lights' shadows are ray traced through
    // `accelerationStructures` once it holds a valid structure of the artificial lights
    // (index 1); otherwise, or without one, the analytic pass shades them.
    void tiledShading(const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                      const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
                      const std::shared_ptr<rhi::Texture2D>& exposure, const RenderingMode& mode, bool noShadows,
                      const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& accelerationStructures,
                      const world::Camera& camera);
    // One light type's ray-generation passes from its tile data (two with the overflow pass);
    // nothing without lights. In mode 0 the three images may be empty.
    void tiledShadingRT(RtMode rtMode, world::LightType type, const rhi::RenderTarget& lightBuffer,
                        const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                        bvh::AccelerationStructureUpdaterBase& accelerationStructures, const RenderingMode& mode,
                        const rhi::RenderTarget& analyticUnshadowed, const rhi::RenderTarget& stochasticShadowed,
                        const rhi::RenderTarget& stochasticUnshadowed);
    // Rays per light and pixel: the square root of r_rtxArtificialLightsMaxRays (at least 1),
    // times r_rtxSunRayMultCapture in captures (quality state 2), unchanged in an interrupted
    // frame (accumulation state 1), else times r_rtxSunRayMultRestmode.
    static float RaysPerLight(const CVarRegistry& registry, const RenderingMode& mode);
    static float RaysPerLight(int maxRays, int captureMultiplier, int restMultiplier, bool capturing,
                              bool interrupted) noexcept;
    // How many ray-generation passes the type's last tiledShadingRT ran.
    int getRayTracedPassesRun(world::LightType type) const noexcept { return m_rtPassesRun[type]; }
    // The three images the last frame in mode 1 wrote (empty in other frames).
    const std::array<rhi::RenderTarget, 3>& getRayTracedImages() const noexcept { return m_rayTracedImages; }

private:
    // Binds what the ray-generation pass reads of one light type and its tiles.
    void bindRayTracedLightPass(rhi::DrawCall& call, rhi::shader::UberParams& params,
                                const world::LightDataManager& manager, const GBuffer& gBuffer,
                                const std::shared_ptr<rhi::Texture2D>& depthNormals, int pass);
    LightDataManagers m_lightSources{};
    world::TextureDataManager* m_textures = nullptr;
    std::shared_ptr<rhi::TextureBase> m_iesLookup;
    world::LightTypeArray<int> m_rtPassesRun{};
    std::array<rhi::RenderTarget, 3> m_rayTracedImages;

    bool fillTiles(const world::LightDataManager& manager, TiledShadingData& data);

    const world::CameraUbo::CameraBuffer& m_camera;
    const CVarRegistry& m_registry;
    rhi::RenderExecutor& m_executor;
    uint32_t m_tileSize = 1;
    glm::uvec2 m_tileGrid{1, 1};
    glm::uvec2 m_shadingResolution{1, 1};
    std::shared_ptr<rhi::Texture2D> m_depthBounds;
    std::shared_ptr<rhi::Texture2D> m_geometryBitmask;
    world::LightTypeArray<TiledShadingData> m_tileData;
    world::LightTypeArray<int> m_passesRun{};

    // Stochastic images of the ray-traced lights. The ray-generation pass writes three screen
    // images: the lights shaded analytically without shadows, and stochastically sampled with
    // and without ray-traced shadows. The frame's tail accumulates the analytic and the shadowed
    // image over time (two histories kept from frame to frame), then either filters them with
    // an edge-aware filter whose radius follows their estimated noise, or combines them as they
    // are, and adds the shadowed light into the light buffer: analytic light times the ratio of
    // shadowed to unshadowed light, the ray-traced visibility.
public:
    struct StochasticImages {
        rhi::RenderTarget analyticUnshadowed, stochasticShadowed, stochasticUnshadowed;
    };

    // The frame's three images, cleared, from the G-buffer's pool at the G-buffer's size; the
    // two histories made and cleared when missing or of another size.
    StochasticImages prepareStochasticImages(const GBuffer& gBuffer);
    // On the first frame of a new accumulation (the state is not "interrupted" and the frame's
    // sample index is 0) both histories, when held, are cleared.
    void clearHistoriesOnRestart(const RenderingMode& mode);
    // For frames without stochastic images.
    void releaseHistories();
    // Temporal accumulation (r_rtxArtificialLightsTempAccumulation, else the histories go), then
    // noise estimate, box filter and the two filter passes (r_rtxArtificialLightsFilter), or the
    // plain combination; the last pass adds into `lightBuffer`. `images` refers to the
    // accumulated images afterwards. `exposure` is the view's exposure texture. The histories
    // are cleared first when the camera's shading resolution is not theirs (the subsample
    // factor changed): they hold the screen in another part of their textures, so accumulation
    // starts again as after a change of size.
    void resolveStochasticImages(StochasticImages& images, const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                                 const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                 const std::shared_ptr<rhi::Texture2D>& exposure, const world::Camera& camera);
    // The two passes of the edge-aware filter over the shadowed and the unshadowed image, the
    // second adding the analytic light times the filtered visibility into `lightBuffer`.
    // `stochasticUnshadowed` is not read: the analytic image serves as the unshadowed input.
    void filterAndCombineShadow(const GBuffer& gBuffer, glm::vec2 shadingResolution,
                                const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                const rhi::RenderTarget& analyticUnshadowed,
                                const rhi::RenderTarget& stochasticShadowed,
                                const rhi::RenderTarget& stochasticUnshadowed, const rhi::RenderTarget& noiseEstimate,
                                const world::Camera& camera, const rhi::RenderTarget& lightBuffer);

    const rhi::RenderTarget& getAnalyticUnshadowedHistory() const noexcept { return m_analyticUnshadowedHistory; }
    const rhi::RenderTarget& getStochasticShadowedHistory() const noexcept { return m_stochasticShadowedHistory; }

private:
    // Keeps the pool alive while the histories refer to its slots (declared first, so that the
    // histories go before it).
    std::shared_ptr<rhi::RenderTargetManager> m_historyPool;
    rhi::RenderTarget m_analyticUnshadowedHistory;
    rhi::RenderTarget m_stochasticShadowedHistory;
    // The shading resolution the histories were accumulated at; 0 while none were.
    glm::uvec2 m_historyShading{0u};
};

} // namespace lighting
} // namespace vistrel::renderer::rl
