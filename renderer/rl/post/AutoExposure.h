#pragma once

// Automatic exposure: the multiplier tone mapping applies to a view's lit scene, kept on the GPU
// in a 1 x 1 texture and adapted frame by frame to the scene's brightness, as an eye adapts. Each
// frame a compute pass counts the scene's luminance into a 65-counter histogram
// ("Vistrel/Post/HistogramPrefetch.glsl") and a second one turns the histogram, the last exposure
// and the camera's photographic settings into this frame's exposure ("Vistrel/Post/AutoExposure.glsl").
// With the camera's automatic exposure off and nothing else needing the histogram, the exposure
// is instead worked out on the CPU from aperture, shutter time and sensitivity and cleared into
// the textures. Owned by the render instance; render thread only; nothing is reported.

#include "rl/base/RendererSubclass.h"

#include "control/automatic/ExposureControl.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl::post {

class AutoExposure : public RendererSubclass, public rhi::GPUResourceAllocatorUser {
public:
    static constexpr unsigned HistogramCounters = 65;

    // "AutoexposureParameters", 28 bytes.
    struct Parameters {
        float keepFactor = 0.0f;
        float keepFactorFast = 0.0f;
        float autoExposure = 0.0f;
        float autoExposureMultiplier = 0.0f;
        float fStop = 0.0f;
        float iso = 0.0f;
        float shutterTime = 0.0f;
    };

    // Creates the current exposure texture at once, so that one exists before the first frame.
    AutoExposure(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                 const std::shared_ptr<rhi::RenderTargetManager>& manager,
                 std::shared_ptr<rhi::GPUResourceAllocator> allocator);
    ~AutoExposure() override;

    // Creates all four textures unless the current, last and histogram textures all exist; a
    // fresh set has its exposures cleared to 0.
    void allocateRenderTargets();
    // Clears the current, last and linear exposure to `value` (creating the textures first).
    void clearExposureTextures(float value);
    // One frame of exposure. `scene` is the lit scene and `depth` its depth, both empty on a frame
    // that skipped the render pipeline (the histogram keeps its last content); `frameDuration` in
    // seconds.
    void calcExposure(world::ExposureUpdateMode mode, const world::Camera& camera,
                      const std::shared_ptr<rhi::Texture2D>& scene, const std::shared_ptr<rhi::Texture2D>& depth,
                      double frameDuration);
    void createHistogram(const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& scene,
                         const std::shared_ptr<rhi::Texture2D>& depth) const;

    // The view shows the white background without r_whiteBackground (it has no sky): the
    // histogram leaves the background out, as with r_whiteBackground. Otherwise the background,
    // drawn at the inverse of the last exposure, would drive the exposure down frame by frame.
    void setWhiteBackgroundShown(bool shown) noexcept { whiteBackgroundShown = shown; }

    std::shared_ptr<rhi::Texture2D> getCurrentExposureTexture() const;
    std::shared_ptr<rhi::Texture2D> getLinearExposureTexture() const;
    std::shared_ptr<rhi::Texture2D> getHistogram() const;
    void clearHistogram() const;
    // Read back from the GPU (waiting for the transfer).
    glm::vec3 downloadExposure() const;
    std::array<uint32_t, HistogramCounters> downloadHistogram() const;
    float downloadLinearExposure() const;

    // Whether the exposure is worked out on the CPU this frame (see above).
    static bool CpuOnlyExposure(const CVarRegistry& registry, const world::Camera& camera);
    // The blend factors of an update mode; `frameDuration` counts at most 50 ms.
    static std::pair<float, float> KeepFactors(world::ExposureUpdateMode mode, double frameDuration,
                                               float adaptionSpeed);
    static Parameters ParametersFor(const world::Camera& camera, world::ExposureUpdateMode mode, double frameDuration,
                                    float adaptionSpeed);
    // The exposure of a camera's photographic settings (CPU-only exposure).
    static float ManualExposure(const world::Camera& camera);
    // Forgets the process-wide record of the last CPU-only decision (tests).
    static void ResetCpuOnlyRecord();

private:
    std::vector<uint8_t> download(const rhi::RenderTarget& target, size_t bytes) const;

    const CVarRegistry& registry;
    rhi::RenderTarget exposureCurrent;
    rhi::RenderTarget exposureLast;
    rhi::RenderTarget histogram;
    rhi::RenderTarget linearExposure;
    bool whiteBackgroundShown = false;
};

namespace detail {
float computeEV100(float aperture, float shutterTime, float iso);
float EV100ToExposure(float ev100);
} // namespace detail

} // namespace vistrel::renderer::rl::post
