#pragma once

// Draws the auxiliary renderables of a manager over a view's finished image: one draw call whose
// state changes between up to 38 indirect multi-draws, one per non-empty bucket. The front
// passes draw opaque buckets before blended ones and, within each, depth-tested and written,
// tested only, then untested; each with depth bias off and on and with no, front or back faces
// culled. Two behind passes then draw what was drawn depth-tested and written once more where
// the scene hides it, faintly. Renderables share a depth target of their own (cleared every
// frame); the scene's depth hides them where it is nearer. They are drawn with 4 samples per
// pixel into targets of the drawer's own, which the image is copied into first and resolved from
// after (not with `r_auxRenderablesDisableMSAA`, nor for targets at least
// `r_auxRenderablesMSAAMaxResolution` wide and high; then the depth target is a pooled one); the
// multisampled targets are kept while the size stays and released by a frame without. The
// shader places vertices through the view's camera record and the parameter block's matrix from
// that camera's view space to the drawing camera's screen. The sun's light on them is scaled by
// what the sun-occlusion texel lets through. Render thread only.

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/selection/EntityVisualEffect.h"
#include "rl/selection/SelectionHighlight.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTargetManager;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderablesManager;

class AuxRenderablesDrawer : public rhi::GPUResourceAllocatorUser {
public:
    // "DrawRenderablesParams": the matrix from the view space of the camera buffer's camera to
    // the drawing camera's unjittered screen texture coordinates, the sun direction, the draw
    // parameter, three ones, the reciprocal size of the call's first target and the drawing
    // camera's depth-to-position pair.
    struct DrawRenderablesParams {
        float viewToUv[16];
        float sunDirection[3];
        uint32_t drawParameter;
        float ones[3];
        uint32_t padding;
        float inverseResolution[2];
        float depthToPos[2];
    };
    static_assert(sizeof(DrawRenderablesParams) == 112);

    AuxRenderablesDrawer(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                         const CVarRegistry& registry, AuxRenderablesManager& manager);
    ~AuxRenderablesDrawer() override;
    // A frame renderer's drawer of `manager`'s renderables (none without a manager), the manager
    // given the renderer's highlight provider.
    static std::unique_ptr<AuxRenderablesDrawer>
    makeForRenderer(AuxRenderablesManager* manager, const rhi::GPUResourceAllocatorPtr& allocator,
                    rhi::RenderExecutor& executor, const CVarRegistry& registry,
                    std::shared_ptr<selection::SelectionHighlight::IDataProvider> highlights);

    // Draws every visible renderable onto `colour` (nothing without a valid scene depth, or with
    // nothing to draw, or during a capture unless `r_auxRenderablesForceVisibleInCapture`) and
    // returns `colour`. `camera` places them on the image, `cameraBuffer` holds the view's camera
    // record the shader reads positions and the eye from; `sunOcclusion`: the share of the sun
    // let through, in its texel's red (none: all of it). Single-sampled, their depth target comes
    // from `targets`.
    rhi::RenderTarget render(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                             const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                             const glm::vec3& sunDirection, const world::CameraUbo::CameraBuffer& cameraBuffer,
                             rhi::RenderTargetManager& targets, bool captureWithoutVR);
    // Whether a target of this size is drawn multisampled.
    bool usesMsaa(glm::uvec2 size) const;
    // The multisampled colour target, while one is kept.
    const std::shared_ptr<rhi::Texture2D>& getMsaaColour() const noexcept { return m_msaaColour; }
    // The triangles of the renderables carrying `effect` into the prepared call (the highlight's
    // silhouette pass), from the manager's highlight commands of that effect: their vertices and
    // instance records from the manager's buffers, "Matrices", "Materials", `cameraBuffer` as
    // "CameraDataUbo" and the parameter block of its camera. Nothing, and the call untouched,
    // when no drawn renderable carries it.
    void drawAuxRenderableWithEffect(rhi::DrawCall& call, const world::CameraUbo::CameraBuffer& cameraBuffer,
                                     const selection::EntityVisualEffect& effect);
    // How many indirect draws the last render submitted.
    int getLastSubmissionCount() const noexcept { return m_submissions; }

private:
    void drawAuxRenderables(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                            const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                            const glm::vec3& sunDirection, const world::CameraUbo::CameraBuffer& cameraBuffer,
                            bool msaa);
    // The multisampled colour (of `format`) and depth textures of `size`, kept while they fit.
    void prepareMsaaTargets(glm::uvec2 size, rhi::TextureFormat format);
    // The image into every sample of the multisampled colour; the multisampled depth cleared.
    void copyIntoMsaaTargets(const rhi::RenderTarget& colour);
    // Attaches "DrawRenderablesParams" for `camera` drawing over the view space of
    // `cameraBuffer`'s camera, into the call's first target.
    void updateDrawParams(rhi::DrawCall& call, const glm::vec3& sunDirection,
                          const world::CameraUbo::CameraBuffer& cameraBuffer, const world::Camera& camera,
                          unsigned drawParameter) const;
    void prepareVertexInput(rhi::DrawCall& call) const;
    // "Matrices" and "Materials", and with `bindTextures` the manager's textures.
    void setBuffers(rhi::DrawCall& call, bool bindTextures) const;
    // Every bucket in turn: the front passes, then the behind passes.
    void processDrawElements(rhi::DrawCall& call);
    // One bucket with `cull` faces culled; depth and bias state are the caller's.
    void processFrontPass(rhi::DrawCall& call, AuxMaterial::AlphaBlending blending, detail::WriteDepth writeDepth,
                          bool polygonOffset, rhi::CullFaceMode cull);
    // Where the scene hides them, the renderables of `blending` drawn depth-tested and written
    // without bias, back faces culled, with "BEHIND_PASS" (set for the rest of the call's life).
    void processBehindPass(rhi::DrawCall& call, AuxMaterial::AlphaBlending blending);
    // The first `count` commands of `commands` as one multi-draw; nothing when there are none.
    // Whether it drew.
    bool submitInstancedDrawCall(rhi::DrawCall& call, const std::shared_ptr<rhi::DrawIndirectBo>& commands,
                                 uint32_t count);

    rhi::RenderExecutor& m_executor;
    AuxRenderablesManager& m_manager;
    const CVarRegistry& m_registry;
    // The multisampled colour, and the depth target: the multisampled depth texture while
    // multisampling, else one from the pool held while the frame draws.
    std::shared_ptr<rhi::Texture2D> m_msaaColour;
    std::shared_ptr<rhi::Texture2D> m_msaaDepth;
    rhi::RenderTarget m_depth;
    int m_submissions = 0;
};

} // namespace vistrel::renderer::rl::auxrenderables
