#pragma once

// The shadow maps of artificial lights. The world's light data managers decide which lights need
// a new map and queue them here (`world::IShadowMapQueue`); once a frame, before the lighting
// passes read the maps, the renderer calls `renderShadowMapsForEnqueuedLights` with the light
// manager's shadow map arrays. A spot light's map is the layer of the spot array named by its
// shadow map index i, drawn with the light's own perspective camera; a point light's map is the
// cube of layers 6i to 6i + 5 of the point array, one face each. Hemispherical lights come in
// pairs: lights 2k and 2k + 1 share the cube of layers 6k to 6k + 5 of the hemispherical array,
// each face turned by the light's rotation (the odd light's turned half a turn more about its
// local z axis). The even light sees its open half-sphere through face 0, the odd one through face
// 1; faces 2 to 5 are split into a left and a right half, one for each (see
// `detail::calcHemiCubemapScissorBox`), and each light clears only its own part. Maps are square,
// `r_shadowMapResProj` texels on a side, and hold 1 - distance / radius from the light (larger is
// nearer, so they clear to 0). Point and hemispherical lights leave out casters nearer than half
// the emitter's size, so that the fixture around the emitter does not shadow its own light.
// Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"
#include "rl/shadows/ShadowBias.h"

#include "control/camera/Camera.h"
#include "rhi/DrawType.h"
#include "rhi/RenderTarget.h"
#include "world/lights/LightDataManagerBase.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class TextureBase;
enum class CubeMapFaceId : uint32_t;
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
    // The registration the casters of every light are culled under.
    ShadowCullingId getCullingId() const noexcept { return m_cullingId; }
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
    // The light's five faces of the cube it shares with the other light of its pair, culled once
    // for the half-sphere; each face drawn and cleared within the light's part only.
    void updateParabolicalShadowMap(const std::shared_ptr<world::Light>& light,
                                    const std::shared_ptr<rhi::TextureBase>& hemiMaps, const ShadowBias& bias);
    // Makes one layer of mip 0 of the texture the current target; false for a null texture or a
    // layer it does not have.
    bool setupRenderTarget(const std::shared_ptr<rhi::TextureBase>& texture, unsigned layer);
    const rhi::RenderTarget& getCurrentRenderTarget() const noexcept { return m_currentTarget; }

    // For looking at the culling of one light's casters: while a light is set,
    // `debugDrawCulledShadowmapGeometry` culls the casters for that light's volume (a frustum, a
    // sphere or a half-sphere by its type) and draws what is kept as `viewCamera` sees it into
    // `target` (1 - distance / radius from the light as depth, without clearing).
    void setDebugCullingLight(const std::shared_ptr<world::Light>& light) { m_debugCullingLight = light; }
    void debugDrawCulledShadowmapGeometry(const world::Camera& viewCamera, const rhi::RenderTarget& target);

private:
    // Draws the casters culled last into the current target. `nearFar` is the light's near clip
    // distance and radius; casters nearer the light than the square root of
    // `backsideClipDistanceSquared` are left out; `scissor` (x, y, width, height) confines the
    // draw and its clear, the whole layer when absent.
    void drawShadowMap(const world::Camera& camera, const ShadowBias& bias, glm::vec2 nearFar,
                       const glm::vec3& lightPosition, std::optional<float> backsideClipDistanceSquared,
                       std::optional<glm::uvec4> scissor, bool clear = true);

    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    // The casters are culled against each light's camera under this registration.
    ShadowCullingId m_cullingId;
    rhi::RenderTarget m_currentTarget;
    std::deque<std::shared_ptr<world::Light>> m_queue;
    ISceneRenderingManager& m_scene;
    std::shared_ptr<world::Light> m_debugCullingLight;
};

namespace detail {
// The shadow draw types local lights draw; emissive casters (type 2) never shadow them.
inline constexpr std::initializer_list<rhi::ShadowDrawType> LOCAL_SHADOW_DRAW_TYPES = {
    rhi::ShadowDrawType::OPAQUE, rhi::ShadowDrawType::MASKED, rhi::ShadowDrawType::ANIM_VEGETATION};

// The nearest a caster may come to a light and still cast, in metres.
inline constexpr float ShadowCasterNearClip = 0.001f;
// The light's shadow camera: its projection and view matrices, a square resolution, and as clip
// planes its radius and its near clip distance, at most `ShadowCasterNearClip`.
world::Camera setupFrustumForLight(const std::shared_ptr<world::Light>& light, unsigned resolution);
// The volume a hemispherical light's casters are culled in: an orthographic camera reaching the
// frustum's far distance on every side, with its near and far distances and its view.
world::Camera getHemisphereCullingFrustum(const world::Camera& frustum);
// Points the frustum from `position` along the cube face, the face's look and up vectors turned
// by `rotation`.
void updateCubemapFrustum(world::Camera& frustum, rhi::CubeMapFaceId face, const glm::vec3& position,
                          const glm::mat3& rotation);
// The square of half the larger side of the light's emitting shape, at least 0.1.
float getBacksideClipDistanceSquared(const std::shared_ptr<world::Light>& light);
// The part (x, y, width, height) of cube face `face` that the light of a hemispherical pair with
// an even or odd shadow map index draws, at the resolution r_shadowMapResProj. Empty where the
// light draws the whole face (face 0 for the even light, face 1 for the odd one) and where it
// draws nothing (the other of the two).
std::optional<glm::uvec4> calcHemiCubemapScissorBox(bool evenIndex, rhi::CubeMapFaceId face,
                                                    const CVarRegistry& registry);
// The same at a resolution of `resolution` texels.
std::optional<glm::uvec4> calcHemiCubemapScissorBox(bool evenIndex, rhi::CubeMapFaceId face, unsigned resolution);
// r_shadowMapResProj: the side of a local light's shadow map face in texels.
unsigned getShadowMapRes(const CVarRegistry& registry);
// Whether the light of a hemispherical pair draws face `face` at all.
bool hemiCubemapDrawsFace(bool evenIndex, rhi::CubeMapFaceId face);
} // namespace detail

} // namespace shadow
} // namespace vistrel::renderer::rl
