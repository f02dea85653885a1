#pragma once

// The sun's shadow maps: four cascaded maps that cover slices of the view frustum (the four
// layers of "SunShadowsCascadedArray") and one global map that covers a large box of the scene
// around the viewer, plus the sunlight pass that reads them. Render thread only; no locks.
//
// Per frame, in this order: `setSun` (the sun of the frame; a new direction redraws every map),
// `setShadowmapResolution`, `updateGlobalShadowMap` (once; it also counts the frame), then per
// view `drawSunShadowMap` and `drawSunlight`. Cascades are redrawn on a staggered schedule (the
// nearest every other frame, the farthest every eighth) unless a redraw is forced; their depth
// slices blend a logarithmic and a uniform split, and each cascade's map is fitted around the
// bounding sphere of its slice, snapped to whole texels so that shadow edges hold still while the
// camera moves. Capture quality enlarges the maps by r_cascadeSafeZone and fits every cascade
// each frame; with r_cascadeTightFitForCapturing it also measures on the GPU what the camera
// really sees (the visible depth range and light-space rectangle, read back) and fits the
// cascades to that alone. Where the maps are kept (the desktop form), a cascade that is due but
// would be fitted exactly as the map its layer holds (same sun, casters, view and settings)
// keeps that map while nothing disturbs the view: a still view draws no cascade until something
// it shows changes, and a capture's start, which makes every cascade due, draws each once. That
// fit ignores the view's sub-pixel jitter, so the accumulating frames of a still view fit alike.
//
// Slices: SunShadowsBase.cpp (maps, global box, cascade fit), SunShadowsBaseTightFit.cpp (the
// depth reduction and the tight fit), SunShadowsBaseSunlight.cpp (the sunlight pass).

#include "rl/frame/RenderingMode.h"
#include "rl/settings/RenderSettingsTypes.h"
#include "rl/shadows/ShadowBias.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadowsCascade.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"

#include "control/camera/CameraUbo.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/Color.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class BlueNoiseSampler;
class GBuffer;
class ISceneRenderingManager;

class SunShadowsBase : public rhi::GPUResourceAllocatorUser {
public:
    static constexpr std::size_t CascadeCount = 4;
    // Redraw frames (bit n: frame index mod 8 is n) of the cascades, nearest first.
    static constexpr std::array<uint8_t, CascadeCount> CascadeUpdateMasks = {170, 68, 17, 128};

    // What a cascade's map covers: texels actually drawn, the fitted light-space rectangle, the
    // light direction it was fitted for and the light-space size the full resolution covers.
    struct CascadeRecord {
        glm::uvec2 usedSize{0};
        glm::vec2 extent{0.0f};
        glm::vec3 lightDirection{0.0f};
        glm::vec2 mapSize{0.0f};
    };

    SunShadowsBase(rhi::RenderExecutor& executor, ISceneRenderingManager& scene, const CVarRegistry& registry,
                   const rhi::GPUResourceAllocatorPtr& allocator);
    ~SunShadowsBase() override;

