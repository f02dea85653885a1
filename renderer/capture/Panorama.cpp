/*
 * Captures a panorama as a sequence of camera views, with one finished capture frame for each.
 * `start` fixes the layout, allocates the targets and records the starting view; `update` then
 * aims the camera from the count of finished frames, and `onCaptureFrameFinished` stitches the
 * result and moves the count on. Because the count changes only there, the camera holds one slice
 * for as many frames as it needs to converge. `drawSlice` relies on the slice index, row and eye
 * that the last `update` stored. A nonzero expected count marks a running capture, and `stop` and
 * `abandon` both end it by zeroing the counters and releasing the targets.
 */
#include "capture/Panorama.h"

#include "rl/frame/CaptureFrameSink.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/MathUtils.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "textures/TextureFiles.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace vistrel::renderer::capture {

namespace {

using Usage = rhi::TextureUsageFlagBits;

// The slices look this far above and below the horizon.
constexpr float RowPitch = 0.753982f;
// Field of view of a slice (square).
constexpr float SliceFieldOfView = 1.63363f;
// Columns each slice writes beyond its share on both sides, blended with its neighbours.
constexpr int32_t Margin = 20;
// Half the distance between the eyes of a stereo panorama.
constexpr float EyeOffset = 0.035f;
// At this floor a mono panorama takes 202 slices: two rows of 100 passes, plus one more slice in
// each row.
constexpr float MinimumPixelCopyRatio = 0.01f;
// The starting view is metered at a quarter of the slices' side, but no smaller than this: its
// exposure comes from a histogram of a fixed count of samples, whatever the view's size, and at
// the slices' own size it cost as much as a slice of its own.
constexpr int32_t MeteringDivisor = 4;
// The floor is itself capped by the slice's side in `start`, so the metering view never becomes
// larger than a slice.
constexpr int32_t MinimumMeteringSide = 32;

rhi::SamplerSpecification linearClamp()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// Both targets share one set of uses: the stitch writes the high-dynamic-range one as a storage
// image and the normalising draw samples it, while the low-dynamic-range one is drawn into and
// then read back for the file.
rhi::TextureUsageFlags targetUsage()
{
    rhi::TextureUsageFlags flags;
    for (const Usage bit :
         {Usage::STORAGE, Usage::SAMPLED, Usage::ATTACHMENT, Usage::TRANSFER_SOURCE, Usage::TRANSFER_DEST}) {
        flags |= bit;
    }
    return flags;
}

// Handed to the stitch shader as one block of data, so the order and types of the fields have to
// match the block declared there.
struct PanoramaStitchParams {
    glm::mat4 uvProjectionView;
    float x0;
    float y0;
    float width;
    float rowHeight;
    float rowSide;
    float marginRatio;
    float heading;
};
// A matrix of 64 bytes and seven floats of 4 give 92, with no padding, which also fits the
// 128-byte block used in `drawSlice`.
static_assert(sizeof(PanoramaStitchParams) == 92);

} // namespace

// For a resolution of 2048 and a ratio of 0.25, a mono panorama is 4096 wide with n = 4: five
// slices per row, ten frames and 1024 columns per pass. In stereo the stride shrinks to 0.05, so n
// = 20, with 21 slices per row, 42 frames per eye and 84 in all.
PanoramaLayout PanoramaLayout::of(int32_t resolution, float pixelCopyRatio, bool stereo)
{
    PanoramaLayout layout;
    const float ratio = std::max(pixelCopyRatio, MinimumPixelCopyRatio);
    layout.strideMultiplier = stereo ? ratio * 0.2f : ratio;
    const auto n = static_cast<int32_t>(std::ceil(1.0f / layout.strideMultiplier));
    layout.resolution = resolution;
    layout.panoramaWidth = 2 * resolution;
    // One slice more than the passes that cover the width. With a stride of 0.25 the fifth slice
    // has turned a full circle and looks the same way as the first.
    layout.slicesPerRow = n + 1;
    layout.framesPerEye = 2 * n + 2;
    layout.expectedFrames = stereo ? 4 * n + 4 : 2 * n + 2;
    // Truncated to whole columns and kept at 1 or more, so that a tiny stride still moves each
    // slice on.
    layout.columnsPerPass =
        std::max(1, static_cast<int32_t>(layout.strideMultiplier * static_cast<float>(layout.panoramaWidth)));
    return layout;
}

// The registry, the camera control and the file system are held by reference and must outlive this
// object. The animation callback may be empty; `update` checks it before the call.
Panorama::Panorama(const CVarRegistry& registry, std::function<void(double)> fixAnimationFrameTime,
                   ::vistrel::control::CameraControl& camera, FilesystemBase& filesystem)
    : rhi::GPUResourceAllocatorUser("Panorama", std::nullopt)
    , m_filesystem(filesystem)
    , m_fixAnimationFrameTime(std::move(fixAnimationFrameTime))
    , m_registry(registry)
    , m_camera(camera)
{
}

