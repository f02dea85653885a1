/*
 * Blurs the lit scene by distance from the focal plane through a chain of full-screen draws.
 * render first stores the frame's camera and largest radius, then fills the parameter buffer from
 * them, and only then runs the passes, most of which bind that buffer. Each private pass method
 * fetches its output from the target manager, draws once and returns the target for the next pass.
 * Tiles steer the presort, gather, median and composite. The stabilised half-resolution colour is
 * the one image carried to the next frame, and it is dropped as soon as a frame does not
 * stabilise.
 */
#include "rl/post/Dof.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/post/PostPassTargets.h"
#include "rl/post/TemporalAA.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include "control/automatic/AutoFocus.h"
#include "control/camera/CameraSettings.h"
#include "cvars/CVarRegistry.h"
#include "foundation/sampling/SamplingPatterns.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace vistrel::renderer::rl::post {

namespace {

// Six rotations of two 16-byte columns take 192 bytes, the focal vector ends at 208 and the 4-byte
// flag at 212. The size is written out because sizeof could include padding at the end if vec4
// were aligned to 16 bytes.
static_assert(offsetof(Dof::Params, focal) == 192 && offsetof(Dof::Params, accumulating) == 208);
constexpr unsigned ParamsSize = 212;

// The buffer is rewritten on every frame with depth of field, hence the dynamic memory here and
// the transfer destination usage below.
constexpr rhi::MemoryPropertyFlags UniformMemory = rhi::MemoryPropertyFlags(
    int(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED) | int(rhi::MemoryPropertyFlagBits::DYNAMIC));
constexpr rhi::BufferUsageFlags UniformUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::TRANSFER_DST) | int(rhi::BufferUsageFlagBits::UNIFORM));

constexpr float TwoPi = 6.2831855f;
constexpr float StabilisationFeedback = 0.05f;

// R(angle) as the shaders read a mat2: two columns, each padded to a vec4.
void putRotation(glm::vec4 (&columns)[2], float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    columns[0] = glm::vec4(c, s, 0.0f, 0.0f);
    columns[1] = glm::vec4(-s, c, 0.0f, 0.0f);
}

// The ratio applies to each side of the shading resolution: 0.5 gives a quarter of the pixels, and
// 1/16 gives one texel per tile of 256 pixels.
rhi::RenderTarget pooled(rhi::RenderTargetManager& manager, const char* name, rhi::TextureFormat format, float ratio,
                         const rhi::SamplerSpecification& sampler)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.samplerSpec = sampler;
    return manager.get(
        rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(ratio)));
}

// For depth, tile and presorted data, where a mix of two neighbours would be a value that belongs
// to neither.
const rhi::SamplerSpecification& nearest()
{
    return rhi::SamplerSpecification::NearestClampToEdge;
}

const rhi::SamplerSpecification& linear()
{
    return rhi::SamplerSpecification::LinearClampToEdge;
}

rhi::DrawCall screenPass(const char* shader, const rhi::shader::UberParams& params = {})
{
    rhi::DrawCall call;
    call.setShader(shader, params);
    lighting::setScreenPassState(call, rhi::BlendState());
    return call;
}

} // namespace

// The camera made here is a placeholder with a 90 degree horizontal angle, which the getters use
// until the first render replaces it. m_lastCamera copies m_currentCamera, so it has to stay
// declared after it. The automatic focus is a plain pointer that this class does not own; it must
// outlive its use here or be replaced through setAutoFocus.
Dof::Dof(rhi::RenderExecutor& executorToUse, const CVarRegistry& registry,
         const std::shared_ptr<rhi::RenderTargetManager>& manager, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
         const world::AutoFocus* autoFocus)
    : RendererSubclass(executorToUse, manager)
    , rhi::GPUResourceAllocatorUser("Dof", std::move(allocator))
    , m_autoFocus(autoFocus)
    , m_registry(registry)
    , m_currentCamera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1), glm::vec2(0.05f, 2000.0f))
    , m_lastCamera(m_currentCamera)
{
}

Dof::~Dof() = default;

std::pair<float, int> Dof::MaximumRadius(float screenFraction, float width)
{
    const float radius = screenFraction * width;
    // One dilation carries a tile's range one tile of 16 pixels further, so the radius is divided
    // by 16 and rounded up. A fraction of 0.02 at a width of 1920 gives 38.4 pixels, or 2.4 tiles,
    // and so 3 dilations; a fraction of 0 needs none.
    return {radius, int(std::ceil(radius * 0.0625f))};
}

