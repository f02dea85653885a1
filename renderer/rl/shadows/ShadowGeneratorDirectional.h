#pragma once

// A directional shadow map: one depth texture ("DirectionalShadowMap", D32F, reversed depth,
// sampled with a greater-or-equal comparison) and the orthographic shadow camera that covers a
// box as seen from the light. The map is redrawn only when the light or the box moved by more
// than a tolerance that grows with the size and distance of the box. The sun's global shadow
// map is one; readers take the map and the shadow matrix. Render thread only.
//
// Call order: initialize(size), then per update setLightSource and, when it answered true,
// drawShadowmap; getShadowMap and getShadowMatrix at any time after initialize.

#include "rl/culling/CullingId.h"
#include "rl/shadows/ShadowBias.h"

#include "control/camera/Camera.h"
#include "foundation/math/Aabb.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class ISceneRenderingManager;

class ShadowGeneratorDirectional : public rhi::GPUResourceAllocatorUser {
public:
    // How far the light may move before the map is redrawn, for a box of largest dimension L
    // whose centre lies at distance r from the origin.
    struct Tolerances {
        float direction = 0.0f;
        float position = 0.0f;
    };
    static Tolerances tolerancesFor(float largestDimension, float centreDistance);

    // How a caster draw offsets its depth: by `offset` in device depth, or (slopeScaled) by the
    // rasteriser's depth bias, `offset` steps of the depth's precision plus `slopeFactor` times
    // the depth's slope across a texel.
    struct DepthBias {
        float offset = 0.0f;
        float slopeFactor = 0.0f;
        bool slopeScaled = false;
    };
    // The depth-only draw of shadow casters over `target` (cleared to the far depth) seen through
    // `viewProjection`; the scene's drawShadowCasters draws it.
    static rhi::DrawCall MakeCasterDrawCall(const ISceneRenderingManager& scene, const rhi::RenderTarget& target,
                                            const glm::mat4& viewProjection, const DepthBias& bias);

    ShadowGeneratorDirectional(rhi::RenderExecutor& executor, ISceneRenderingManager& scene,
                               const rhi::GPUResourceAllocatorPtr& allocator);
    ~ShadowGeneratorDirectional() override;

    void initialize(glm::uvec2 size);
    void allocateShadowmap(glm::uvec2 size);
    void uninitialize();

    // Moves the shadow camera when forced or when the light moved beyond the tolerances;
    // answers whether it did (and so whether the map must be drawn).
    bool setLightSource(const Aabb& box, const glm::vec3& direction, const glm::vec3& centre, const glm::vec3& up,
                        bool force);
    // Fits the orthographic shadow camera around the box, looking from the centre along the
    // direction.
    void updateFrustum(const Aabb& box, const glm::vec3& direction, const glm::vec3& centre, const glm::vec3& up);
    // Draws the scene's shadow casters the current shadow camera sees into the map.
    void drawShadowmap(const ShadowBias& bias);

    std::shared_ptr<rhi::Texture2D> getShadowMap() const;
    const rhi::RenderTarget& getShadowMapTarget() const noexcept { return m_shadowMap; }
    // World space to shadow-map texture space (x and y in [0, 1], reversed depth in z).
    const glm::mat4& getShadowMatrix() const noexcept { return m_shadowMatrix; }
    const world::Camera& getShadowCamera() const noexcept { return m_camera; }
    // The box the shadow camera was last fitted around.
    const Aabb& getSceneBox() const noexcept { return m_box; }
    glm::vec2 getShadowMapSize() const noexcept { return m_size; }
    // The registration its casters are culled under (one that names none where the scene
    // does not cull).
    ShadowCullingId getCullingId() const noexcept { return m_cullingId; }
    // The width of one texel of the map in world units (the larger of its two sides).
    float getTexelWorldSize() const;

private:
    rhi::RenderTarget m_shadowMap;
    world::Camera m_camera;
    rhi::RenderExecutor& m_executor;
    ISceneRenderingManager& m_scene;
    // The casters are culled against the shadow camera under this registration.
    ShadowCullingId m_cullingId;
    glm::vec2 m_size{1.0f, 1.0f};
    glm::mat4 m_shadowMatrix{1.0f};
    Aabb m_box;
    // The up vector last given: the camera's own up is made perpendicular to the direction and
    // so would differ from any other given up on every call.
    glm::vec3 m_givenUp{0.0f, 1.0f, 0.0f};
};

} // namespace vistrel::renderer::rl
