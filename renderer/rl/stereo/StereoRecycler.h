#pragma once

// Light recycling between the two eyes of a stereo view: the dominant eye (it follows the parity
// of the frame's sample index) runs the full lighting and keeps its lit image, depth, diffuse GI
// and camera here; the other eye rebuilds its lit image from them by reprojection
// ("StereoRecycler.glsl") instead of shading everything again. The first non-dominant render of
// an accumulation is still full; recycling starts with the second. Also hands out the eye macro
// VR_EYE that foveated passes add. One recycler per frame renderer, shared by both render
// instances. Render thread only.

#include "rl/base/RendererBase.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "rhi/RenderTarget.h"
#include "rhi/shader/UberParams.h"

#include <glm/mat4x4.hpp>

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::rl {

class RenderingMode;

// "StereoRecyclerParams", 128 bytes.
struct StereoRecyclerParams {
    // Current view space to the dominant eye's texture coordinates (and depth).
    glm::mat4 currentViewToDominantUv{1.0f};
    // Current view space to the dominant eye's view space.
    glm::mat4 currentViewToDominantView{1.0f};
};
static_assert(sizeof(StereoRecyclerParams) == 128);

// The dominant eye of this frame: the parity of its sample index.
RendererBase::EyeSelection getEyeDominance(const RenderingMode& renderingMode);

class StereoRecycler {
public:
    StereoRecycler(rhi::RenderExecutor& executor, const CVarRegistry& registry);

    bool isActiveAndEnabled() const;
    bool isDominant() const;
    void setActive(bool active);
    void setDominance(bool dominant, RendererBase::EyeSelection eye, const RenderingMode& renderingMode);
    void setDominantLighting(const rhi::RenderTarget& lighting, const rhi::RenderTarget& depth,
                             const world::Camera& camera);
    void setDominantGiDiffuse(const rhi::RenderTarget& target) { m_dominantGiDiffuse = target; }

    const world::Camera& getDominantCamera() const noexcept { return m_dominantCamera; }
    RendererBase::EyeSelection getCurrentEye() const noexcept { return m_currentEye; }
    rhi::RenderTarget getDominantDiffuseGi() const { return m_dominantGiDiffuse; }
    rhi::RenderTarget getDominantDepth() const { return m_dominantDepth; }
    uint64_t getNonDominantFrames() const noexcept { return m_nonDominantFrames; }
    bool hasValidBuffers() const;
    // The dominant eye's light and depth are held (the reprojection needs both).
    bool hasDominantLighting() const { return m_dominantLighting.isValid() && m_dominantDepth.isValid(); }
    // Lets the stored targets go back to the pool.
    void invalidateBuffers();
    // VR_EYE 1 for the left eye and 2 for the right while a headset foveates; empty otherwise.
    rhi::shader::UberParams getFoveationUberParams() const;
    StereoRecyclerParams makeParams(const world::Camera& current) const;

    // The non-dominant eye's lit image into `output`, where the stencil of `depth` marks geometry.
    // `camera` is not used: the current camera comes with its buffer.
    void recycleDraw(const rhi::RenderTarget& output, const rhi::RenderTarget& lastFrame,
                     const world::CameraUbo::CameraBuffer& cameraBuffer, const world::Camera& camera,
                     const rhi::RenderTarget& depth, const rhi::RenderTarget& lastDepth,
                     const rhi::RenderTarget& normals, const rhi::RenderTarget& albedo,
                     const rhi::RenderTarget& specularRays) const;

private:
    bool m_dominant = true;
    bool m_active = false;
    uint64_t m_nonDominantFrames = 0;
    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    rhi::RenderTarget m_dominantLighting;
    rhi::RenderTarget m_dominantGiDiffuse;
    rhi::RenderTarget m_dominantDepth;
    world::Camera m_dominantCamera;
    RendererBase::EyeSelection m_currentEye = RendererBase::EyeSelection::LEFT;
};

} // namespace vistrel::renderer::rl
