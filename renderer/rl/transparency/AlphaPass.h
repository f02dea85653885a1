#pragma once

// The transparency pass of a view: everything that is not opaque (the TRANSPARENT_DRAW
// surfaces) composited over the lit and composed scene. Per pixel it first stores the depths of
// up to `layerCount` (at most 6) nearest transparent fragments in a tiled integer texture
// ("AlphaDepthLayerTiles", see AlphaLayerTiling.h) while the stencil of the G-buffer depth
// counts every transparent fragment in front of the opaque surface; then it either shades the
// stored layers one at a time from the farthest to the nearest (the layered path), or shades
// them all in one geometry pass into per-layer images and composites those in two full-screen
// passes (the high-performance path: low detail level, VR, or r_alphaForceHighPerformancePass).
// A pixel with more transparent fragments than stored layers shows the nearest `layerCount`.
//
// Water surfaces (WATER_DRAW, drawn unculled) are layers like the transparent ones: the cull pass
// stores and counts them, and the pass's water renderer shades them in each layer's turn (or into
// the per-layer images on the high-performance path); r_water off leaves them out.
//
// Reflections: with a GI pass the reflective layers (the nearest ones, as many as the detail
// level and quality make reflective) write their ray requests, which the GI pass traces, and
// sample what it traced while they are shaded: one request a layer per 2 x 2 pixels in the tiled
// image (layer l at the pixel (l & 1, l >> 1) of its block, for the four nearest layers), and the
// nearest layer one a pixel in the full-resolution image where the detail level and tracer take it
// (it is then not in the tiled one). The other layers, and every layer without a GI pass, reflect
// the sky cube map. Opaque clear-coat surfaces get their coat's reflection traced on their own
// before the layers are drawn over them.
//
// Slices: AlphaPass.cpp (frame order, common block, decisions), AlphaPassLayers.cpp (layer
// depths and stencil counts), AlphaPassShading.cpp (layered and high-performance shading),
// AlphaPassFog.cpp (fog overlays and the layer debug view).
// Render thread only; one pass per view.

#include "rl/base/RendererSubclass.h"
#include "rl/settings/RenderSettingsTypes.h"
#include "rl/transparency/AlphaPassParameters.h"
#include "rl/water/WaterRendererBase.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "rhi/shader/UberParams.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {

class DepthNormalCache;
class GBuffer;
class SceneRenderingManager;
class ShadowGeneratorDirectional;
class WaterRendererAlphaPass;

class AlphaPass : public RendererSubclass, public rhi::GPUResourceAllocatorUser {
public:
    using AlphaPassParameters = rl::AlphaPassParameters;

    // Where the fog overlay goes: behind the first transparent layer, or over everything.
    enum class FogOverlayType : uint32_t { BEHIND_FIRST_LAYER = 0, ON_TOP_OF_ALL = 1, WITHOUT_LAYERS = 2 };

    static constexpr unsigned MaxLayers = 6;
    static constexpr uint32_t CommonParametersSize = 304;

    // `shadowGenerator` may be null: no sun shadows. `animationClock` (seconds) moves the water's
    // waves; without one they stand still.
    AlphaPass(rhi::RenderExecutor& executor, SceneRenderingManager& sceneRenderingManager,
              const rhi::GPUResourceAllocatorPtr& allocator,
              const std::shared_ptr<rhi::RenderTargetManager>& fboManager, const CVarRegistry& registry,
              const ShadowGeneratorDirectional* shadowGenerator, const DepthNormalCache& depthNormalCache,
              unsigned maxLayers, WaterRendererBase::AnimationClock animationClock = {});
    ~AlphaPass() override;

    // The whole pass over `scene` (a storage-capable RGBA_16F target); answers the target that
    // holds the result (`scene` itself, or a copy of it when nothing is transparent).
    rhi::RenderTarget drawAlpha(GBuffer& gbuffer, const rhi::RenderTarget& scene, const world::Camera& camera,
                                const AlphaPassParameters& parameters);
    // Depth of the nearest transparent surface per pixel ("AlphaDepth"); `target` gives the
    // resolution type.
    rhi::RenderTarget alphaDepth(const rhi::RenderTarget& target, const AlphaPassParameters& parameters);

