#pragma once

// The shadow maps of artificial lights. The world's light data managers decide which lights need
// a new map and queue them here (`world::IShadowMapQueue`); once a frame, before the lighting
// passes read the maps, the renderer calls `renderShadowMapsForEnqueuedLights` with the light
// manager's shadow map arrays. A spot light's map is the layer of the spot array named by its
// shadow map index i, drawn with the light's own perspective camera; a point light's map is the
// cube of layers 6i to 6i + 5 of the point array, one face each. Maps are square,
// `r_shadowMapResProj` texels on a side, and hold 1 - distance / radius from the light (larger is
// nearer, so they clear to 0). Hemispherical lights are not drawn yet. Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/shadows/ShadowBias.h"

#include "control/camera/Camera.h"
#include "rhi/RenderTarget.h"
#include "world/lights/LightDataManagerBase.h"

#include <deque>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class ISceneRenderingManager;

namespace shadow {

class LocalShadowMapGenerator : public world::IShadowMapQueue {
public:
    LocalShadowMapGenerator(ISceneRenderingManager& scene, const CVarRegistry& registry, rhi::RenderExecutor& executor);
    ~LocalShadowMapGenerator() override;

    // A light may stand in the queue more than once; each entry is drawn.
    void enqueueLightForShadowmapRendering(const std::shared_ptr<world::Light>& light) override;
    std::size_t getQueuedLightCount() const noexcept { return m_queue.size(); }
    // Draws the map of every queued light and empties the queue; answers whether it held any
    // light. The bias comes from r_shadowOffsetFactor and r_shadowOffsetUnits, and
    // r_shadowOffsetDynamic when `useDynamicOffset` (else 0).
    bool renderShadowMapsForEnqueuedLights(const std::shared_ptr<rhi::TextureBase>& spotMaps,
                                           const std::shared_ptr<rhi::TextureBase>& pointMaps,
                                           const std::shared_ptr<rhi::TextureBase>& hemiMaps, bool useDynamicOffset);
    // One light's map by its type, leaving the queue alone.
    void renderShadowMap(const std::shared_ptr<world::Light>& light, const std::shared_ptr<rhi::TextureBase>& spotMaps,
                         const std::shared_ptr<rhi::TextureBase>& pointMaps,
                         const std::shared_ptr<rhi::TextureBase>& hemiMaps, const ShadowBias& bias);
    // Nothing is drawn for a null light or array, a light without a map, or a layer outside the
    // array.
    void updateSpotlightShadowMap(const std::shared_ptr<world::Light>& light,
                                  const std::shared_ptr<rhi::TextureBase>& spotMaps, const ShadowBias& bias);
    // The six faces of the cube of the light's shadow map index.
    void updatePointlightShadowMap(const std::shared_ptr<world::Light>& light,
                                   const std::shared_ptr<rhi::TextureBase>& pointMaps, const ShadowBias& bias);
    // Makes one layer of mip 0 of the texture the current target; false for a null texture or a
    // layer it does not have.
    bool setupRenderTarget(const std::shared_ptr<rhi::TextureBase>& texture, unsigned layer);
    const rhi::RenderTarget& getCurrentRenderTarget() const noexcept { return m_currentTarget; }

private:
    void drawShadowMap(const world::Camera& camera, const ShadowBias& bias, const world::Light& light);

    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    // The casters are culled against each light's camera under this registration.
    ShadowCullingId m_cullingId;
    rhi::RenderTarget m_currentTarget;
    std::deque<std::shared_ptr<world::Light>> m_queue;
    ISceneRenderingManager& m_scene;
};

namespace detail {
// The light's shadow camera: its projection and view matrices, a square resolution and its near
// clip distance and radius as clip planes.
world::Camera setupFrustumForLight(const std::shared_ptr<world::Light>& light, unsigned resolution);
} // namespace detail

} // namespace shadow
} // namespace vistrel::renderer::rl