    ShadowGeneratorDirectional& getGlobalShadowMap() noexcept { return m_globalShadowMap; }
    const ShadowGeneratorDirectional& getGlobalShadowMapConst() const noexcept { return m_globalShadowMap; }
    // Draws one cascade's casters into its layer, over `viewportSize` texels from the corner.
    virtual void renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                        const ShadowBias& bias) = 0;

    // Releases the maps and the cascades' registrations.
    void uninitialize();
    void redrawAllShadowMaps() noexcept;
    // The shadow casters changed (models, their transforms or materials): no cascade keeps its
    // map; each is redrawn when it is next due.
    void castersChanged() noexcept;
    // The sun of this frame: `sunVector` points from the scene to the sun. A direction other than
    // the last one redraws every map.
    void setSun(const glm::vec3& sunVector, const Color& sunColor);

    void setShadowmapResolution(settings::QualityState quality);
    bool useTightFit(settings::QualityState quality) const;
    // Moves the global map's box with the viewer (or onto the scene's box with `useSceneBox`) and
    // redraws the map when it moved, the geometry changed, a redraw is due or a new accumulation
    // starts; answers whether it was redrawn. Counts the frame for the cascades' schedule.
    bool updateGlobalShadowMap(const glm::vec3& cameraPosition, const Aabb& sceneBox, bool sceneGeometryChanged,
                               RenderingMode::FrameAccumulationState accumulation, bool useSceneBox, bool forceRedraw);
    // Fits and draws the cascades due this frame for one view. Nothing is drawn while the scene
    // box of the last global update is empty (a scene without models). The tight fit measures
    // the view's G-buffer depth.
    void drawSunShadowMap(const GBuffer& gBuffer, const world::Camera& camera, bool forceRedraw,
                          settings::QualityState quality, RenderingMode::FrameAccumulationState accumulation);
    // Makes the pipelines of a capture's tight fit (the depth reduction over the view's G-buffer)
    // ahead of the capture, when captures fit tightly; draws and measures nothing.
    void prepareCapturePipelines(const GBuffer& gBuffer, const world::Camera& camera);
    // Whether the frame raised no interruption (RenderingMode::getFrameInterruption) and does not
    // restart the accumulation, set before its drawSunShadowMap: such a frame finds the maps as the
    // frame before left them, though it accumulates nothing yet (the first frame after a restart).
    void setFrameUndisturbed(bool undisturbed) noexcept { m_frameUndisturbed = undisturbed; }

    // From the camera's view space to cascade i's texture coordinates (the used part of its layer).
    glm::mat4 getCascadeTextureMatrix(const world::Camera& camera, std::size_t cascade) const;
    glm::vec2 getCascadeShadowMapUtilization(std::size_t cascade) const;
    // Width, height and depth of cascade i's orthographic box.
    glm::vec3 getCascadeMapDiameter(std::size_t cascade) const;

    // The sun's shadowed direct light over the G-buffer, written into the light buffer where the
    // G-buffer's geometry stencil bit is set. `depthTrace` may be empty. Without maps (no
    // resolution set yet) nothing is drawn. With a cloud shadow map the clouds above each point
    // take the place of the sun occlusion texel. With a circumsolar sky its light around the sun
    // is added as far as the casters leave the cone around the sun open, a share found first for
    // blocks of 4 x 4 pixels in a pass of its own (except in the web form); with its land albedo
    // the land's sunlit bounce too (landSunlight), by the share of the ground before a surface
    // (the global box's floor, or the first surface the frame's depth shows on the way: a room's
    // floor) that the cascades see sunlit. While the view moves (the last drawSunShadowMap's
    // accumulation interrupted) that share follows fewer rays a pixel, turned by an angle of each
    // pixel's own (SunLight.glsl's LAND_MOVING_VIEW): the surfaces pass under the turns as the view
    // moves, and the temporal filter takes them together. Answers whether it drew.
    bool drawSunlight(const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                      const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
                      const world::CameraUbo::CameraBuffer& camera, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                      bool subsurface, bool filtered, const shadow::CloudShadows& clouds = shadow::CloudShadows(),
                      const shadow::CircumsolarSky& circumsolar = shadow::CircumsolarSky());

    // The direction to the sun, normalised (straight up before the first sun).
    glm::vec3 sunUnitVector() const;
    // The radiance of level land of `albedo` from this sun alone, in the light buffer's units: what
    // the sky box's land below the horizon shows of the sun, and what drawSunlight brings back of
    // it by the share of the ground it sees sunlit (black below the horizon).
    glm::vec3 landSunlight(const glm::vec3& albedo) const;

    // ---- Values of the current state, for readers and tests ---------------------------------
    uint32_t getResolution() const noexcept { return m_resolution; }
    const Aabb& getGlobalBox() const noexcept { return m_globalBox; }
    float getGlobalBoxEdge() const noexcept { return m_globalBoxEdge; }
    const SunShadowsCascade& getCascade(std::size_t i) const { return m_cascades.at(i); }
    const CascadeRecord& getCascadeRecord(std::size_t i) const { return m_records.at(i); }
    std::shared_ptr<rhi::Texture2DArray> getCascadedShadowMap() const noexcept { return m_cascadeArray; }
    std::size_t getFrameIndex() const noexcept { return m_frameIndex; }
    void setFrameIndex(std::size_t frameIndex) noexcept { m_frameIndex = frameIndex; }
    // Cascades drawn by the last drawSunShadowMap (bit i: cascade i).
    uint32_t getLastDrawnCascades() const noexcept { return m_lastDrawn; }
    // Cascades due in the last drawSunShadowMap that kept the map their layer held (bit i:
    // cascade i).
    uint32_t getLastKeptCascades() const noexcept { return m_lastKept; }
    // The last depth reduction: the visible view depth range and the visible rectangle in the
    // sun's view space (min x, max x, min y, max y), widened to whole units.
    glm::vec2 getReducedDepthRange() const noexcept { return m_reducedDepth; }
    glm::vec4 getReducedRectangle() const noexcept { return m_reducedRectangle; }

    // ---- The calculations, free of the device --------------------------------------------------
    static uint32_t ResolutionFor(const CVarRegistry& registry, settings::QualityState quality);
    // s0 = near, s4 = far and the three splits between, λ = 1 logarithmic, λ = 0 uniform.
    static std::array<float, CascadeCount + 1> CascadeSplits(float nearPlane, float farPlane, float lambda);
    // The edge of the global box for a viewer at height `viewerY` over a scene whose floor is at
    // `floorY`: whole multiples of r_globalShadowMapMaxSize as the viewer rises.
    static float GlobalBoxEdgeFor(const CVarRegistry& registry, float viewerY, float floorY);
    // The tight fit's depth range (near, far) from the reduced one: 0.1 added on both sides, and
    // against the previous frame's (when it has one) a nearer far end and a farther near end
    // move a fifth of the way only. The result is the next frame's previous range.
    static glm::vec2 smoothTightDepthRange(glm::vec2 reduced, glm::vec2 previous);

