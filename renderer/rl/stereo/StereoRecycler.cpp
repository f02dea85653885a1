/*
 * Decides which eye shades in full, keeps that eye's results and reprojects them for the other
 * eye. setDominance records the role and eye of a render and counts the non-dominant ones;
 * isDominant reads that count, so it has to be asked after setDominance. The dominant render
 * stores its targets and camera through the setters, and recycleDraw later combines them with the
 * current camera by way of makeParams.
 */
#include "rl/stereo/StereoRecycler.h"

#include "rl/frame/RenderingMode.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

namespace vistrel::renderer::rl {

// The eyes take turns from sample to sample: index 0 gives the left eye, 1 the right, 2 the left
// again.
RendererBase::EyeSelection getEyeDominance(const RenderingMode& renderingMode)
{
    return (renderingMode.currentFrameSampleIndex() & 1u) != 0 ? RendererBase::EyeSelection::RIGHT
                                                               : RendererBase::EyeSelection::LEFT;
}

// The 90-degree, 1 x 1 camera is only a placeholder that makes the member constructible;
// setDominantLighting replaces it.
StereoRecycler::StereoRecycler(rhi::RenderExecutor& executor, const CVarRegistry& registry)
    : m_executor(executor)
    , m_registry(registry)
    , m_dominantCamera(1.5707964f, CameraParams::HORIZONTAL, {1, 1}, {0.05f, 2000.0f})
{
}

bool StereoRecycler::isActiveAndEnabled() const
{
    return m_active && m_registry.r_stereoLightRecycler.value;
}

// Reports dominant, whatever setDominance stored, until two non-dominant renders have been
// counted. The first one raises the count to 1 and is still shaded in full; the second raises it
// to 2 and gets the stored false.
bool StereoRecycler::isDominant() const
{
    if (!isActiveAndEnabled() || m_nonDominantFrames < 2) {
        return true;
    }
    return m_dominant;
}

// Repeating the current state changes nothing, so this may be called every frame without losing
// the count. Switching off clears it, and the next activation has to count two non-dominant
// renders again before recycling.
void StereoRecycler::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    m_active = active;
    if (!m_active || !m_registry.r_stereoLightRecycler.value) {
        m_nonDominantFrames = 0;
    }
}

void StereoRecycler::setDominance(bool dominant, RendererBase::EyeSelection eye, const RenderingMode& renderingMode)
{
    if (!isActiveAndEnabled()) {
        return;
    }
    m_dominant = dominant;
    m_currentEye = eye;
    // A render that restarts the accumulation is not counted, which puts off the start of
    // recycling by that render.
    if (!dominant && renderingMode.getFrameAccumulationState() != RenderingMode::FrameAccumulationState::RESTARTED) {
        ++m_nonDominantFrames;
    }
}

// Light, depth and camera must come from the same render: makeParams projects with this camera,
// and the result is compared with this depth.
void StereoRecycler::setDominantLighting(const rhi::RenderTarget& lighting, const rhi::RenderTarget& depth,
                                         const world::Camera& camera)
{
    m_dominantLighting = lighting;
    m_dominantDepth = depth;
    m_dominantCamera = camera;
}

// Stricter than hasDominantLighting, as it also asks for the diffuse GI, which arrives through a
// setter of its own.
bool StereoRecycler::hasValidBuffers() const
{
    return m_dominantDepth.isValid() && m_dominantGiDiffuse.isValid() && m_dominantLighting.isValid();
}

// Only the targets are dropped; the camera, the role and the count of non-dominant renders stay.
void StereoRecycler::invalidateBuffers()
{
    m_dominantLighting = rhi::RenderTarget();
    m_dominantGiDiffuse = rhi::RenderTarget();
    m_dominantDepth = rhi::RenderTarget();
}

rhi::shader::UberParams StereoRecycler::getFoveationUberParams() const
{
    rhi::shader::UberParams params;
    if (m_registry.vr_hmd.value && m_registry.vr_foveation.value) {
        params.setConstant("VR_EYE", m_currentEye == RendererBase::EyeSelection::LEFT ? 1 : 2);
    }
    return params;
}

StereoRecyclerParams StereoRecycler::makeParams(const world::Camera& current) const
{
    // Read from right to left: current view space to world space, then into the dominant eye's
    // view space.
    const glm::mat4 toDominantView = m_dominantCamera.getViewMatrix() * current.getInverseViewMatrix();
    StereoRecyclerParams params;
    // The unjittered projection keeps the dominant camera's subpixel offset out of the lookup. The
    // result is homogeneous and needs the division by w.
    params.currentViewToDominantUv =
        world::Camera::TO_UV * m_dominantCamera.getUnjitteredProjectionMat4() * toDominantView;
    params.currentViewToDominantView = toDominantView;
    return params;
}

void StereoRecycler::recycleDraw(const rhi::RenderTarget& output, const rhi::RenderTarget& lastFrame,
                                 const world::CameraUbo::CameraBuffer& cameraBuffer, const world::Camera&,
                                 const rhi::RenderTarget& depth, const rhi::RenderTarget& lastDepth,
                                 const rhi::RenderTarget& normals, const rhi::RenderTarget& albedo,
                                 const rhi::RenderTarget& specularRays) const
{
    // The stored targets are not tested here, so a caller has to ask hasDominantLighting first.
    if (!isActiveAndEnabled() || cameraBuffer.camera == nullptr) {
        return;
    }
    rhi::shader::UberParams params = getFoveationUberParams();
    params.setEmptyMacro("SPECULAR_RAYLENGTHS", specularRays.isValid());
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/StereoRecycler.glsl", params);
    call.setRenderTargets(output, rhi::attachStencilOnly(depth));
    rhi::PipelineState& state = call.pipelineState;
    state.blend = rhi::BlendState();
    // With the depth test off, the stencil alone limits the draw to pixels that hold geometry.
    state.depthStencil = rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false),
                                                GBuffer::MaskStencilBit(GBuffer::StencilBits::GEOMETRY));
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.setupFullscreenDraw();
    // Reprojected positions fall between texels, so the colour images are filtered linearly.
    const rhi::SamplerSpecification sceneColour = rhi::SamplerSpecification::LinearClampToEdge;
    call.uniformSampler("Depth", depth, depth.getTextureSamplingParameters());
    // The reprojection reads depth and light only; normals, albedo, the last depth and the
    // specular ray lengths are offered to the program.
    const rhi::BindingFlags optional(rhi::BindingFlagBits::OPTIONAL);
    call.uniformSampler("NormalTex", normals, normals.getTextureSamplingParameters(), optional);
    call.uniformSampler("AlbedoTex", albedo, albedo.getTextureSamplingParameters(), optional);
    // Bound under the same condition that sets SPECULAR_RAYLENGTHS, so macro and texture agree.
    if (specularRays.isValid()) {
        call.uniformSampler("SpecularRays", specularRays, specularRays.getTextureSamplingParameters(), optional);
    }
    call.uniformSampler("LastDepth", lastDepth, lastDepth.getTextureSamplingParameters(), optional);
    call.uniformSampler("LastFrame", lastFrame, sceneColour);
    call.uniformSampler("DominantFrame", m_dominantLighting, sceneColour);
    call.uniformSampler("DominantDepth", m_dominantDepth, m_dominantDepth.getTextureSamplingParameters());
    // The two matrices fill the 128-byte block exactly.
    call.attachResource("StereoRecyclerParams", rhi::DataBlock<128>::fromValue(makeParams(*cameraBuffer.camera)));
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    m_executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl
