#pragma once

// Depth of field of a view: the lit scene blurred by each pixel's distance from the focal plane,
// as a lens of the camera's photographic settings would (sensor from the camera's depth-of-field
// amount, fixed f-stop 2.8). A chain of full-screen passes: the circle of confusion's range per
// tile of 16 x 16 pixels, spread to the neighbouring tiles as often as the largest radius needs;
// a half-resolution presort (per-pixel circle of confusion) and downsample; while the view is
// interactive a temporal stabilisation of the downsample; the half-resolution gather over rings
// that turn with every sample of the still image; a median (above the low detail level); and the
// full-resolution composite of the blurred image over the sharp one. The focus is the camera's
// focal distance, or the automatic focus's when the camera asks for it.
//
// State: the parameter buffer "DofParams" (made on the first frame with depth of field, then
// updated in place) and the stabilised downsample of the previous interactive frame. Render
// thread; nothing is reported (an amount of 0 returns the scene as it is).

#include "rl/base/RendererSubclass.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class AutoFocus;
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rl::post {

class Dof : private RendererSubclass, private rhi::GPUResourceAllocatorUser {
public:
    // "DofParams", 212 bytes as the shaders read them (each mat2 as two columns of a vec4).
    struct Params {
        glm::vec4 rotations[6][2]{};
        glm::vec4 focal{0.0f};
        int accumulating = 0;
    };

    // `autoFocus` may be null (no physics world to focus on): the camera's own focal distance.
    Dof(rhi::RenderExecutor& executor, const CVarRegistry& registry,
        const std::shared_ptr<rhi::RenderTargetManager>& manager, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
        const world::AutoFocus* autoFocus);
    ~Dof() override;

    void setAutoFocus(const world::AutoFocus* autoFocus) noexcept { m_autoFocus = autoFocus; }

    // The scene with depth of field ("AfterDof"), or the scene itself when the camera's amount
    // is 0. `resolution`: the G-buffer's size in pixels.
    rhi::RenderTarget render(const rhi::RenderTarget& scene, const rhi::RenderTarget& depth,
                             const rhi::RenderTarget& velocity, glm::vec2 resolution,
                             const world::CameraUbo::CameraBuffer& camera, const world::Camera& lastCamera,
                             const std::shared_ptr<rhi::Texture2D>& exposure, const RenderingMode& mode);

    // Of the camera of the last render.
    float getFocalDepth() const;
    // (-focal depth, circle-of-confusion scale to half-resolution pixels, focal length, half the
    // largest radius).
    glm::vec4 getFocalParameters(glm::vec2 resolution) const;
    // The block for a resolution and sample index.
    Params makeParams(glm::vec2 resolution, unsigned long sampleIndex, bool accumulating) const;
    // The largest radius (pixels) and the number of tile dilations it needs.
    static std::pair<float, int> MaximumRadius(float screenFraction, float width);

    const rhi::RenderTarget& getHistory() const noexcept { return m_history; }
    const std::shared_ptr<rhi::UniformBuffer>& getParamsBuffer() const noexcept { return m_paramsBuffer; }

private:
    void updateDofParamsBuffer(glm::vec2 resolution, unsigned long sampleIndex, bool accumulating);
    rhi::RenderTarget gatherCoc(const rhi::RenderTarget& depth, const world::CameraUbo::CameraBuffer& camera);
    rhi::RenderTarget dilateCoc(const rhi::RenderTarget& tiles);
    std::pair<rhi::RenderTarget, rhi::RenderTarget> presort(const rhi::RenderTarget& scene,
                                                            const rhi::RenderTarget& depth,
                                                            const rhi::RenderTarget& tiles,
                                                            const world::CameraUbo::CameraBuffer& camera);
    rhi::RenderTarget stabilizeColor(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                                     const rhi::RenderTarget& downsampled,
                                     const std::shared_ptr<rhi::Texture2D>& exposure,
                                     const world::CameraUbo::CameraBuffer& camera);
    std::pair<rhi::RenderTarget, rhi::RenderTarget> filter(const rhi::RenderTarget& tiles,
                                                           const rhi::RenderTarget& presorted,
                                                           const rhi::RenderTarget& downsampled,
                                                           const world::CameraUbo::CameraBuffer& camera);
    rhi::RenderTarget median(const rhi::RenderTarget& filtered, const rhi::RenderTarget& tiles);
    rhi::RenderTarget upsample(const rhi::RenderTarget& scene, const rhi::RenderTarget& depth,
                               const rhi::RenderTarget& filtered, const rhi::RenderTarget& tiles,
                               const rhi::RenderTarget& alpha, const rhi::RenderTarget& downsampled, bool accumulating,
                               const world::CameraUbo::CameraBuffer& camera);

    const world::AutoFocus* m_autoFocus;
    const CVarRegistry& m_registry;
    rhi::RenderTarget m_history;
    world::Camera m_currentCamera;
    world::Camera m_lastCamera;
    float m_maximumRadius = 0.0f;
    std::shared_ptr<rhi::UniformBuffer> m_paramsBuffer;
};

} // namespace vistrel::renderer::rl::post
