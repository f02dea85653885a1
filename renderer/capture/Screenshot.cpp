/*
 * Takes one job at a time, a camera and an output path, and saves the finished frame of the chosen
 * render instance as an image file. `queryScreenshot` stores the job and may restart accumulation,
 * `update` holds the camera on the job's view, and `onCaptureFrameFinished` ends the job and
 * passes the textures to the save functions. Those download the texels, optionally put the alpha
 * mask into them, scale floating-point values and write the file. A job gets a single attempt: it
 * counts as done even when saving fails, and `m_lastFrameSaved` holds the outcome. Eye views
 * differ in leaving the camera alone and skipping mask and layers.
 */
#include "capture/Screenshot.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"
#include "rhi/TextureBase.h"
#include "rhi/TextureFormat.h"
#include "textures/TextureFiles.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace vistrel::renderer::capture {

namespace detail {

// The extension alone decides, in any letter case, so "shot.EXR" also takes its pixels from the
// high-dynamic-range texture.
bool isHdrRequested(const std::filesystem::path& path)
{
    return util::foldCase(path.extension()) == ".exr";
}

bool isAppliedAlphaMaskSupported(const std::filesystem::path& path)
{
    // For other extensions `saveColorAndAlpha` writes the colour as it is, without looking at the
    // mask.
    const std::filesystem::path extension = util::foldCase(path.extension());
    return extension == ".exr" || extension == ".png" || extension == ".tga";
}

// Layers of an .exr go to .png, and other extensions are kept: "shots/a.exr" with "_depth" becomes
// "shots/a_depth.png", while "shots/a.tga" becomes "shots/a_depth.tga".
std::filesystem::path layerPath(const std::filesystem::path& path, const std::string& suffix)
{
    std::filesystem::path name = path.stem();
    name += suffix;
    name += isHdrRequested(path) ? std::filesystem::path(".png") : path.extension();
    return path.parent_path() / name;
}

// Works on a copy of the colour texels and replaces only the alpha channel; the format stays the
// same. An empty result means that the two images do not fit together, and the caller then writes
// the colour alone.
std::optional<MergedImage> mergeAlphaMask(const std::vector<uint8_t>& color, rhi::TextureFormat colorFormat,
                                          glm::uvec2 colorSize, const std::vector<uint8_t>& mask, glm::uvec2 maskSize)
{
    // Widened before multiplying, so the product is not formed in 32 bits.
    const size_t pixels = size_t(colorSize.x) * colorSize.y;
    size_t texelSize = 0;
    switch (colorFormat) {
    case rhi::TextureFormat::RGBA_8:
    case rhi::TextureFormat::BGRA_8:
        texelSize = 4;
        break;
    case rhi::TextureFormat::RGBA_16:
    case rhi::TextureFormat::RGBA_16F:
        texelSize = 8;
        break;
    case rhi::TextureFormat::RGBA_32F:
    case rhi::TextureFormat::RGBA_32UI:
        texelSize = 16;
        break;
    default:
        // Three-channel colours have no alpha to take the mask.
        return std::nullopt;
    }
    // The mask must have one byte per pixel and the colour exactly the size its format implies.
    // This keeps the loop below within both buffers, and it also turns away a mask whose download
    // came back empty.
    if (maskSize != colorSize || mask.size() != pixels || color.size() != pixels * texelSize) {
        return std::nullopt;
    }
    MergedImage merged{color, colorFormat};
    for (size_t i = 0; i < pixels; ++i) {
        // Alpha is the last of four equal channels, so it starts at byte 3, 6 or 12 of a texel of
        // 4, 8 or 16 bytes. This holds for BGRA too, where only the colour channels change places.
        uint8_t* alpha = merged.texels.data() + i * texelSize + 3 * texelSize / 4;
        const uint8_t byte = mask[i];
        switch (colorFormat) {
        case rhi::TextureFormat::RGBA_8:
        case rhi::TextureFormat::BGRA_8:
            *alpha = byte;
            break;
        case rhi::TextureFormat::RGBA_16: {
            // The full 16-bit range: 255 is opaque.
            const uint16_t value = uint16_t(byte * 257);
            // Copied as bytes because the buffer is a plain byte vector; writing through a cast
            // pointer would break the aliasing rules.
            std::memcpy(alpha, &value, sizeof(value));
            break;
        }
        case rhi::TextureFormat::RGBA_16F: {
            // Floating-point formats take the mask as a fraction from 0 to 1, so 255 becomes 1.0
            // and 51 becomes 0.2.
            const uint16_t value = glm::packHalf1x16(byte / 255.0f);
            std::memcpy(alpha, &value, sizeof(value));
            break;
        }
        case rhi::TextureFormat::RGBA_32F: {
            const float value = byte / 255.0f;
            std::memcpy(alpha, &value, sizeof(value));
            break;
        }
        // Only RGBA_32UI arrives here, since the first switch has already turned away the other
        // formats. It takes the mask's number unchanged, 0 to 255.
        default: {
            const uint32_t value = byte;
            std::memcpy(alpha, &value, sizeof(value));
            break;
        }
        }
    }
    return merged;
}

} // namespace detail

