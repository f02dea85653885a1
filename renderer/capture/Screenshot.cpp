#include "capture/Screenshot.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "textures/TextureFiles.h"

#include <string>

namespace vistrel::renderer::capture {

bool isHdrRequested(const std::filesystem::path& path)
{
    return util::foldCase(path.extension()) == ".exr";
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
    if (m_active) {
        PLOG_WARNING << "Screenshot destroyed prematurely";
    }
}

void Screenshot::queryScreenshot(const std::filesystem::path& path, const CameraParams& camera, JobType jobType,
                                 FileType fileType)
{
    m_active = true;
    m_awaitingRestart = true;
    m_job = ScreenshotRequest{camera, m_filesystem.getFullPath(fileType, path, L"png", DirType::Writable), jobType};
    if (jobType != JobType::EyeView || m_registry.vr_captureInterrupt.value) {
        m_renderingMode.interrupt(rl::InterruptionRequest::FLUSH_TEMPORAL_BUFFERS);
    }
}

void Screenshot::update() const
{
    if (!m_active || !m_job || m_job->jobType == JobType::EyeView) {
        return;
    }
    CameraParams params = m_job->camera;
    if (const std::optional<glm::uvec2>& resolution = getCaptureResolution()) {
        params.setResolution(resolution->x, resolution->y);
    }
    m_camera.updateCameraParams(params);
}

void Screenshot::onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                        rhi::RenderExecutor& executor)
{
    if (!m_active || static_cast<int>(renderInstanceIndex) != m_registry.r_screenshotInstance.value) {
        return;
    }
    m_active = false;
    m_done = true;
    if (!saveFinishedFrame(textures, executor)) {
        PLOG_WARNING << "Screenshot failed to save capture to the file!";
    }
}

bool Screenshot::saveFinishedFrame(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    // Floating-point images are scaled by the unscaled factor when asked; the 8-bit images the
    // writer takes are written as they are.
    m_unscaled = false;
    if (!m_job || !textures.color) {
        return false;
    }
    const std::shared_ptr<rhi::TextureBase>& source =
        isHdrRequested(m_job->outputPath) ? textures.hdrColor : textures.color;
    if (!source) {
        PLOG_WARNING << "Screenshot: no high-dynamic-range image of the frame for " << m_job->outputPath;
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_job->outputPath.parent_path(), ignored);
    std::string error;
    if (!TextureUtils::TextureFiles::saveTextureToFile(executor, source, m_job->outputPath, error)) {
        PLOG_WARNING << "Screenshot: " << m_job->outputPath << " was not written: " << error;
        return false;
    }
    PLOG_INFO << "Screenshot written to " << m_job->outputPath;
    return true;
}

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

void Screenshot::stop(rhi::RenderExecutor&)
{
    m_job.reset();
    m_active = false;
    m_done = false;
}

} // namespace vistrel::renderer::capture
