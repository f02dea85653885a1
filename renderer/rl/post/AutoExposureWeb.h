#pragma once

// Automatic exposure of the web render path, kept on the GPU: once a frame one full-screen draw
// of "Vistrel/Web/AutoExposure.web.glsl" into a 1 x 1 target meters the scene on a grid of
// samples and moves the exposure from the last one towards the metered one (or, with the
// camera's automatic exposure off, towards the camera's own). Texel: exposure (the red channel,
// which every reader samples), metered luminance. The two targets are swapped by every update,
// so callers fetch the current texture anew after each. Both start at 0.0001. Render thread only.

#include "rl/base/RendererSubclass.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Cubemap;
class DrawCall;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
enum class ExposureUpdateMode : std::int32_t;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::post {

class AutoExposureWeb : public rhi::GPUResourceAllocatorUser, public RendererSubclass {
public:
    static constexpr float InitialExposure = 0.0001f;
    // The longest frame the adaptation follows: a longer one adapts as this one.
    static constexpr double LongestAdaptationStep = 0.05;

    AutoExposureWeb(const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RenderExecutor& executor,
                    const CVarRegistry& registry, const std::shared_ptr<rhi::RenderTargetManager>& manager);
    ~AutoExposureWeb() override;

    // One update from the view's scene (after anti-aliasing) and depth; the sky box may be null.
    // `frameSeconds` is the frame's animation step (the frame timer's), which the adaptation follows.
    void calcExposure(world::ExposureUpdateMode mode, const std::shared_ptr<rhi::Texture2D>& scene,
                      const std::shared_ptr<rhi::Texture2D>& depth, unsigned long sampleIndex,
                      const std::shared_ptr<rhi::Cubemap>& skybox, const world::Camera& camera, double frameSeconds);
    std::shared_ptr<rhi::Texture2D> getCurrentExposureTexture() const;

    // The draw of one update, as calcExposure executes it.
    rhi::DrawCall prepareDrawCall(world::ExposureUpdateMode mode, const std::shared_ptr<rhi::Texture2D>& scene,
                                  const std::shared_ptr<rhi::Texture2D>& depth, unsigned long sampleIndex,
                                  const std::shared_ptr<rhi::Cubemap>& skybox, const world::Camera& camera,
                                  double frameSeconds) const;
    // The weight the update keeps of the last exposure: 2^(-speed * min(seconds, 0.05)) while
    // adapting, 0 for an instant update, 1 while frozen; none for an unknown mode.
    static std::optional<float> EyeAdaptionWeight(world::ExposureUpdateMode mode, double seconds, float speed);

private:
    const CVarRegistry& m_registry;
    rhi::RenderTarget m_currentExposure;
    rhi::RenderTarget m_lastExposure;
};

} // namespace vistrel::renderer::rl::post
