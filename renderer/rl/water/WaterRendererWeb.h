#pragma once

// The water of the web render path: the water surfaces (draw type WATER_DRAW) of the web scene
// side, every one of them, drawn into a colour buffer of their own ("WaterBuffer", RGBA_16F)
// against the view's depth, which they write: each fragment refracts the scene colour behind it
// (shifted by the waves of the water normal image), absorbs it by its material's water colour,
// adds the caustics' light and reflects the sky by Fresnel's term, with the sun's highlight
// where its shadow map lets the sun through. The buffer's alpha is the weight with which its
// colour is then blended over the scene (Vistrel/Web/WaterBlend.web.glsl).
//
// Over the web scene side each material's draws carry its packed water parameters
// ("waterAbsorptionColor", "waterWindDeltaWaveHeightScale", "waterCausticIntensity" and
// "overrideWindParams"); over the desktop scene side (a render window's web path) the water
// instances of its model render manager are drawn by the same program, which reads the same words
// from the material table.
// Render thread only; the view's render instance owns one.

#include "rl/water/WaterRendererBase.h"

#include "control/camera/CameraUbo.h"
#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vistrel::renderer::rhi {
class Cubemap;
class DrawCall;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {

class ISceneRenderingManager;
class SceneRenderingManager;
class SceneRenderingManagerWeb;
class ShadowGeneratorDirectional;

class WaterRendererWeb : public WaterRendererBase {
public:
    static constexpr std::uint32_t CommonParametersSize = 304;

    // One frame's input: the view's camera and its buffer, its depth (tested and written), the
    // sky cube map (null: no reflection), the sun (direction towards it, colour; the shadow map
    // may be null) and the section plane.
    struct Parameters {
        const world::CameraUbo::CameraBuffer* cameraBuffer = nullptr;
        const world::Camera* camera = nullptr;
        rhi::RenderTarget depth;
        std::shared_ptr<rhi::Cubemap> skybox;
        glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
        glm::vec3 sunColor{1.0f};
        const ShadowGeneratorDirectional* sunShadowMap = nullptr;
        std::optional<glm::vec4> sectionPlane;
    };

    // Throws std::bad_cast when the scene is neither the web nor the desktop scene side.
    WaterRendererWeb(const CVarRegistry& registry, rhi::RenderExecutor& executor, ISceneRenderingManager& scene,
                     world::TextureDataManager& textures, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                     AnimationClock timer);

    // Whether the scene holds water surfaces.
    bool hasWater() const;
    // Draws the water and blends it over `scene`.
    void drawWater(const Parameters& parameters, const rhi::RenderTarget& scene);

    // The block the water program reads ("AlphaPassCommonParams"): the camera's pixel
    // projection, the shadow map's matrix, the section plane, the sun, the texture bias, the
    // ambient amount, the wind with the animation time and the inverse of the depth's size.
    std::array<std::uint8_t, CommonParametersSize> commonParameters(const Parameters& parameters) const;
    // The water buffer laid over `scene` by its alpha; nothing without a valid water buffer.
    void drawWaterBlending(const rhi::RenderTarget& scene, const rhi::RenderTarget& water);

private:
    // The water surfaces with `call`'s program: front faces without culling, then the back sides
    // with front faces culled.
    void drawGeometry(const rhi::DrawCall& call);

    ISceneRenderingManager& m_scene;
    SceneRenderingManagerWeb* m_web = nullptr;
    SceneRenderingManager* m_desktop = nullptr;
};

} // namespace vistrel::renderer::rl