    void updateCommonAlphaPassParams(const glm::uvec2& resolution, const AlphaPassParameters& parameters);
    bool runHighPerformancePass(settings::QualityState quality) const;
    settings::ReflectionMode getAlphaReflectionMode(unsigned layer, const AlphaPassParameters& parameters) const;
    // The layers (loop indices) whose reflection mode is not the lowest.
    int countReflectiveLayers(const AlphaPassParameters& parameters) const;
    bool drawClearCoat() const;

    // Layer depths into the tiles, transparent-fragment counts into the stencil of `depthStencil`.
    void alphaCullAndStencilPrepass(rhi::RenderTarget& depthStencil, const AlphaPassParameters& parameters);

    rhi::RenderTarget renderAlphaFragments(const world::Camera& camera, const GBuffer& gbuffer,
                                           const rhi::RenderTarget& scene, const AlphaPassParameters& parameters);
    rhi::RenderTarget renderAlphaHighPerformancePass(const world::Camera& camera, const GBuffer& gbuffer,
                                                     const rhi::RenderTarget& scene,
                                                     const AlphaPassParameters& parameters);
    rhi::DrawCall prepareAlphaPassDrawCall(rhi::shader::UberParams params, const AlphaPassParameters& parameters,
                                           int reflectionLayer, std::optional<int> numSpecLayers) const;
    // The clear coat of opaque clear-coat surfaces as one more reflective layer: their reflection
    // requests (with `countInStencil`, counted in the stencil of the G-buffer depth), and the
    // traced reflection added over them into `target` (with `selectByCount`, `final`: the pixels
    // counted exactly once, else by the quality state; without it every clear-coat pixel).
    void clearCoatReflectionRequests(int numSpecLayers, const rhi::RenderTarget& specTiles,
                                     const rhi::RenderTarget& specFullRes, const GBuffer& gbuffer,
                                     const std::shared_ptr<rhi::UniformBuffer>& cameraUbo, bool countInStencil = true);
    void clearCoatComposite(int numSpecLayers, bool final, const AlphaPassParameters& parameters,
                            const rhi::RenderTarget& specularResult, const GBuffer& gbuffer,
                            const rhi::RenderTarget& target, bool selectByCount = true);
    // The coat's reflections of the frame: requested for every clear-coat pixel, traced by the GI
    // pass on their own (so that the transparent layers keep their counts and requests) and added
    // over the opaque scene before the layers are drawn over it. Nothing without a GI pass to
    // trace them or below the traced reflection modes.
    void renderClearCoat(const GBuffer& gbuffer, const rhi::RenderTarget& scene, const AlphaPassParameters& parameters);
    // The coat's last traced reflections (empty when none were traced); the GI pass's result
    // target, which its next trace of the frame (the transparent layers') reuses.
    const rhi::RenderTarget& getLastClearCoatReflections() const noexcept { return m_lastClearCoatReflections; }
    void copyDepthColorPrePass(unsigned layer, const rhi::RenderTarget& depthStencil,
                               const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                               const rhi::RenderTarget& background, const rhi::RenderTarget& current);

    // The sun's shadow map generator (null: no sun shadows); it may arrive after the pass.
    void setShadowGenerator(const ShadowGeneratorDirectional* generator) noexcept { m_shadowGenerator = generator; }
    // One fog overlay into `target`: BEHIND_FIRST_LAYER blends the fog between the nearest
    // transparent layer and the opaque surface into the pixels with a counted transparent
    // fragment; ON_TOP_OF_ALL writes every pixel of `target` as `background` under the fog in
    // front of the nearest layer (all the fog where no layer is); WITHOUT_LAYERS, for a frame
    // with nothing transparent, all the fog everywhere (no layer depths or stencil read).
    void overlayFog(const rhi::RenderTarget& target, const FogResult& fog, const world::CameraUbo::CameraBuffer& camera,
                    FogOverlayType type, uint64_t frameSampleIndex, const std::shared_ptr<rhi::Texture2D>& background,
                    const rhi::RenderTarget& depthStencil);
    // A full-screen view of the stored layer r_alphaLayerDebug into two target slots; nothing
    // when that layer is not stored.
    void debugDepthLayers(const rhi::RenderTarget& first, const rhi::RenderTarget& second);

