#pragma once

// Tone mapping: the exposed high-dynamic-range scene of a view, with its bloom and glare, as the
// displayable 8-bit image. `TonemapParameters` gathers what the pass needs from the console
// variables and the passes before it (built once per frame by one of its three factories, dropped
// after the call); `tonemap` records one full-screen draw of "Vistrel/Post/ToneMapping.glsl" into
// the caller's output. Render thread; nothing is kept between calls and nothing is reported: a
// missing bloom target removes the bloom, a missing histogram the histogram overlay.

#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::post {

struct TonemapParameters {
    // The running capture as tone mapping tells them apart (0 none, 2 screenshot, 3 batch,
    // 4 panorama, 5 video).
    static constexpr int PanoramaCapture = 4;
    static constexpr int VideoCapture = 5;

    std::shared_ptr<rhi::Texture2D> histogramTexture;
    std::shared_ptr<rhi::Texture2D> exposureTexture;
    rhi::RenderTarget bloomTarget;
    uint32_t hmd = 0;
    bool aberration = false;
    bool lightView = false;
    bool dithering = false;
    bool debugHistogram = false;
    bool autoContrast = false;
    float bloomBlendingFactor = 0.0f;
    float vignetteIntensity = 0.0f;
    bool vignette = false;
    // x shadows, y highlights.
    glm::vec2 shadowsHighlights{0.0f};
    // Red, green and blue of the reference colour temperature (0 to 1) and the blending strength.
    glm::vec4 colorTemperature{1.0f};
    float saturation = 1.0f;
    float chromaticAberration = 0.0f;
    // Lower and upper end of the luminance view's scale; 0 is automatic.
    glm::vec2 lightViewScale{0.0f};

    // The main view's parameters; `process` is the running capture (see above).
    static TonemapParameters createTonemapParameters(const CVarRegistry& registry,
                                                     const std::shared_ptr<rhi::Texture2D>& exposureTexture,
                                                     const rhi::RenderTarget& bloomTarget, int process,
                                                     const std::shared_ptr<rhi::Texture2D>& histogramTexture);
    // The web path: no capture and no histogram.
    static TonemapParameters createTonemapParametersForWeb(const CVarRegistry& registry,
                                                           const std::shared_ptr<rhi::Texture2D>& exposureTexture,
                                                           const rhi::RenderTarget& bloomTarget);
    // Thumbnails: no histogram, bloom, head-mounted display, automatic contrast or vignette.
    static TonemapParameters
    createTonemapParametersForViewRenderer(const CVarRegistry& registry,
                                           const std::shared_ptr<rhi::Texture2D>& exposureTexture);

    // The fields all three factories share (reads `hmd`, so it is set first).
    void setSharedTonemapParametersFromCVarRegistry(const CVarRegistry& registry);
};

// "ToneMappingParams", 68 bytes, written whole on every call.
struct ToneMappingParams {
    glm::vec2 vignetteRadii{0.0f};
    glm::vec2 vignetteAspect{1.0f};
    glm::vec4 colorTemperature{1.0f};
    glm::vec2 shadowsHighlights{0.0f};
    glm::vec2 lightViewScale{0.0f};
    float saturation = 1.0f;
    float ditherOffset = 0.0f;
    float lightViewExposure = 0.0f;
    float bloomBlendingFactor = 0.0f;
    float chromaticAberration = 0.0f;
};

namespace detail {
// The colour temperature's red, green and blue (kelvin to RGB fit) and its blending strength.
glm::vec4 getColorTemperatureParameters(const CVarRegistry& registry);
// `vignetteRadii` then `vignetteAspect` for this intensity and width-over-height aspect.
glm::vec4 mapVignetteIntensityToUniformValues(float intensity, float aspect);
// The shader variant of these parameters.
rhi::shader::UberParams tonemapMacros(const TonemapParameters& parameters);
// The parameter block of a call over a scene of this size on this frame.
ToneMappingParams tonemapBlock(const TonemapParameters& parameters, glm::uvec2 sceneSize, unsigned long frameIndex);
} // namespace detail

// Records and executes the pass: `scene` (lit, high dynamic range) exposed and tone mapped into
// `output` (its previous content discarded); `frameIndex` moves the dither pattern.
void tonemap(rhi::RenderExecutor& executor, const rhi::RenderTarget& output, const rhi::RenderTarget& scene,
             unsigned long frameIndex, const TonemapParameters& parameters);

} // namespace vistrel::renderer::rl::post
