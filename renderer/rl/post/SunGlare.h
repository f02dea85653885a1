#pragma once

// Sun glare: the chain of lens ghosts a camera shows when the sun is in or near the picture. The
// ghosts come from the installation's definition file (SunGlareDefinition), read once at
// construction. Each frame drawGlare measures how much of the sun disc is visible (a one-texel
// pass over the depth buffer) and adds every ghost, in file order, into the bloom result, or into
// a cleared half-resolution target of its own when bloom is off. Render thread.

#include "rl/base/RendererSubclass.h"
#include "rl/post/SunGlareDefinition.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

class FilesystemBase;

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

class SunGlare : public rhi::GPUResourceAllocatorUser, public RendererSubclass {
public:
    static constexpr const char* DefinitionFile = "SystemData/Textures/Vistrel/Common/Lensflare/sunGlare.xml";

    struct GhostElement {
        glm::vec3 color{1.0f};
        float positionOnAxis = 0.0f;
        float scale = 1.0f;
        float visibilityDuration = 1.0f;
        std::shared_ptr<rhi::Texture2D> flareTexture;
        float occluderScale = 1.0f;
        float occluderPositionOnAxis = 0.0f;
        std::shared_ptr<rhi::Texture2D> occluderTexture;
    };

    // "SunGlareVisibilityParams", 24 bytes.
    struct VisibilityParams {
        glm::vec2 sunPosition{0.0f};
        float sunRadius = 0.0f;
        float padding = 0.0f;
        glm::vec2 subsampleRatio{1.0f};
    };
    // "SunGlareParams", 204 bytes.
    struct GlareParams {
        glm::mat4 viewRotation{1.0f};
        glm::mat4 flatProjection{1.0f};
        glm::vec4 centerClip{0.0f};
        glm::vec4 sunClip{0.0f};
        glm::vec3 color{0.0f};
        float positionOnAxis = 0.0f;
        glm::vec3 sunDirection{0.0f};
        float scale = 1.0f;
        float inverseOccluderScale = 1.0f;
        float occluderAxisOffset = 1.0f;
        float depthAspect = 1.0f;
    };

    // Where the sun lies relative to the screen and how strongly its ghosts show: the screen
    // position (0 to 1 on screen), the clip position, the fade by the distance outside the screen
    // and the larger absolute normalised device coordinate.
    struct SunOnScreen {
        glm::vec2 screen{0.0f};
        glm::vec4 clip{0.0f};
        float fade = 0.0f;
        float largestNdc = 0.0f;
    };

    SunGlare(const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RenderExecutor& executor,
             const CVarRegistry& registry, world::TextureDataManager& textures,
             const std::shared_ptr<rhi::RenderTargetManager>& manager, const FilesystemBase& filesystem);
    ~SunGlare() override;

    // Reads the definition file into the ghosts; a missing or malformed file is logged and leaves
    // no ghosts.
    void loadDefinition();
    // The bloom with the ghosts added (or the "Glare only" target when `bloom` is empty); `bloom`
    // unchanged when the sun is below the horizon or behind the camera, the view orthographic,
    // r_lightView set, r_lensFlare 0, or (without `fixedRotation`) the sun too far off screen.
    rhi::RenderTarget drawGlare(const world::Camera& camera, const glm::vec3& sunDirection, bool fixedRotation,
                                const std::shared_ptr<rhi::Texture2D>& depth,
                                const std::shared_ptr<rhi::Texture2D>& sunOcclusion, const rhi::RenderTarget& bloom);

    static SunOnScreen ProjectSun(const world::Camera& camera, const glm::vec3& sunDirection);
    // A ghost's strength by the sun's larger absolute normalised coordinate: full while it is at
    // most `visibilityDuration`, gone at `visibilityDuration` + 0.2.
    static float GhostVisibility(float visibilityDuration, float largestNdc);
    static GlareParams MakeGlareParams(const world::Camera& camera, const glm::vec3& sunDirection,
                                       const GhostElement& ghost, float visibility, float intensity, float depthAspect);

    const std::vector<GhostElement>& getGhosts() const noexcept { return ghosts; }
    const rhi::RenderTarget& getGlareVisibility() const noexcept { return glareVisibility; }

private:
    void drawVisibility(const world::Camera& camera, const SunOnScreen& sun,
                        const std::shared_ptr<rhi::Texture2D>& depth);
    rhi::RenderTarget glareTarget(const rhi::RenderTarget& bloom);

    rhi::RenderTarget glareVisibility;
    std::vector<GhostElement> ghosts;
    const CVarRegistry& registry;
    world::TextureDataManager& textures;
    const FilesystemBase& filesystem;
};

} // namespace vistrel::renderer::rl::post