protected:
    // Draws the scene's casters culled against the cascade's camera into its layer, over
    // `viewportSize` texels from the corner (nothing while the cascade has no layer), moved as a
    // rasteriser's depth bias would move them: `bias.units` steps of the float depth's precision
    // plus `bias.factor` times the depth's slope (negative values push them away from the sun).
    void drawCascadeCasters(SunShadowsCascade& cascade, const glm::uvec2& viewportSize, const ShadowBias& bias);

    rhi::RenderExecutor& m_executor;
    ISceneRenderingManager& m_scene;
    const CVarRegistry& m_registry;
    // Whether a cascade whose fit and casters are unchanged keeps its map, fitted to the view
    // without its jitter (see above).
    bool m_keepsUnchangedCascades = false;

private:
    bool m_frameUndisturbed = false;
    // Whether the last drawSunShadowMap's frame moves the view (its accumulation interrupted).
    bool m_viewMoving = false;
    // What a cascade's layer holds: the light's view-projection and the texels it was drawn
    // with, and the bias of the draw.
    struct LayerContent {
        bool valid = false;
        glm::mat4 viewProjection{1.0f};
        glm::uvec2 usedSize{0};
        ShadowBias bias;
    };
    // Whether the layer of cascade i holds what a draw of its current fit would draw.
    bool holdsCurrentFit(std::size_t cascade, const ShadowBias& bias) const;

    // Answers whether the global box changed.
    bool computeGlobalBox(const glm::vec3& position, const Aabb& sceneBox, bool useSceneBox, bool force);
    void computeCascadeDepthRanges(const world::Camera& camera, bool tight);
    bool fitCascade(const world::Camera& camera, std::size_t cascade, bool tight);
    // Tight fit: the rectangle of the cascade's slice cut down to what is visible, resized and
    // snapped in the cascade's record; false when nothing visible lies in the slice.
    bool fitCascadeTightly(std::size_t cascade, glm::vec4& rectangle);
    // Sets the cascade's orthographic box, its depth range widened to take in the global box.
    bool setCascadeProjection(SunShadowsCascade& cascade, const FrustumWindow& window, glm::vec2 depth);
    // Measures the visible depth range and light-space rectangle from the G-buffer's depth
    // (GPU passes, then a read-back that waits for them).
    void reduceDepth(const GBuffer& gBuffer, const world::Camera& camera, const glm::mat4& lightView);
    // The reduction's passes down to one texel: the frustum's and the depths' bounds.
    std::pair<rhi::RenderTarget, rhi::RenderTarget>
    drawDepthReduction(const rhi::RenderTarget& depth, const world::Camera& camera, const glm::mat4& lightView);

    glm::vec2 m_reducedDepth{0.0f};
    // The view (without its jitter) and the range compression the last depth reduction measured.
    std::optional<world::Camera> m_reducedView;
    float m_reducedCompression = 0.0f;
    glm::vec4 m_reducedRectangle{0.0f};
    // The smoothed tight depth range of the previous frame (near, far).
    glm::vec2 m_previousTightDepth{0.0f};

    Aabb m_globalBox;
    float m_globalBoxEdge = 0.0f;
    // The scene's box of the last global update: the cascades' depth ranges and clipping use it.
    Aabb m_sceneBox;
    std::array<SunShadowsCascade, CascadeCount> m_cascades;
    std::shared_ptr<rhi::Texture2DArray> m_cascadeArray;
    uint32_t m_resolution = 0;
    std::array<CascadeRecord, CascadeCount> m_records;
    std::array<LayerContent, CascadeCount> m_layers;
    float m_safeZone = 0.0f;
    bool m_redrawCascades = false;
    bool m_redrawGlobalMap = false;
    ShadowGeneratorDirectional m_globalShadowMap;
    // The filtered sunlight's disc turns by it; made with the first filtered draw.
    std::unique_ptr<BlueNoiseSampler> m_blueNoise;
    // The cone around the sun's open share for each block of pixels, made at the first view that
    // takes the sky around the sun and again for a view of another size.
    rhi::RenderTarget m_coneOpenBlocks;
    glm::uvec2 m_coneOpenPixels{0};
    glm::vec3 m_sunVector{0.0f};
    Color m_sunColor{0.0f};
    std::size_t m_frameIndex = 0;
    uint32_t m_lastDrawn = 0;
    uint32_t m_lastKept = 0;
};

} // namespace vistrel::renderer::rl