    unsigned getLayerCount() const noexcept { return m_layerCount; }
    glm::uvec2 getTileGrid() const noexcept { return m_tileGrid; }
    const std::shared_ptr<rhi::Texture2D>& getLayerTilesTexture() const noexcept { return m_layerTilesTexture; }
    const std::shared_ptr<rhi::UniformBuffer>& getCommonParametersBuffer() const noexcept
    {
        return m_commonParametersBuffer;
    }
    // The 304-byte block as it was last uploaded.
    const std::array<uint8_t, CommonParametersSize>& getCommonParameters() const noexcept { return m_commonBlock; }

    // The layers whose reflections are asked for in the tiled requests: the four nearest at most.
    static constexpr int MaxTiledReflectionLayers = 4;
    // The nearest layer's reflections traced by the GI pass in the last layered frame (rgb the
    // reflected light, a the ray's length, -1 where it left the scene): its own requests' where it
    // made them one a pixel, else the tiled ones' (which hold the nearest layer at the first pixel
    // of each 2 x 2 block); invalid when none were.
    const rhi::RenderTarget& getLastReflections() const noexcept
    {
        return m_lastReflections.isValid() ? m_lastReflections : m_lastTiledReflections;
    }
    // The tiled requests' reflections of the last layered frame (invalid when none were traced).
    const rhi::RenderTarget& getLastTiledReflections() const noexcept { return m_lastTiledReflections; }

    // r_water is on and the scene has water surfaces.
    bool drawsWater() const;
    WaterRendererAlphaPass& getWaterPass() noexcept { return *m_waterPass; }

private:
    bool hasTransparentCommands() const;
    void bindLighting(rhi::DrawCall& call, const AlphaPassParameters& parameters) const;
    // A pooled storage target relative to the render resolution; `ratio` (1, 1) or the tile grid.
    rhi::RenderTarget requestTarget(const char* name, rhi::TextureFormat format, bool mutableFormat,
                                    glm::vec2 ratio = glm::vec2(1.0f)) const;
    void setLayerShadingState(rhi::DrawCall& call) const;
    // The depth-normal cache's packed depths and normals of this frame (null before the first fill).
    std::shared_ptr<rhi::Texture2D> depthNormals() const;
    // The reflection requests of the `numSpecLayers` nearest layers' glass and water: tiled into
    // `specTiles` (not the nearest layer where `specFullRes` is valid, which takes its own one a
    // pixel).
    void layerReflectionRequests(const GBuffer& gbuffer, const AlphaPassParameters& parameters, int numSpecLayers,
                                 const rhi::RenderTarget& specTiles, const rhi::RenderTarget& specFullRes);

    const ShadowGeneratorDirectional* m_shadowGenerator;
    const CVarRegistry& m_registry;
    const unsigned m_layerCount;
    glm::uvec2 m_tileGrid{1, 1};
    SceneRenderingManager& m_sceneRenderingManager;
    const DepthNormalCache& m_depthNormalCache;
    std::shared_ptr<rhi::Texture2D> m_layerTilesTexture;
    std::unique_ptr<WaterRendererAlphaPass> m_waterPass;
    std::shared_ptr<rhi::UniformBuffer> m_commonParametersBuffer;
    std::array<uint8_t, CommonParametersSize> m_commonBlock{};
    rhi::RenderTarget m_lastReflections;
    rhi::RenderTarget m_lastTiledReflections;
    rhi::RenderTarget m_lastClearCoatReflections;
};

} // namespace vistrel::renderer::rl