Panorama::~Panorama() = default;

// The same formula as in `PanoramaLayout::of`; the two have to change together. It reads the
// settings as they are now, whereas a running capture keeps the layout that `start` made.
float Panorama::GetStrideSizeMultiplier(const CVarRegistry& registry)
{
    const float ratio = std::max(registry.pa_pixelCopyRatio.value, MinimumPixelCopyRatio);
    return registry.pa_stereo.value ? ratio * 0.2f : ratio;
}

// Checks and allocations come before the counters are set, so on a fresh object a failed start
// leaves `isActive()` false and `update` does nothing.
bool Panorama::start(const world::Camera& camera, const std::filesystem::path& path)
{
    if (path.empty()) {
        PLOG_ERROR << "No Panorama filename specified.";
        return false;
    }
    if (!getGPUResourceAllocator()) {
        PLOG_ERROR << "Panorama: no GPU memory to render into";
        return false;
    }
    m_stereo = m_registry.pa_stereo.value;
    m_layout = PanoramaLayout::of(m_registry.pa_resolution.value, m_registry.pa_pixelCopyRatio.value, m_stereo);
    m_outputPath = m_filesystem.getFullPath(FileType::Data, path, L"png", DirType::Writable);
    // Slices are squares of half the panorama's height for one eye: 1024 x 1024 for a resolution
    // of 2048.
    const int32_t half = m_layout.resolution / 2;
    setCaptureResolution(glm::uvec2(static_cast<unsigned>(half), static_cast<unsigned>(half)));
    // In stereo the two eyes are stacked, so the image is twice as high: 4096 x 4096 for a
    // resolution of 2048, against 4096 x 2048 in mono.
    const glm::uvec2 size(static_cast<unsigned>(m_layout.panoramaWidth),
                          static_cast<unsigned>(m_stereo ? m_layout.panoramaWidth : m_layout.resolution));
    const auto allocate = [this, size](const char* name, rhi::TextureFormat format) {
        return allocatePrivateRenderTarget(
            name, format, size, linearClamp(), rhi::InitialClearState::NONE, targetUsage(), rhi::MipMapLevels(1),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
    };
    m_ldrTarget = allocate("Panorama::LDRRenderTarget", rhi::TextureFormat::RGBA_8);
    m_hdrTarget = allocate("Panorama::HDRRenderTarget", rhi::TextureFormat::RGBA_16F);
    m_ldrTexture = std::dynamic_pointer_cast<rhi::Texture2D>(m_ldrTarget.getTexture());
    m_hdrTexture = std::dynamic_pointer_cast<rhi::Texture2D>(m_hdrTarget.getTexture());
    if (!m_ldrTexture || !m_hdrTexture) {
        PLOG_ERROR << "Panorama: the panorama's render targets could not be allocated";
        releaseTargets();
        return false;
    }
    m_finishedFrames = 0;
    m_expectedFrames = m_layout.expectedFrames;
    m_metering = true;
    // Reset here so that a failure of the previous capture is not reported for this one.
    m_written = true;
    m_meteringView = camera.getCameraParams();
    // A resolution of 2048 gives slices of 1024 and a metering side of 256. At 100 the quarter of
    // 50 is 12 and is raised to 32; at 40 the slice's own 20 is the limit.
    const auto metering = static_cast<unsigned>(std::min(half, std::max(half / MeteringDivisor, MinimumMeteringSide)));
    m_meteringView.setResolution(metering, metering);
    m_position = camera.getPosition();
    const glm::vec3 view = camera.getNormalizedViewWithTwoPointPitch();
    // The last term is half the angle of one pass, about 0.785 radians for a stride of 0.25.
    // `drawSlice` adds it back to obtain the heading of the original view.
    m_startYaw = std::atan2(view.x, view.z) + glm::half_pi<float>() - glm::pi<float>() * m_layout.strideMultiplier;
    m_started = std::chrono::steady_clock::now();
    m_stepStarted = m_started;
    m_stepFrames = 0;
    return true;
}

void Panorama::update()
{
    if (!isActive()) {
        return;
    }
    // Called on each active frame, metering included, with a time step of zero, so that slices
    // taken one after another show the same moment.
    if (m_fixAnimationFrameTime) {
        m_fixAnimationFrameTime(0.0);
    }
    ++m_stepFrames;
    if (m_metering) {
        // The view the person looks at converges first, smaller than a slice.
        m_camera.updateCameraParams(m_meteringView);
        return;
    }
    // With five slices per row and ten frames per eye, frame 7 is slice 2 of the first eye's lower
    // row, and frame 13 is slice 3 of the second eye's upper row.
    m_sliceIndex = m_finishedFrames % m_layout.slicesPerRow;
    // The turn is derived from the whole-number column count and not from the stride, so the angle
    // and the place written in the image stay in step after truncation. With 1024 of 4096 columns,
    // each slice turns a quarter circle.
    const float yaw = m_startYaw
                      - glm::two_pi<float>() * static_cast<float>(m_sliceIndex * m_layout.columnsPerPass)
                            / static_cast<float>(m_layout.panoramaWidth);
    m_firstEye = m_finishedFrames < m_layout.framesPerEye;
    m_lowerRow = (m_finishedFrames % m_layout.framesPerEye) >= m_layout.slicesPerRow;
    m_sliceAngles = glm::vec3(m_lowerRow ? RowPitch : -RowPitch, yaw, 0.0f);
    glm::vec3 eye = m_position;
    if (m_stereo) {
        // Only the yaw turns the offset, not the pitch: the eyes stay level, and both rows of one
        // eye are taken from the same point for a given column.
        const glm::vec3 offset = util::math::QuatFromEuler(glm::vec3(0.0f, yaw, 0.0f)) * glm::vec3(EyeOffset, 0, 0);
        eye += m_firstEye ? offset : -offset;
    }
    const glm::quat orientation = util::math::QuatFromEuler(m_sliceAngles);
    CameraParams params;
    params.setPosition(eye.x, eye.y, eye.z);
    params.setOrientationQuat(orientation.w, orientation.x, orientation.y, orientation.z);
    params.setFieldOfView(CameraParams::HORIZONTAL, SliceFieldOfView);
    if (const std::optional<glm::uvec2>& resolution = getCaptureResolution()) {
        params.setResolution(resolution->x, resolution->y);
    }
    m_camera.updateCameraParams(params);
}

void Panorama::onCaptureFrameFinished(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    if (!isActive() || isDone()) {
        return;
    }
    // Checked before metering or stitching, so that an incomplete frame neither sets the exposure
    // nor enters the sums.
    if (const uint32_t skipped = executor.getDrawCallsWithoutPipelineThisFrame(); skipped > 0) {
        abandon(skipped);
        return;
    }
    if (m_metering) {
        // The exposure metered on the converged view is kept from the next frame on.
        logStep();
        m_metering = false;
        return;
    }
    // The target was allocated without an initial clear, and the stitch reads what is there and
    // adds to it, so the sums have to start from zero.
    if (m_finishedFrames == 0) {
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.0f);
        executor.clearRenderTargets(clear, m_hdrTarget);
    }
    drawSlice(textures, executor);
    // Asked again because the stitch and normalising draws may themselves have lacked a pipeline,
    // which the first check could not have seen.
    if (const uint32_t skipped = executor.getDrawCallsWithoutPipelineThisFrame(); skipped > 0) {
        abandon(skipped);
        return;
    }
    logStep();
    ++m_finishedFrames;
    if (m_finishedFrames == m_expectedFrames) {
        stop(executor);
    }
}

