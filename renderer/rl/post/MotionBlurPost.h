#pragma once

// Motion blur of a view's final image: each pixel blurred along its screen-space motion as far as
// a camera with a rotating shutter would smear it (open for the shutter angle's share of 1/60 s,
// the frame time floored at 80 frames per second). Tile scheme: the dominant velocity of each
// tile of 20 x 20 output pixels ("VelocityTex0"), spread to the neighbouring tiles as often as
// the largest radius needs, then one full-resolution filter ("MotionBlurred"); above the low
// detail level (and not on the web path's GPU mode) samples are weighted by depth and their own
// velocity, and the tiles also record whether they hold surfaces and whether all their pixels
// move as far as the largest radius or further (spread as far), so that the filter reads no depth
// where all within reach is sky and no velocity where all within reach moves that far. A still
// camera in a still scene leaves the image as it is. Render thread; nothing is reported.

#include "rl/base/RendererSubclass.h"

#include "rhi/RenderTarget.h"

#include "control/camera/CameraUbo.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
}

namespace vistrel::renderer::rl::post {

class MotionBlurPost : public RendererSubclass {
public:
    // "MotionBlurClassifyParameters", 16 bytes.
    struct ClassifyParameters {
        float maximumRadius = 0.0f;
        float exposureFraction = 0.0f;
        float resolutionX = 0.0f;
        float resolutionY = 0.0f;
    };
    // "MotionBlurFilterParameters", 72 bytes.
    struct FilterParameters {
        glm::mat4 reprojection{1.0f};
        float maximumRadius = 0.0f;
        float exposureFraction = 0.0f;
    };

    MotionBlurPost(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                   const std::shared_ptr<rhi::RenderTargetManager>& manager, const ISceneRenderingManager& scene);
    ~MotionBlurPost() override;

    // The share of the frame (seconds) the shutter is open, times r_motionblur.
    float getExposureTime(double frameDuration) const;

    // The blurred image, or the colour itself when nothing moves or the frame has no duration.
    rhi::RenderTarget render(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth,
                             const rhi::RenderTarget& velocity, const world::CameraUbo::CameraBuffer& camera,
                             double frameDuration, const world::Camera& lastCamera);

    float getMaximumRadius() const noexcept { return m_maximumRadius; }
    // Whether the filter weights its samples by depth and velocity.
    bool sampleDepthWeighting() const;

private:
    rhi::RenderTarget gatherMaxVelocities(const rhi::RenderTarget& velocity, const rhi::RenderTarget& depth,
                                          const world::CameraUbo::CameraBuffer& camera, double frameDuration,
                                          const rhi::RenderTarget& colour);
    void dilateVelocities(const rhi::RenderTarget& source, const rhi::RenderTarget& destination);
    rhi::RenderTarget filterAndGenerateFinalImage(const rhi::RenderTarget& colour, const rhi::RenderTarget& velocity,
                                                  const rhi::RenderTarget& tiles, const rhi::RenderTarget& depth,
                                                  const world::CameraUbo::CameraBuffer& camera,
                                                  const world::Camera& lastCamera, double frameDuration);

    const CVarRegistry& m_registry;
    const ISceneRenderingManager& m_scene;
    float m_maximumRadius = 0.0f;
};

} // namespace vistrel::renderer::rl::post
