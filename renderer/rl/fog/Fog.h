#pragma once

// The height fog of a view, in two full-screen passes: at half resolution, how much of each
// pixel's view ray the sun reaches (from the depth and the sun's global shadow map); at full
// resolution, the fog's opacity along the ray from the density and the height falloff, lit by the
// sun and the sky. The render instance owns one per view and calls it at the start of its
// transparency stage; the transparency pass overlays the result. Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/fog/FogResult.h"
#include "rl/sky/AtmosphereRenderer.h"

#include "control/camera/CameraUbo.h"
#include "foundation/math/Aabb.h"

#include "rhi/shader/UberParams.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class ShadowGeneratorDirectional;

class Fog : public RendererSubclass {
public:
    // "FogParams": the half-resolution pass's block (100 bytes).
    struct FogParams {
        glm::mat4 shadowMatrix{1.0f};
        glm::vec2 shadowClipPlanes{0.0f};
        float fogHeight = 0.0f;
        float groundHeight = 0.0f;
        glm::vec3 cameraPosition{0.0f};
        float jitter = 0.0f;
        float horizonPlateRotation = 0.0f;
    };
    // "FogUpsampleParams": the full-resolution pass's block (40 bytes).
    struct FogUpsampleParams {
        glm::vec3 cameraPosition{0.0f};
        float sunPower = 0.0f;
        float density = 0.0f;
        float fogHeight = 0.0f;
        float groundHeight = 0.0f;
        float heightFalloff = 0.0f;
        uint32_t sampleIndex = 0;
        float horizonPlateRotation = 0.0f;
    };

    Fog(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
        AtmosphereRenderer& atmosphere, const CVarRegistry& registry);
    ~Fog() override;

    // The light the fog scatters towards the eye, in the sky's units and per unit of its optical
    // depth: the fog is the sky's own air near the ground, its extinction the fog's density. The
    // sun's irradiance where the fog is, in the shares the air molecules and the haze scatter
    // (each to be weighted by its phase function at the angle between the view and the sun), and
    // the light the air around scatters on evenly (the sky's light scattered more than once, from
    // the sky model's table). Seen through fog thick enough to hide what lies behind it, land so
    // shines as the sky's horizon in the same direction.
    struct FogLight {
        glm::vec3 sunMolecules{0.0f};
        glm::vec3 sunHaze{0.0f};
        glm::vec3 ambient{0.0f};
    };
    // From the air's constants for the atmosphere's sun and ground (the sky's table of the light
    // scattered more than once is built once per ground albedo).
    static FogLight LightOf(const AtmosphereRenderer::Parameters& parameters);

    const AtmosphereRenderer& getAtmosphere() const noexcept { return atmosphere; }
    // The sun of the atmosphere that lights the fog (direction towards the sun and intensity);
    // the fog's light follows at the next draw when the sun or the ground changed.
    void setAtmosphereParameters(const AtmosphereRenderer::Parameters& parameters)
    {
        m_atmosphereParameters = parameters;
    }

    // Both passes. Without a sun shadow generator the whole ray counts as sunlit; without a sun
    // occlusion texture the sun is unoccluded. An empty result when the camera has no buffer.
    FogResult drawFog(const rhi::RenderTarget& depth, const world::CameraUbo::CameraBuffer& camera,
                      const ShadowGeneratorDirectional* sunShadows, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                      uint64_t sampleIndex, const Aabb& sceneBounds, bool skyboxUsed);
    // The half-resolution pass, the full-resolution one left for the result to draw when it is
    // used (see FogResult); the inputs must live until then (the frame's transparency stage).
    FogResult drawFogLazily(const rhi::RenderTarget& depth, const world::CameraUbo::CameraBuffer& camera,
                            const ShadowGeneratorDirectional* sunShadows,
                            const std::shared_ptr<rhi::Texture2D>& sunOcclusion, uint64_t sampleIndex,
                            const Aabb& sceneBounds, bool skyboxUsed);
    // The full-resolution pass over a given half-resolution result.
    FogResult drawFogBlending(const rhi::RenderTarget& halfRes, const rhi::RenderTarget& depth, uint64_t sampleIndex,
                              const world::CameraUbo::CameraBuffer& camera,
                              const std::shared_ptr<rhi::Texture2D>& sunOcclusion, const Aabb& sceneBounds,
                              bool skyboxUsed) const;

    // The parameter blocks and variants of the two passes, as they follow from the console
    // variables and the frame.
    FogParams makeFogParams(const world::Camera& camera, const ShadowGeneratorDirectional* sunShadows,
                            uint64_t sampleIndex, const Aabb& sceneBounds) const;
    FogUpsampleParams makeUpsampleParams(const world::Camera& camera, uint64_t sampleIndex,
                                         const Aabb& sceneBounds) const;
    rhi::shader::UberParams getUpsampleUberParams(bool skyboxUsed) const;
    // The atmosphere's horizon plate has an image and is switched on.
    bool isHorizonPlateLoaded() const;

private:
    // The half-resolution pass into its pooled target.
    rhi::RenderTarget drawHalfResolution(const rhi::RenderTarget& depth, const world::CameraUbo::CameraBuffer& camera,
                                         const ShadowGeneratorDirectional* sunShadows, uint64_t sampleIndex,
                                         const Aabb& sceneBounds);
    // The full-resolution pass into `result.target`, or with `scene` over it into `overlay`.
    void drawFullResolution(rhi::DrawCall& call, const rhi::RenderTarget& halfRes, const rhi::RenderTarget& depth,
                            uint64_t sampleIndex, const world::CameraUbo::CameraBuffer& camera,
                            const std::shared_ptr<rhi::Texture2D>& sunOcclusion, const Aabb& sceneBounds,
                            bool skyboxUsed, const std::shared_ptr<rhi::Texture2D>& scene) const;
    // A sky box or the white background stands behind the scene: the far plane takes no fog.
    bool skipsFarPlane(bool skyboxUsed) const;
    void bindHorizonPlate(rhi::DrawCall& call) const;
    float horizonPlateRotation() const;

    AtmosphereRenderer& atmosphere;
    const CVarRegistry& registry;
    AtmosphereRenderer::Parameters m_atmosphereParameters;
    // The light of m_lightFor's sun and ground, worked out by the draw that first needs it.
    mutable FogLight m_light;
    mutable std::optional<AtmosphereRenderer::Parameters> m_lightFor;
};

} // namespace vistrel::renderer::rl
