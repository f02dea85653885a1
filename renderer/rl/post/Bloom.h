#pragma once

// Bloom: the bright parts of the lit scene spread over their surroundings. Five full-screen passes
// halve the scene into a chain of downsampled targets ("BloomDownsampled0" to 4, half to 1/32 of
// the scene), five more walk back up the chain ("BloomUpsampled4" to 0), each blending one level
// with the blurred level below it; the last one also adds the lens flare (ghosts of the smallest
// level and a star-shaped streak image turned with the camera). The result is the half-resolution
// "BloomUpsampled0", to which the sun glare adds its ghosts before tone mapping. Render thread.

#include "rl/base/RendererSubclass.h"

#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::world {
class Camera;
class TextureDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::post {

class Bloom : public RendererSubclass {
public:
    enum class BloomFlags : uint32_t { Default = 0, NoLensFlare = 1 };

    static constexpr unsigned Levels = 5;
    // The chain's first level is this many texels high at every picture size (half of 720 lines):
    // the bloom spreads over the same share of the picture whatever its size.
    static constexpr float FirstLevelHeight = 360.0f;
    static constexpr const char* LensStarFile = "Vistrel/Common/lensstar.png";

    // "BlurDownsampleParams", 12 bytes.
    struct BlurDownsampleParams {
        glm::vec2 texelSize{0.0f};
        float level = 0.0f;
    };
    // "BlurUpsampleParams", 76 bytes.
    struct BlurUpsampleParams {
        glm::mat4 lensStarMatrix{1.0f};
        float lensFlareAmount = 0.0f;
        float passWeight = 1.0f;
        float bloomFactor = 1.0f;
    };

    // Loads the lens star image (a missing file leaves the error texture in its place).
    Bloom(rhi::RenderExecutor& executor, const CVarRegistry& registry, world::TextureDataManager& textures,
          const std::shared_ptr<rhi::RenderTargetManager>& manager);
    ~Bloom() override;

    // The bloom of `scene` (the lit high-dynamic-range image; `depth` the G-buffer's depth):
    // "BloomUpsampled0" of this frame, or an empty target when bloom is off (vr_hmd, r_lightView,
    // or a zero bloom weight).
    rhi::RenderTarget renderIntoRT(const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& depth,
                                   const rhi::RenderTarget& scene, BloomFlags flags) const;
    void downscaleSceneBuffer(const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& depth,
                              const rhi::RenderTarget& scene, std::array<rhi::RenderTarget, Levels>& downsampled) const;
    void upscaleBloom(const world::Camera& camera, const std::array<rhi::RenderTarget, Levels>& downsampled,
                      std::array<rhi::RenderTarget, Levels>& upsampled, BloomFlags flags) const;

    // The bloom weight tone mapping gives the bloom: 0 with vr_hmd, else
    // r_bloomIntensity^1.5 * 0.7.
    static float getBloomBlendingFactor(const CVarRegistry& registry);
    // The lens star turned by `angle` (radians) about the middle of the image, as the row vector
    // (u, v, 1) times its upper-left 3 x 3 part.
    static glm::mat4 LensStarMatrix(float angle);
    // The parameters of upsample pass `pass` (0 to 4) for a camera whose lens star angle is
    // `angle`.
    static BlurUpsampleParams UpsampleParams(const CVarRegistry& registry, unsigned pass, float angle,
                                             BloomFlags flags);
    // The lens star angle of a camera: the y of its view with the two-point pitch plus the z of
    // its right vector.
    static float LensStarAngle(const world::Camera& camera);

    const std::shared_ptr<rhi::Texture2D>& getLensStar() const noexcept { return lensStar; }

private:
    const CVarRegistry& registry;
    std::shared_ptr<rhi::Texture2D> lensStar;
};

} // namespace vistrel::renderer::rl::post