float Dof::getFocalDepth() const
{
    // A camera that asks for automatic focus falls back to its own focal distance when there is no
    // focus object.
    if (m_currentCamera.getDofAutofocus() && m_autoFocus) {
        return m_autoFocus->getFocalPoint();
    }
    return m_currentCamera.getFocalPoint();
}

glm::vec4 Dof::getFocalParameters(glm::vec2 resolution) const
{
    const world::CameraSettings lens(m_currentCamera.getDofAmount(), m_currentCamera.getHorizontalFov(),
                                     m_currentCamera.getExposure());
    const float sensor = lens.getSensorSize();
    const float focalLength = lens.getFocalLength();
    const float aperture = lens.getAperture();
    // Half the width that is really rendered, because the gather works at half resolution: 1920
    // pixels at a subsample ratio of 1 give 960, at a ratio of 0.5 they give 480.
    const float halfWidth = m_currentCamera.getSubsampleRatio(0).x * resolution.x * 0.5f;
    // Dividing by the sensor size turns a length on the sensor into a share of the picture, which
    // halfWidth turns into pixels; the tiny addend prevents a division by zero. The last component
    // halves the radius for the same half-resolution grid, so 38.4 becomes 19.2. It reads
    // m_maximumRadius, which render must have set before.
    return glm::vec4(-getFocalDepth(), aperture * focalLength * halfWidth / (sensor + 1.1920929e-7f), focalLength,
                     0.5f * m_maximumRadius);
}

Dof::Params Dof::makeParams(glm::vec2 resolution, unsigned long sampleIndex, bool accumulating) const
{
    Params params;
    // The first four rotations share one angle and lie a quarter turn apart: a Halton value of
    // 0.25 gives 90, 180, 270 and 360 degrees. The last two take their angles from other bases, so
    // they turn independently of these. The same sample index gives the same rotations again.
    const float theta4 = SamplingPatterns::Halton(sampleIndex, 4) * TwoPi;
    for (int k = 0; k < 4; ++k) {
        putRotation(params.rotations[k], theta4 + float(k) * 1.5707964f);
    }
    putRotation(params.rotations[4], SamplingPatterns::Halton(sampleIndex, 2) * TwoPi);
    putRotation(params.rotations[5], SamplingPatterns::Halton(sampleIndex, 3) * TwoPi);
    params.focal = getFocalParameters(resolution);
    params.accumulating = accumulating ? 1 : 0;
    return params;
}

void Dof::updateDofParamsBuffer(glm::vec2 resolution, unsigned long sampleIndex, bool accumulating)
{
    const Params params = makeParams(resolution, sampleIndex, accumulating);
    // After the first frame the same buffer object is kept and only its contents change, so
    // getParamsBuffer goes on returning the same pointer.
    if (m_paramsBuffer) {
        executor.updateBufferData(*m_paramsBuffer, &params, MemoryAmount(ParamsSize), MemoryOffset(0));
        return;
    }
    m_paramsBuffer =
        allocateBufferPtr<rhi::UniformBuffer>("DofParams", ParamsSize, &params, UniformUsage, UniformMemory);
}

rhi::RenderTarget Dof::render(const rhi::RenderTarget& scene, const rhi::RenderTarget& depth,
                              const rhi::RenderTarget& velocity, glm::vec2 resolution,
                              const world::CameraUbo::CameraBuffer& camera, const world::Camera& lastCamera,
                              const std::shared_ptr<rhi::Texture2D>& exposure, const RenderingMode& mode)
{
    // Written as a negated comparison so that a NaN amount also returns the scene. Nothing has
    // been stored yet at this point, so getFocalDepth keeps answering for the last frame that was
    // blurred.
    if (!(camera.camera->getDofAmount() > std::numeric_limits<float>::min())) {
        return scene;
    }
    const auto [radius, dilations] = MaximumRadius(m_registry.r_dofMaxScreenFraction.value, resolution.x);
    // The radius and the camera have to be stored before updateDofParamsBuffer, which reads both
    // through getFocalParameters.
    m_maximumRadius = radius;
    m_currentCamera = *camera.camera;
    m_lastCamera = lastCamera;
    // Despite its name the flag is true while the accumulation of the still image is interrupted.
    // It selects the path of the moving view, where the downsample is stabilised over time
    // instead.
    const bool accumulating = mode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::INTERRUPTED;
    updateDofParamsBuffer(resolution, mode.currentFrameSampleIndex(), accumulating);

    rhi::RenderTarget tiles = gatherCoc(depth, camera);
    for (int i = 0; i < dilations; ++i) {
        tiles = dilateCoc(tiles);
    }
    auto [presorted, downsampled] = presort(scene, depth, tiles, camera);
    // Stabilising binds the exposure texture, so without one the frame goes on with the plain
    // downsample and the history is cleared.
    if (accumulating && exposure) {
        const rhi::RenderTarget stabilised = stabilizeColor(depth, velocity, downsampled, exposure, camera);
        downsampled = stabilised;
        m_history = stabilised;
    } else {
        // Clearing the history makes the next interactive frame start afresh instead of blending
        // in an image from before the pause.
        m_history = rhi::RenderTarget();
    }
    auto [filtered, alpha] = filter(tiles, presorted, downsampled, camera);
    // The composite uses the filtered image in its place on this path, so the handle is let go
    // before the remaining passes request their targets.
    if (!accumulating) {
        downsampled = rhi::RenderTarget();
    }
    if (m_registry.sys_spec.value != 0) {
        filtered = median(filtered, tiles);
    }
    return upsample(scene, depth, filtered, tiles, alpha, downsampled, accumulating, camera);
}