void Panorama::drawSlice(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    if (!textures.color) {
        PLOG_WARNING << "Panorama: a slice arrived without its image";
        return;
    }
    const world::Camera& camera = m_camera.getCurrentMainCamera();
    const int32_t rowHeight = static_cast<int32_t>(static_cast<float>(m_layout.resolution) * 1.04f * 0.5f);
    const int32_t rowStart = m_lowerRow ? m_layout.resolution - rowHeight : 0;
    const int32_t eyeStart = m_firstEye ? 0 : m_layout.resolution;
    const int32_t width = m_layout.columnsPerPass + 2 * Margin;
    PanoramaStitchParams params{};
    params.uvProjectionView = camera.getUvProjectionMat4() * camera.getViewMatrix();
    // With 1024 columns per pass, slice 0 starts at column -20 and slice 1 at 1004. Each is 1064
    // wide, so neighbours overlap by 40 columns.
    params.x0 = static_cast<float>(m_sliceIndex * m_layout.columnsPerPass - Margin);
    params.y0 = static_cast<float>(rowStart + eyeStart);
    params.width = static_cast<float>(width);
    params.rowHeight = static_cast<float>(rowHeight);
    params.rowSide = m_lowerRow ? 13.0f : -13.0f;
    params.marginRatio = static_cast<float>(Margin) / static_cast<float>(width);
    params.heading = m_startYaw + glm::pi<float>() * m_layout.strideMultiplier;

    rhi::DrawCall stitch;
    stitch.setShader("Vistrel/Capture/PanoramaStitch.glsl", {});
    stitch.uniformSampler("sceneTexture", textures.color, linearClamp());
    rhi::TextureImageBinding image;
    image.texture = rhi::WeakRenderTarget(m_hdrTarget);
    image.access = rhi::ImageAccessType::READ_WRITE;
    image.format = rhi::ImageUnitFormat::RGBA16F;
    image.mipLevelCount = 1;
    stitch.uniformImageTexture("panoramaTexture", image, true);
    stitch.attachResource("PanoramaStitchParams", rhi::DataBlock<128>::fromValue(params));
    stitch.setupComputeDispatchWorkItems(glm::uvec3(static_cast<unsigned>(width), static_cast<unsigned>(rowHeight), 1));
    executor.executeDrawCall(stitch);

    // Redraws the whole panorama from the sums after each slice, so the texture from
    // `getWipTexture` shows the progress and is already complete when `stop` saves it.
    rhi::DrawCall normalize;
    normalize.setShader("Vistrel/Capture/PanoramaNormalize.glsl", {});
    normalize.setRenderTargets(m_ldrTarget);
    normalize.uniformSampler("source", std::static_pointer_cast<rhi::TextureBase>(m_hdrTexture), linearClamp());
    normalize.pipelineState.blend = rhi::BlendState();
    normalize.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    normalize.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    normalize.setupFullscreenDraw();
    executor.executeDrawCall(normalize);
    executor.executePendingDrawCommands();
}

