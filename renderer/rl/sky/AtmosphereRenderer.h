#pragma once

// The sky of the atmosphere: for every pixel of a view, the light that air and haze scatter
// towards the camera from the sun (single scattering in a spherical atmosphere, integrated per
// pixel), and the ground below the horizon. The composition shows it wherever no geometry was
// drawn. Render thread only.

#include "control/camera/CameraUbo.h"

#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class AtmosphereRenderer {
public:
    struct Parameters {
        // Towards the sun, world space (+Y up); need not be normalised.
        glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
        float sunIntensity = 20.0f;
        glm::vec3 groundAlbedo{0.3f};
        // Metres above the ground.
        float viewerHeight = 2.0f;
    };

    AtmosphereRenderer(rhi::RenderExecutor& executor, std::shared_ptr<rhi::RenderTargetManager> manager);

    // Draws the sky of the camera into the pooled "SkyAtmosphere" target (RGBA_16F, shading
    // resolution) and returns it; an empty target when the camera has no uniform buffer.
    rhi::RenderTarget drawSky(const world::CameraUbo::CameraBuffer& camera, const Parameters& parameters);

private:
    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::RenderTargetManager> m_manager;
};

} // namespace vistrel::renderer::rl