rhi::RenderTarget Dof::gatherCoc(const rhi::RenderTarget& depth, const world::CameraUbo::CameraBuffer& camera)
{
    const rhi::RenderTarget tiles =
        pooled(*fboManager, "CocTiles", rhi::TextureFormat::RGBA_16F, 1.0f / 16.0f, nearest());
    rhi::DrawCall call = screenPass("Vistrel/Post/DofClassify.glsl");
    call.setRenderTargets(attachWithLoad(tiles));
    call.uniformSampler("DepthTex", depth, nearest());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    call.uniformBuffer("DofParams", m_paramsBuffer);
    executor.executeDrawCall(call);
    return tiles;
}

rhi::RenderTarget Dof::dilateCoc(const rhi::RenderTarget& tiles)
{
    // From the second round on, the source was requested under this same name. The caller still
    // holds it during the draw, and the pass depends on the manager handing out a different
    // texture, since one texture cannot be read and written in the same draw.
    const rhi::RenderTarget dilated =
        pooled(*fboManager, "CocTilesPingPong", rhi::TextureFormat::RGBA_16F, 1.0f / 16.0f, nearest());
    rhi::DrawCall call = screenPass("Vistrel/Post/DofDilate.glsl");
    call.setRenderTargets(attachWithLoad(dilated));
    call.uniformSampler("cocTiles", tiles, nearest());
    executor.executeDrawCall(call);
    return dilated;
}

std::pair<rhi::RenderTarget, rhi::RenderTarget> Dof::presort(const rhi::RenderTarget& scene,
                                                             const rhi::RenderTarget& depth,
                                                             const rhi::RenderTarget& tiles,
                                                             const world::CameraUbo::CameraBuffer& camera)
{
    const rhi::RenderTarget presorted =
        pooled(*fboManager, "DofPresort", rhi::TextureFormat::RGBA_16F, 0.5f, nearest());
    const rhi::RenderTarget downsampled =
        pooled(*fboManager, "DofDownsample", rhi::TextureFormat::RGBA_16F, 0.5f, linear());
    rhi::DrawCall call = screenPass("Vistrel/Post/DofPresort.glsl");
    // Both images come from one draw, so the order of the attachments has to match the outputs of
    // the shader. The circles of confusion are read unfiltered later, the colour with linear
    // filtering.
    call.setRenderTargets(attachWithLoad(presorted), attachWithLoad(downsampled));
    call.uniformSampler("cocDilated", tiles, nearest());
    call.uniformSampler("DepthTex", depth, nearest());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    call.uniformSampler("sceneColor", scene, linear());
    call.uniformBuffer("DofParams", m_paramsBuffer);
    executor.executeDrawCall(call);
    return {presorted, downsampled};
}