namespace {

// Lists the formats that `scaleFloatTexels` can read as halves or 32-bit floats; adding one here
// also means extending its choice of size and of the widened format.
bool isFloatFormat(rhi::TextureFormat format)
{
    switch (format) {
    case rhi::TextureFormat::R_16F:
    case rhi::TextureFormat::R_32F:
    case rhi::TextureFormat::RG_16F:
    case rhi::TextureFormat::RG_32F:
    case rhi::TextureFormat::RGBA_16F:
    case rhi::TextureFormat::RGBA_32F:
        return true;
    default:
        return false;
    }
}

// Floating-point values multiplied by the factor (halves are widened to floats); other texels
// unchanged.
void scaleFloatTexels(std::vector<uint8_t>& texels, rhi::TextureFormat& format, float factor)
{
    // With a factor of 1 the halves also stay halves, so the format changes only when values are
    // really scaled.
    if (!isFloatFormat(format) || factor == 1.0f) {
        return;
    }
    const bool halves = format == rhi::TextureFormat::R_16F || format == rhi::TextureFormat::RG_16F
                        || format == rhi::TextureFormat::RGBA_16F;
    // Counts single channel values, not pixels. An RGBA_16F pixel has 8 bytes, so four values, and
    // takes 16 bytes once widened.
    const size_t count = texels.size() / (halves ? 2 : 4);
    std::vector<uint8_t> scaled(count * 4);
    for (size_t i = 0; i < count; ++i) {
        float value = 0.0f;
        if (halves) {
            uint16_t half = 0;
            std::memcpy(&half, texels.data() + 2 * i, 2);
            value = glm::unpackHalf1x16(half);
        } else {
            std::memcpy(&value, texels.data() + 4 * i, 4);
        }
        value *= factor;
        std::memcpy(scaled.data() + 4 * i, &value, 4);
    }
    texels = std::move(scaled);
    if (halves) {
        // The caller's format has to follow the widened data; otherwise the writer would expect
        // half as many bytes as there are.
        format = format == rhi::TextureFormat::R_16F    ? rhi::TextureFormat::R_32F
                 : format == rhi::TextureFormat::RG_16F ? rhi::TextureFormat::RG_32F
                                                        : rhi::TextureFormat::RGBA_32F;
    }
}

} // namespace

