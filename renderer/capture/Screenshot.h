#pragma once

// One still image: the camera and output file of a screenshot job. While the job waits for its
// frame the main camera is held on the job's parameters (at the capture resolution when one is
// set); the frame of the selected view is written by the file name's extension. A relative path
// goes into the writable data folder, a path without an extension gets ".png".
//
// Render thread only.

#include "capture/CaptureBaseclass.h"

#include "api/public/CameraParams.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::capture {

struct CaptureTextures;

// Whether the extension asks for a high-dynamic-range image (".exr", any case).
bool isHdrRequested(const std::filesystem::path& path);

class Screenshot : public CaptureBaseclass {
public:
    enum class JobType : uint32_t { Single = 0, Batch = 1, EyeView = 2, None = 3 };

    Screenshot(FilesystemBase& filesystem, CVarRegistry& registry, ::vistrel::control::CameraControl& camera,
               rl::RenderingMode& renderingMode);
    ~Screenshot() override;

    // Starts a job, replacing the current one; rendering restarts so the frame taken is a fresh
    // one with the job's camera.
    virtual void queryScreenshot(const std::filesystem::path& path, const CameraParams& camera, JobType jobType,
                                 FileType fileType);
    // Writes the job's frame; false when there is no job, no colour image or the writer failed.
    virtual bool saveFinishedFrame(const CaptureTextures& textures, rhi::RenderExecutor& executor);

    // Once per frame: keeps the main camera on the job's parameters while it waits.
    void update() const;
    void onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                rhi::RenderExecutor& executor);
    // The next frame is written with the unscaled factor.
    void setUnscaled() noexcept { m_unscaled = true; }

    float getProgress() const override;
    void stop(rhi::RenderExecutor& executor) override;
    bool isActive() const override { return m_active; }
    bool isDone() const override { return m_done; }
    JobType getScreenshotType() const noexcept { return m_job ? m_job->jobType : JobType::None; }
    // The resolved file of the current job; empty without one.
    std::filesystem::path getOutputPath() const { return m_job ? m_job->outputPath : std::filesystem::path(); }

private:
    struct ScreenshotRequest {
        CameraParams camera;
        std::filesystem::path outputPath;
        JobType jobType = JobType::Single;
    };

    CVarRegistry& m_registry;
    FilesystemBase& m_filesystem;
    ::vistrel::control::CameraControl& m_camera;
    rl::RenderingMode& m_renderingMode;
    std::optional<ScreenshotRequest> m_job;
    bool m_active = false;
    bool m_done = false;
    mutable bool m_awaitingRestart = false;
    bool m_unscaled = false;
};

} // namespace vistrel::renderer::capture
