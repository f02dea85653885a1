#pragma once

// Temporal anti-aliasing: every frame of a view is drawn with a different sub-pixel offset of its
// projection (the jitter, a Halton (2, 3) sequence) and blended into the anti-aliased result of
// the previous frame (the history, the scene buffer's last target) in one full-screen pass of
// "Vistrel/Post/TemporalAA.glsl". While a still image is refined (accumulation state 2) the pass
// is a running mean of all accumulated frames and the jitter spans them all, so the still image
// is supersampled. No state of its own: the history belongs to the view's scene buffer. Render
// thread; nothing is reported (an invalid velocity target falls back to the reprojection matrix).

#include "rhi/RenderTarget.h"

#include "control/camera/CameraUbo.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <memory>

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
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rl::post {

class TemporalAA {
public:
    // "TemporalAAParams", 76 bytes as the shader reads them.
    struct Params {
        // Current view space to the previous frame's texture coordinates; only written when the
        // history is clamped and there is no velocity target.
        glm::mat4 reprojection{1.0f};
        // The last camera's subsample ratio over the current one (the SHADING_RES variant only).
        glm::vec2 historyRatio{1.0f};
        // The current frame's weight in the blend.
        float feedback = 1.0f;
    };

    TemporalAA(rhi::RenderExecutor& executor, const CVarRegistry& registry,
               std::shared_ptr<rhi::RenderTargetManager> manager);

    // This frame's jitter in pixels of the shading resolution: point sampleIndex + 1 of the
    // Halton (2, 3) sequence over a period of r_tempAaSampleCount frames (the convergence frames
    // while accumulating), both times the square of the upsample factor, x from base 3 and y from
    // base 2, centred and scaled by r_tempAaRadius.
    glm::vec2 getJitter(bool accumulating, float upsampleFactor, unsigned long sampleIndex) const;

    // The frame's resolve, with feedback, clamping and masking derived from the console variables
    // and the rendering mode; the current target unchanged with r_tempAa off.
    rhi::RenderTarget render(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                             const rhi::RenderTarget& geometricNormals, const rhi::RenderTarget& current,
                             const rhi::RenderTarget& history, const world::CameraUbo::CameraBuffer& camera,
                             const world::Camera& lastCamera, const std::shared_ptr<rhi::Texture2D>& exposure,
                             const RenderingMode& mode);

private:
    // Records the pass into a pooled "TempAABuffer" like the history.
    rhi::RenderTarget render(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                             const rhi::RenderTarget& geometricNormals, const rhi::RenderTarget& current,
                             const rhi::RenderTarget& history, const world::CameraUbo::CameraBuffer& camera,
                             const world::Camera& lastCamera, const std::shared_ptr<rhi::Texture2D>& exposure,
                             float feedback, bool clampHistory, bool maskVideoTextures);

    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    std::shared_ptr<rhi::RenderTargetManager> m_manager;
};

} // namespace vistrel::renderer::rl::post