namespace detail {

// Takes the texels by value, so scaling them in place leaves the caller's data alone. False means
// that nothing usable was saved, and the reason has been logged.
bool writeImage(std::vector<uint8_t> texels, glm::uvec2 resolution, rhi::TextureFormat format, float factor,
                const std::filesystem::path& path)
{
    // Shared by the folder calls, whose errors are not examined; the error code keeps them from
    // throwing, and a folder that could not be made shows up when the file is written.
    std::error_code ignored;
    if (!path.parent_path().empty()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    if (std::filesystem::is_directory(path, ignored)) {
        PLOG_ERROR << "Could not save file to: " << path.string() << " (a folder of that name exists)";
        return false;
    }
    scaleFloatTexels(texels, format, factor);
    std::string error;
    // A person waits for the file: its compression is the fast one.
    if (!TextureUtils::TextureFiles::writeTexels(texels, resolution, format, path, error,
                                                 TextureUtils::ImageLoader::Compression::Fastest)) {
        PLOG_ERROR << "Could not save file to: " << path.string() << ": " << error;
        return false;
    }
    return true;
}

} // namespace detail

namespace {

using detail::writeImage;

// Downloads the first mip level's image and writes it at that level's size. A null texture gives
// false without a message, while a failed download is recognised by its empty result and logged.
bool saveTexture(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& texture, float factor,
                 const std::filesystem::path& path)
{
    if (!texture) {
        return false;
    }
    std::vector<uint8_t> texels = TextureUtils::TextureFiles::downloadTextureToMemory(executor, texture);
    if (texels.empty()) {
        PLOG_ERROR << "Texture could not be converted. Did not save image to: " << path.string();
        return false;
    }
    return writeImage(std::move(texels), texture->getResolution(0), texture->getGpuFormat(), factor, path);
}

} // namespace

std::wstring getTimeStamp()
{
    const std::string stamp = util::TimeToString(std::time(nullptr), "%Y-%m-%d-%H-%M-%S");
    // Widening character by character is enough here, as the format yields only digits and
    // hyphens.
    return std::wstring(stamp.begin(), stamp.end());
}

std::filesystem::path getDefaultVRCapturePath(const std::filesystem::path& fallback)
{
    std::filesystem::path folder = util::filesystem::GetKnownDirectory(util::filesystem::KnownDirectories::Pictures);
    if (folder.empty()) {
        // Never the file system's root: without a pictures folder the user's own folder.
        folder = fallback;
    }
    return folder / "VistrelVR_*.png";
}

// Returns the configured pattern, or the default one, with its first star replaced by the time.
// "shots/eye_*.png" becomes "shots/eye_" followed by the stamp and ".png"; a name without a star
// is returned as it is. An empty path means that the pattern names no folder, and the caller has
// to check for it.
std::filesystem::path getVRCapturingFilePath(const CVarRegistry& registry, const std::filesystem::path& fallback)
{
    const std::filesystem::path pattern = registry.vr_capturePath.value.empty()
                                              ? getDefaultVRCapturePath(fallback)
                                              : std::filesystem::u8path(registry.vr_capturePath.value);
    if (!pattern.has_parent_path()) {
        PLOG_WARNING << "Invalid vr_capturePath: " << pattern.string();
        return {};
    }
    std::string name = util::convertToUtf8String(pattern.filename());
    const size_t star = name.find('*');
    if (star == std::string::npos) {
        return pattern;
    }
    name.replace(star, 1, util::WidestringToString(getTimeStamp()));
    return pattern.parent_path() / std::filesystem::path(name);
}

Screenshot::Screenshot(FilesystemBase& filesystem, CVarRegistry& registry, ::vistrel::control::CameraControl& camera,
                       rl::RenderingMode& renderingMode)
    : m_registry(registry)
    , m_filesystem(filesystem)
    , m_camera(camera)
    , m_renderingMode(renderingMode)
{
}

Screenshot::~Screenshot()
{
    // Only warns: a job still waiting for its frame is dropped without a file.
    if (m_active) {
        PLOG_WARNING << "Screenshot destroyed prematurely";
    }
}

// Replaces whatever job was there. The restart flag makes `getProgress` report 0 until the
// accumulation of earlier frames has been thrown away.
void Screenshot::startJob(const std::filesystem::path& outputPath, const CameraParams& camera, JobType jobType)
{
    m_active = true;
    m_awaitingRestart = true;
    m_job = ScreenshotRequest{camera, outputPath, jobType};
}

void Screenshot::queryScreenshot(const std::filesystem::path& path, const CameraParams& camera, JobType jobType,
                                 FileType fileType)
{
    startJob(m_filesystem.getFullPath(fileType, path, L"png", DirType::Writable), camera, jobType);
    // Flushing the temporal buffers makes the image accumulate anew, so that frames from the
    // previous view do not end up in the picture. Eye views do this only when the setting asks for
    // it, as it would disturb the running headset view.
    if (jobType != JobType::EyeView || m_registry.vr_captureInterrupt.value) {
        m_renderingMode.interrupt(rl::InterruptionRequest::FLUSH_TEMPORAL_BUFFERS);
    }
}

void Screenshot::update() const
{
    // Eye views are left out because their picture is the view already being shown, so the camera
    // must not be moved for them.
    if (!m_active || !m_job || m_job->jobType == JobType::EyeView) {
        return;
    }
    // Works on a copy, so the job keeps the camera's original resolution when a capture resolution
    // replaces it for rendering.
    CameraParams params = m_job->camera;
    if (const std::optional<glm::uvec2>& resolution = getCaptureResolution()) {
        params.setResolution(resolution->x, resolution->y);
    }
    m_camera.updateCameraParams(params);
}

void Screenshot::onEyeViewCaptureTriggered()
{
    // The writable data folder serves as fallback when the system reports no pictures folder.
    const std::filesystem::path path =
        getVRCapturingFilePath(m_registry, m_filesystem.getFullPath(FileType::Data, "", L"", DirType::Writable));
    if (path.empty()) {
        // The invalid pattern was logged; nothing is written under an empty name.
        return;
    }
    queryScreenshot(path, m_camera.getCurrentEyeCamera(::vistrel::control::EyeIndex::Left).getCameraParams(),
                    JobType::EyeView, FileType::Data);
}

void Screenshot::onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                        rhi::RenderExecutor& executor)
{
    // Other render instances finish frames as well; they must not use up the job, so the flags
    // change only after this test.
    if (!m_active || static_cast<int>(renderInstanceIndex) != m_registry.r_screenshotInstance.value) {
        return;
    }
    // Cleared before saving, so later frames are ignored whatever the outcome and one job never
    // writes twice.
    m_active = false;
    m_done = true;
    // A frame that lacks draws (their shaders did not load) is no picture of the view: nothing is
    // written, and a file already there stays as it was.
    if (const uint32_t skipped = executor.getDrawCallsWithoutPipelineThisFrame(); skipped > 0) {
        PLOG_ERROR << "Screenshot: " << skipped << " draw calls of the frame had no pipeline; nothing is written to "
                   << (m_job ? m_job->outputPath.string() : std::string());
        m_unscaled = false;
        m_lastFrameSaved = false;
        PLOG_WARNING << "Screenshot failed to save capture to the file!";
        return;
    }
    m_lastFrameSaved = saveFinishedFrame(textures, executor);
    if (!m_lastFrameSaved) {
        PLOG_WARNING << "Screenshot failed to save capture to the file!";
    }
}

