#pragma once

// The sun's direct light with ray-traced shadows, once per view and frame: a ray-generation
// shader ("RTXSunLight.rgen") shoots shadow rays from every G-buffer pixel towards the sun (one
// direction, or a cone of directions whose width follows r_sunShadowSharpness) against the top
// level of the renderer's shadow updater ("Sun BVH updater") and writes the lit colour into the
// light buffer; optionally the result is denoised by the ratio estimator with a joint bilateral
// filter (r_rtxSunDenoise). The render instance calls it in place of the shadow-map sunlight
// while ray-traced sun shadows are in use.
//
// Lives with the sun's shadow maps (not with the Vulkan back end below the frame pipeline, whose
// layer may not see G-buffers and scenes), like the hardware acceleration-structure updater.
//
// Owned by the renderer, shared by its views. Render thread only; no locks. Its targets come
// from the pool of the render-target manager each frame and go back to it at the end of
// drawSunlight. Failures of draw calls and target requests propagate as the rendering interface
// throws them.

#include "rl/settings/RenderSettingsTypes.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"

#include "control/camera/CameraUbo.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/Color.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {
class BlueNoiseSampler;
class GBuffer;
class RenderingMode;
class SceneRenderingManager;
class SunShadowsBase;
namespace lighting {
class LightBufferChain;
}
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::vulkan {

class VulkanRaytracingAccelerationStructureUpdateManager;

class VulkanRaytracingSunlight {
public:
    // 0 none; 1 the ratio estimator with a joint bilateral filter; 2 the NVIDIA shadow denoiser.
    enum class DenoiserMode : int { None = 0, RatioEstimator = 1, NvDenoiser = 2 };

    // The camera and sun record of the trace ("CameraData", 852 bytes as the shader reads it).
    struct CameraData {
        glm::mat4 inverseView{1.0f};
        glm::mat4 view{1.0f};
        glm::mat4 sunBasis{1.0f};
        glm::mat4 globalShadowFromView{0.0f};
        glm::mat4 uvProjection{1.0f};
        glm::mat4 cascadeMatrices[4] = {glm::mat4(0.0f), glm::mat4(0.0f), glm::mat4(0.0f), glm::mat4(0.0f)};
        glm::vec4 sunDirection{0.0f};
        glm::vec4 sunDirectionView{0.0f};
        glm::vec4 xyToPos{0.0f};
        glm::vec4 sunIntensity{0.0f};
        glm::vec4 shadingResolutionSubSampleRatio{0.0f};
        glm::vec2 upsampleFactor{1.0f};
        glm::vec2 jitterOffset{0.0f};
        glm::vec4 cascadeDiameters[4] = {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)};
        glm::vec2 depthToPos{0.0f};
        glm::vec2 clipPlanes{0.0f};
        uint32_t randomSeed = 0;
        float cosConeAngle = 1.0f;
        float tanConeAngle = 0.0f;
        int32_t projectionType = 0;
        int32_t rayCount = 1;
        float transmissionStrength = 0.0f;
        uint32_t padding[3] = {0, 0, 0};
        // Per cascade: its utilisation (x, y) and two zero floats.
        float cascadeUtilisation[16] = {};
    };

    VulkanRaytracingSunlight(const CVarRegistry& registry, std::shared_ptr<rhi::RenderTargetManager> renderTargets,
                             rl::SceneRenderingManager& scene, rhi::RenderExecutor& executor);
    // Empties the targets (shadow result, shadow data, shadow ratio, unshadowed illumination).
    ~VulkanRaytracingSunlight();
    VulkanRaytracingSunlight(const VulkanRaytracingSunlight&) = delete;
    VulkanRaytracingSunlight& operator=(const VulkanRaytracingSunlight&) = delete;

    // The time of day whose sun direction the trace follows (it outlives this object). Before
    // the first drawSunlight.
    void initialize(const world::TimeOfDay* timeOfDay) noexcept { m_timeOfDay = timeOfDay; }
    // The sun's light on a surface facing it, as the shadow-map sunlight takes it (the sun's
    // colour through the air at its physical strength); the renderer sets it every frame so that
    // both kinds of sunlight agree. Black until set: no sunlight.
    void setSunIntensity(const Color& intensity) noexcept { m_sunIntensity = intensity; }
    // The clouds' shadows, which darken the sunlight as they darken the shadow-map sunlight (in
    // place of the sun occlusion texel); without a map the sun occlusion texel does. Set by the
    // render instance every frame.
    void setCloudShadows(const rl::shadow::CloudShadows& clouds) { m_clouds = clouds; }
    // The sky box whose light from the cone around the sun the trace adds under its shadow (the
    // sky box's own light then leaves it out); none: the trace adds no sky light. Set by the
    // render instance every frame.
    void setCircumsolarSky(const rl::shadow::CircumsolarSky& circumsolar) { m_circumsolar = circumsolar; }

    // The whole pass of one view into the light buffer of `lightBuffers`, which the caller has
    // cleared. Nothing is drawn while the manager has no valid Primary top level. `sunShadows`
    // and `sunOcclusion` may be null; `captureProcess` is 0 none, 2 screenshot, 3 batch, 4
    // panorama, 5 video. Answers whether it drew.
    bool drawSunlight(VulkanRaytracingAccelerationStructureUpdateManager& asManager, const rl::GBuffer& gBuffer,
                      const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
                      rl::lighting::LightBufferChain& lightBuffers, const world::Camera& camera,
                      const world::Camera& depthCamera, const world::CameraUbo::CameraBuffer& cameraBuffer,
                      const rl::SunShadowsBase* sunShadows, bool polystyrol,
                      const std::shared_ptr<rhi::Texture2D>& sunOcclusion, const rl::RenderingMode& renderingMode,
                      int captureProcess);

    // The denoiser the variables ask for in this frame.
    DenoiserMode getActiveDenoiser(const rl::RenderingMode& renderingMode, int captureProcess) const;
    static DenoiserMode ActiveDenoiser(const CVarRegistry& registry, rl::settings::QualityState quality,
                                       bool interrupted, int captureProcess);
    // The denoiser this platform runs for the one asked for: the NVIDIA shadow denoiser does not
    // exist here (nothing would write its shadow result), so its frames take the renderer's own
    // (the ratio estimator with its bilateral filter); values that name no denoiser go without.
    static DenoiserMode EffectiveDenoiser(DenoiserMode asked) noexcept;

    // The cone's angle (radians) and the rays per pixel for the scene's box and the sun.
    std::pair<float, int> getSunConeAngleAndSampleCount() const;
    static std::pair<float, int> SunConeAngleAndSampleCount(const CVarRegistry& registry, const Aabb& sceneBox,
                                                            const glm::vec3& sunDirection);
    // The rays per pixel the trace takes for the cone rule's count: times r_rtxSunRayMultCapture
    // in capture quality, times r_rtxSunRayMultRestmode unless the frame is interrupted.
    static int RayCountForFrame(const CVarRegistry& registry, int coneRays, rl::settings::QualityState quality,
                                bool interrupted) noexcept;

    CameraData fillCameraAndSunParameterStruct(const world::Camera& camera, uint32_t sampleIndex, float coneAngle,
                                               int rayCount, DenoiserMode mode,
                                               const rl::SunShadowsBase* sunShadows) const;
    // The sun basis of the record for a sun direction s: (0, s.z, -s.y), (-(s.y² + s.z²),
    // s.x s.y, s.x s.z), s and the origin as columns.
    static glm::mat4 SunBasis(const glm::vec3& s) noexcept;
    // The normalised direction towards the sun (straight up without a time of day or a sun).
    glm::vec3 getSunDirection() const noexcept;

    void traceSunShadowRays(VulkanRaytracingAccelerationStructureUpdateManager& asManager, const rl::GBuffer& gBuffer,
                            const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
                            const world::Camera& camera, const rl::SunShadowsBase* sunShadows, bool polystyrol,
                            const std::shared_ptr<rhi::Texture2D>& sunOcclusion, glm::vec2 traceResolution,
                            DenoiserMode mode, const rl::RenderingMode& renderingMode, const rhi::RenderTarget& output,
                            const rhi::RenderTarget& unshadowed, const rhi::RenderTarget& shadowRatio);
    // The filtered noise estimate of the shadow ratio.
    rhi::RenderTarget estimateShadowNoise(const rl::GBuffer& gBuffer, glm::vec2 resolution,
                                          const world::Camera& camera);
    void boxFilterPass(glm::vec2 resolution, const rhi::RenderTarget& input, const rhi::RenderTarget& output,
                       int radius, bool separated, bool vertical);
    void denoiseShadows(const rl::GBuffer& gBuffer, glm::vec2 resolution, const rhi::RenderTarget& depthNormals,
                        const rhi::RenderTarget& shadowed, const rhi::RenderTarget& noiseEstimate,
                        const world::Camera& camera, const rhi::RenderTarget& output);
    void applyDenoisedShadow(const rl::GBuffer& gBuffer, rl::lighting::LightBufferChain& lightBuffers,
                             const world::Camera& camera);
    // Returns the shadow ratio, the shadow data, the shadow result (unless kept) and the
    // unshadowed illumination to the pool.
    void freeDenoiseInputs(bool keepShadowResult) noexcept;

    // ---- For readers and tests ---------------------------------------------------------------
    // Traces recorded since construction, and the filter passes of the last drawSunlight.
    uint64_t getTraceCount() const noexcept { return m_traceCount; }
    int getLastFilterPassCount() const noexcept { return m_lastFilterPasses; }
    DenoiserMode getLastDenoiser() const noexcept { return m_lastDenoiser; }
    const rhi::RenderTarget& getShadowResult() const noexcept { return m_shadowResult; }

private:
    // A storage-capable target of the pool at the G-buffer's resolution.
    rhi::RenderTarget requestTarget(const rl::GBuffer& gBuffer, const char* name, rhi::TextureFormat format) const;

    SignalContainer m_connections;
    const CVarRegistry& m_registry;
    std::shared_ptr<rhi::RenderTargetManager> m_renderTargets;
    rl::SceneRenderingManager& m_scene;
    rhi::RenderExecutor& m_executor;
    const world::TimeOfDay* m_timeOfDay = nullptr;
    Color m_sunIntensity{0.0f, 0.0f, 0.0f, 0.0f};
    rl::shadow::CloudShadows m_clouds;
    rl::shadow::CircumsolarSky m_circumsolar;
    // Keeps the blue-noise tables on the device while the sunlight lives.
    std::unique_ptr<rl::BlueNoiseSampler> m_blueNoise;
    rhi::RenderTarget m_unshadowedIllumination;
    rhi::RenderTarget m_shadowRatio;
    rhi::RenderTarget m_shadowData;
    rhi::RenderTarget m_shadowResult;
    uint64_t m_traceCount = 0;
    int m_lastFilterPasses = 0;
    DenoiserMode m_lastDenoiser = DenoiserMode::None;
    bool m_nvDenoiserNoted = false;
};

} // namespace vistrel::renderer::vulkan