rhi::RenderTarget Dof::stabilizeColor(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                                      const rhi::RenderTarget& downsampled,
                                      const std::shared_ptr<rhi::Texture2D>& exposure,
                                      const world::CameraUbo::CameraBuffer& camera)
{
    // With no history the input goes back unchanged, and render stores it as the history, so
    // blending starts on the second interactive frame.
    if (!m_history.isValid()) {
        return downsampled;
    }
    const rhi::RenderTarget output = pooled(*fboManager, "DofAfterTAA", rhi::TextureFormat::RGBA_16F, 0.5f, linear());
    rhi::shader::UberParams params;
    params.setMacro("SHADING_RES", "");
    params.setMacro("DOF_DEPTH_DISCARD", "");
    params.setMacro("TONEMAP_SAMPLES", "");
    params.setMacro("USE_VELOCITY", "");
    params.setConstant("BB_SIGMA", 1.4f);
    rhi::DrawCall call = screenPass("Vistrel/Post/TemporalAA.glsl", params);
    call.setRenderTargets(attachWithLoad(output));
    call.uniformSampler("Output_Current", downsampled, nearest());
    // Linear, because a reprojected position usually falls between the texels of the old image.
    // render replaces m_history only after this draw, which keeps the old image held while it is
    // read.
    call.uniformSampler("Output_Old", m_history, linear());
    call.uniformSampler("DepthTex", depth, nearest());
    call.uniformSampler("VelocityTex", velocity, nearest());
    call.uniformSampler("ExposureSampler", std::static_pointer_cast<rhi::TextureBase>(exposure), nearest());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    TemporalAA::Params block;
    // The two frames may fill different shares of their targets. With 0.5 last time and 1 now the
    // ratio is 0.5, which scales a position in this frame to the matching one in the history.
    block.historyRatio = m_lastCamera.getSubsampleRatio(0) / m_currentCamera.getSubsampleRatio(0);
    block.feedback = StabilisationFeedback;
    call.attachResource("TemporalAAParams", rhi::DataBlock<128>::fromValue(block));
    executor.executeDrawCall(call);
    return output;
}

std::pair<rhi::RenderTarget, rhi::RenderTarget> Dof::filter(const rhi::RenderTarget& tiles,
                                                            const rhi::RenderTarget& presorted,
                                                            const rhi::RenderTarget& downsampled,
                                                            const world::CameraUbo::CameraBuffer& camera)
{
    const rhi::RenderTarget filtered =
        pooled(*fboManager, "DofFilterTemp", rhi::TextureFormat::RGBA_16F, 0.5f, linear());
    // One 8-bit channel is enough for a blend weight between 0 and 1.
    const rhi::RenderTarget alpha = pooled(*fboManager, "DofAlpha", rhi::TextureFormat::R_8, 0.5f, linear());
    rhi::DrawCall call = screenPass("Vistrel/Post/Dof.glsl");
    call.setRenderTargets(attachWithLoad(filtered), attachWithLoad(alpha));
    call.uniformSampler("DownsampledColor", downsampled, linear());
    call.uniformSampler("CocTilesTex", tiles, nearest());
    call.uniformSampler("PresortTex", presorted, nearest());
    call.uniformBuffer("DofParams", m_paramsBuffer);
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    executor.executeDrawCall(call);
    return {filtered, alpha};
}

rhi::RenderTarget Dof::median(const rhi::RenderTarget& filtered, const rhi::RenderTarget& tiles)
{
    const rhi::RenderTarget output =
        pooled(*fboManager, "DofMedianFiltered", rhi::TextureFormat::RGBA_16F, 0.5f, linear());
    rhi::DrawCall call = screenPass("Vistrel/Post/DofMedian.glsl");
    call.setRenderTargets(attachWithLoad(output));
    // Read unfiltered, because a median has to choose among real texel values; interpolation would
    // already have mixed outliers into their neighbours.
    call.uniformSampler("Source", filtered, nearest());
    call.uniformSampler("CocTilesTex", tiles, nearest());
    executor.executeDrawCall(call);
    return output;
}

rhi::RenderTarget Dof::upsample(const rhi::RenderTarget& scene, const rhi::RenderTarget& depth,
                                const rhi::RenderTarget& filtered, const rhi::RenderTarget& tiles,
                                const rhi::RenderTarget& alpha, const rhi::RenderTarget& downsampled, bool accumulating,
                                const world::CameraUbo::CameraBuffer& camera)
{
    // A separate target of the scene's own kind is needed because the draw samples the scene while
    // writing the result; the scene itself stays unchanged.
    const rhi::RenderTarget output = fboManager->get(rhi::SameAs(scene, "AfterDof"));
    rhi::DrawCall call = screenPass("Vistrel/Post/DofUpsample.glsl");
    call.setRenderTargets(attachWithLoad(output));
    call.uniformSampler("sceneColor", scene, linear());
    call.uniformSampler("cocTiles", tiles, nearest());
    call.uniformSampler("FilteredTex", filtered, linear());
    // The sampler gets a texture on both paths: the half-resolution colour while the view moves,
    // otherwise the filtered image, as render has emptied the downsample by then.
    call.uniformSampler("DownSampledTex", accumulating && downsampled.isValid() ? downsampled : filtered, linear());
    call.uniformSampler("alpha", alpha, linear());
    call.uniformSampler("DepthTex", depth, nearest());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    call.uniformBuffer("DofParams", m_paramsBuffer);
    executor.executeDrawCall(call);
    return output;
}

} // namespace vistrel::renderer::rl::post