bool Screenshot::saveFinishedFrame(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    const bool unscaled = m_unscaled;
    // The request for unscaled values holds for one frame only. It is taken and cleared before the
    // early returns, so a failed save does not pass it on to the next job.
    m_unscaled = false;
    if (!m_job || !textures.color) {
        return false;
    }
    const std::filesystem::path& path = m_job->outputPath;
    // An .exr path uses the high-dynamic-range image. If that is absent, the save fails instead of
    // falling back to the ordinary colour.
    const std::shared_ptr<rhi::TextureBase>& source = isHdrRequested(path) ? textures.hdrColor : textures.color;
    if (!source) {
        PLOG_WARNING << "Screenshot: no high-dynamic-range image of the frame for " << path.string();
        return false;
    }
    if (m_job->jobType == JobType::EyeView) {
        if (m_registry.vr_asyncSave.value) {
            return TextureUtils::TextureFiles::saveTextureToFileAsync(executor, source, path);
        }
        return saveTexture(executor, source, ImageValueFactor, path);
    }
    bool saved = saveColorAndAlpha(source, textures.alphaMaskLayer,
                                   unscaled ? UnscaledImageValueFactor : ImageValueFactor, path, executor);
    // The layers are written as a complete set: if one of the four textures is absent, none is
    // saved, and the colour image alone decides the result.
    if (m_registry.r_screenshotLayered.value && textures.depthLayer && textures.alphaMaskLayer
        && textures.materialIdLayer && textures.objectIdLayer) {
        // The call stands to the left of `saved` on purpose: after a failure the remaining layers
        // are still written, whereas the reverse order would skip them.
        saved = saveLayer(textures.depthLayer, path, "_depth", executor) && saved;
        saved = saveLayer(textures.alphaMaskLayer, path, "_alphaMask", executor) && saved;
        saved = saveLayer(textures.materialIdLayer, path, "_materialId", executor) && saved;
        saved = saveLayer(textures.objectIdLayer, path, "_objectId", executor) && saved;
    }
    if (saved) {
        PLOG_INFO << "Screenshot written to " << path.string();
    }
    return saved;
}