// Must run before `m_finishedFrames` is raised and before `m_metering` is cleared, because the
// slice number and the choice of message come from them.
void Panorama::logStep()
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_stepStarted).count();
    const int32_t side = m_layout.resolution / 2;
    if (m_metering) {
        PLOG_INFO << "Panorama: the starting view (" << m_meteringView.resolution[0] << " x "
                  << m_meteringView.resolution[1] << ") converged over " << m_stepFrames << " frames in " << seconds
                  << " s";
    } else {
        PLOG_INFO << "Panorama: slice " << (m_finishedFrames + 1) << " of " << m_expectedFrames << " (" << side << " x "
                  << side << ", " << (m_lowerRow ? "lower" : "upper") << " row) converged over " << m_stepFrames
                  << " frames in " << seconds << " s";
        if (m_finishedFrames + 1 == m_expectedFrames) {
            PLOG_INFO << "Panorama: " << m_expectedFrames << " slices and the starting view took "
                      << std::chrono::duration<double>(now - m_started).count() << " s";
        }
    }
    m_stepFrames = 0;
    m_stepStarted = now;
}

float Panorama::getProgress() const
{
    // The zero check avoids dividing by zero when no capture runs. During metering the result is
    // 0, and after 7 of 10 slices it is 0.7.
    return m_expectedFrames == 0 ? 0.0f : static_cast<float>(m_finishedFrames) / static_cast<float>(m_expectedFrames);
}

// Reached from `onCaptureFrameFinished` after the last slice, or from outside at any time; only in
// the first case do the counts match and a file get written. A second call finds the capture
// inactive and returns.
void Panorama::stop(rhi::RenderExecutor& executor)
{
    if (!isActive()) {
        return;
    }
    if (isDone()) {
        std::error_code ignored;
        if (!m_outputPath.parent_path().empty()) {
            // An error here is ignored because the save that follows reports its own failure for
            // the same path.
            std::filesystem::create_directories(m_outputPath.parent_path(), ignored);
        }
        std::string error;
        m_written = TextureUtils::TextureFiles::saveTextureToFile(executor, m_ldrTexture, m_outputPath, error);
        if (!m_written) {
            PLOG_ERROR << "Could not save texture to file " << m_outputPath.string() << ": " << error;
        } else {
            PLOG_INFO << "Panorama written to " << m_outputPath.string();
        }
    }
    // Comes after the save, which reads `m_ldrTexture`. Zeroing the counters then makes the
    // capture inactive.
    releaseTargets();
    m_finishedFrames = 0;
    m_expectedFrames = 0;
    m_metering = false;
}

void Panorama::abandon(uint32_t skippedDrawCalls)
{
    // A frame or stitch that lacks draws (their shaders did not load) leaves black in the panorama:
    // nothing is written, and a file already there stays as it was.
    PLOG_ERROR << "Panorama: " << skippedDrawCalls << " draw calls of the frame had no pipeline; nothing is written to "
               << m_outputPath.string();
    // Unlike an early `stop`, which leaves this flag alone, this marks the capture as failed. The
    // zeroed counters make later `update` and `stop` calls return at once.
    m_written = false;
    releaseTargets();
    m_finishedFrames = 0;
    m_expectedFrames = 0;
    m_metering = false;
}

void Panorama::releaseTargets()
{
    // Both the target handles and the shared texture pointers are dropped, since either could keep
    // the memory in use. A caller still holding the pointer from `getWipTexture` keeps its
    // texture.
    m_hdrTarget = rhi::RenderTarget();
    m_ldrTarget = rhi::RenderTarget();
    m_hdrTexture.reset();
    m_ldrTexture.reset();
}

} // namespace vistrel::renderer::capture
