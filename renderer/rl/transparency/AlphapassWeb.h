#pragma once

// The transparency pass of the web render path: the view's TRANSPARENT_DRAW surfaces over its
// composed scene, order-independent, in three draws. The accumulation draw sums each fragment's
// shaded colour and coverage, weighted by depth ("AlphaWebAccumulation", RGBA_16F, whose alpha
// keeps the product of what the fragments let through, and "AlphaWebBuffer", R_16F); the
// modulation draw records the product of the fragments' tints ("AlphaWebModulation", RGBA_8); the
// assembly lays both over the scene into "AlphaTempA". A fragment is shaded as the desktop pass
// shades a transparent layer (the material table's colour and opacity, the sun under its shadow
// map, the ambient amount), so one layer over the scene gives the desktop pass's picture; the tint
// comes with each material's draws ("TintColor", the grey of its luminance in the white-model
// modes).
// Both geometry draws test against the view's depth without writing it, front faces first, then
// the back sides.
//
// The depth weight is r_alphaWebScale times the fragment's depth to the power r_alphaWebPower, read
// every frame. The surfaces are the web scene side's merged batches, or, over the desktop scene
// side (a render window's web path), the view's culled transparent instances of its model render
// manager, drawn with the same programs in their desktop variants.
// Render thread only; the view's render instance owns one pass.

#include "rl/base/RendererSubclass.h"
#include "rl/culling/CullingId.h"

#include "control/camera/CameraUbo.h"
#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
}

namespace vistrel::renderer::rl {

class ISceneRenderingManager;
class SceneRenderingManager;
class SceneRenderingManagerWeb;
class ShadowGeneratorDirectional;

class AlphapassWeb : public RendererSubclass {
public:
    static constexpr uint32_t CommonParametersSize = 304;

    // One frame's input: the view's camera buffer, its depth, culling view, sun (direction towards
    // it; the shadow map may be null) and section plane.
    struct Parameters {
        const world::CameraUbo::CameraBuffer* cameraBuffer = nullptr;
        rhi::RenderTarget depth;
        CullingId cullingId;
        glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
        const ShadowGeneratorDirectional* sunShadowMap = nullptr;
        std::optional<glm::vec4> sectionPlane;
    };

    AlphapassWeb(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                 const std::shared_ptr<rhi::RenderTargetManager>& fboManager, ISceneRenderingManager& scene);

    // Whether the view's last cull holds transparent surfaces.
    bool hasTransparentDraws() const;
    // Draws the transparent surfaces over `target` and makes `target` the result ("AlphaTempA").
    void drawAlpha(const Parameters& parameters, rhi::RenderTarget& target);

    // The steps of drawAlpha.
    // ("AlphaWebAccumulation", "AlphaWebBuffer")
    std::pair<rhi::RenderTarget, rhi::RenderTarget> drawAccumulationBuffer(const Parameters& parameters);
    rhi::RenderTarget drawModulationBuffer(const Parameters& parameters);
    void assembleFinal(const rhi::RenderTarget& coverage, const rhi::RenderTarget& accumulation,
                       const rhi::RenderTarget& modulation, rhi::RenderTarget& target);

    // The common block the desktop pass's shading reads ("AlphaPassCommonParams"): the shadow
    // map's matrix, the section plane, the sun, the texture bias and the ambient amount.
    std::array<uint8_t, CommonParametersSize> commonParameters(const Parameters& parameters) const;

private:
    rhi::DrawCall geometryCall(const char* shader, const Parameters& parameters) const;
    // The view's transparent surfaces with `call`'s program, front faces, then the back sides;
    // `tint` (web scene side only) also sets each material's tint.
    void drawGeometry(const rhi::DrawCall& call, bool shaded, CullingId id, bool tint);

    const CVarRegistry& m_registry;
    SceneRenderingManagerWeb* m_web = nullptr;
    SceneRenderingManager* m_desktop = nullptr;
};

} // namespace vistrel::renderer::rl