bool Screenshot::saveColorAndAlpha(const std::shared_ptr<rhi::TextureBase>& color,
                                   const std::shared_ptr<rhi::TextureBase>& alphaMask, float factor,
                                   const std::filesystem::path& path, rhi::RenderExecutor& executor) const
{
    if (!m_registry.r_screenshotApplyAlphaMask.value || !alphaMask || !detail::isAppliedAlphaMaskSupported(path)) {
        return saveTexture(executor, color, factor, path);
    }
    const std::vector<uint8_t> texels = TextureUtils::TextureFiles::downloadTextureToMemory(executor, color);
    const std::vector<uint8_t> mask = TextureUtils::TextureFiles::downloadTextureToMemory(executor, alphaMask);
    if (texels.empty()) {
        PLOG_ERROR << "Texture could not be converted. Did not save image to: " << path.string();
        return false;
    }
    // The mask goes in before `writeImage` scales the values, while the texels still have the
    // texture's own format.
    std::optional<detail::MergedImage> merged = detail::mergeAlphaMask(
        texels, color->getGpuFormat(), color->getResolution(0), mask, alphaMask->getResolution(0));
    if (!merged) {
        PLOG_WARNING << "Screenshot: the alpha mask does not fit the image; " << path.string()
                     << " is written without it";
        // A mask that does not fit costs only the mask: the colour is still written, and success
        // is reported if that works.
        return writeImage(texels, color->getResolution(0), color->getGpuFormat(), factor, path);
    }
    return writeImage(std::move(merged->texels), color->getResolution(0), merged->format, factor, path);
}

bool Screenshot::saveLayer(const std::shared_ptr<rhi::TextureBase>& texture, const std::filesystem::path& path,
                           const std::string& suffix, rhi::RenderExecutor& executor) const
{
    // The factor matters only for layers in floating-point formats; integer ones, such as plain
    // bytes, pass through unscaled.
    return saveTexture(executor, texture, ImageValueFactor, detail::layerPath(path, suffix));
}

// While a restart is awaited, a value above 0 still belongs to the old accumulation. Readings of
// 0.8, 1.0, 0.0 and 0.1 are therefore returned as 0, 0, 0 and 0.1; without this, a new job could
// look finished at once.
float Screenshot::getProgress() const
{
    const float progress = m_renderingMode.getFrameAccumulationPercentage();
    if (m_awaitingRestart) {
        if (progress > 0.0f) {
            return 0.0f;
        }
        m_awaitingRestart = false;
    }
    return progress;
}

// Drops the job without writing anything, and the executor is not used. `m_lastFrameSaved` is left
// as it is, so the outcome of the last save survives the stop.
void Screenshot::stop(rhi::RenderExecutor&)
{
    m_job.reset();
    m_active = false;
    m_done = false;
}

} // namespace vistrel::renderer::capture
