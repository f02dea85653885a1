#pragma once

// One still image: the camera and output file of a screenshot job. While the job waits for its
// frame the main camera is held on the job's parameters (at the capture resolution when one is
// set); the frame of the selected view is written by the file name's extension, with the layers
// of the layered accumulator beside it when asked. A relative path goes into the writable data
// folder, a path without an extension gets ".png"; an existing file is overwritten. Also the
// names of the headset's capture files.
//
// Render thread only.

#include "capture/CaptureBaseclass.h"

#include "api/public/CameraParams.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rhi {
class TextureBase;
enum class TextureFormat : uint32_t;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::capture {

struct CaptureTextures;

// The scale of floating-point values written to image files, and that of an unscaled screenshot.
inline constexpr float ImageValueFactor = 0.00306f;
inline constexpr float UnscaledImageValueFactor = 30.6f;

// The current time as "%Y-%m-%d-%H-%M-%S".
std::wstring getTimeStamp();
// The user's pictures folder (the writable data folder of `fallback` when there is none) with
// the name pattern "VistrelVR_*.png".
std::filesystem::path getDefaultVRCapturePath(const std::filesystem::path& fallback);
// The file of the next headset capture: `vr_capturePath`, or the default pattern when it is
// empty, its first "*" replaced by the time stamp; empty (logged) when the path names no folder.
std::filesystem::path getVRCapturingFilePath(const CVarRegistry& registry, const std::filesystem::path& fallback);

namespace detail {

// Whether the extension asks for a high-dynamic-range image (".exr", any case).
bool isHdrRequested(const std::filesystem::path& path);
// Whether the format of the extension keeps an alpha channel (".exr", ".png", ".tga").
bool isAppliedAlphaMaskSupported(const std::filesystem::path& path);
// The texels written by the path's extension (its folder made when missing), floats scaled by
// the factor; logged on failure.
bool writeImage(std::vector<uint8_t> texels, glm::uvec2 resolution, rhi::TextureFormat format, float factor,
                const std::filesystem::path& path);
// The file of a layer beside the screenshot: stem + suffix + extension, PNG for an HDR image.
std::filesystem::path layerPath(const std::filesystem::path& path, const std::string& suffix);

struct MergedImage {
    std::vector<uint8_t> texels;
    rhi::TextureFormat format;
};
// The colour texels with the mask's bytes (one per pixel) in their alpha: the byte for 8-bit
// colours, the byte / 255 for float ones. None when the colour format has no alpha to take it or
// the mask does not cover the image pixel by pixel.
std::optional<MergedImage> mergeAlphaMask(const std::vector<uint8_t>& color, rhi::TextureFormat colorFormat,
                                          glm::uvec2 colorSize, const std::vector<uint8_t>& mask, glm::uvec2 maskSize);

} // namespace detail

using detail::isHdrRequested;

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
    // A headset eye view: the current image of the first eye, written at once when it arrives.
    void onEyeViewCaptureTriggered();
    void onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                rhi::RenderExecutor& executor);
    // The next frame is written with the unscaled factor.
    void setUnscaled() noexcept { m_unscaled = true; }

    float getProgress() const override;
    void stop(rhi::RenderExecutor& executor) override;
    bool isActive() const override { return m_active; }
    bool isDone() const override { return m_done; }
    // Whether the last frame taken was written (colour image and every layer asked for).
    bool wasLastFrameSaved() const noexcept { return m_lastFrameSaved; }
    JobType getScreenshotType() const noexcept { return m_job ? m_job->jobType : JobType::None; }
    // The resolved file of the current job; empty without one.
    std::filesystem::path getOutputPath() const { return m_job ? m_job->outputPath : std::filesystem::path(); }

    bool saveColorAndAlpha(const std::shared_ptr<rhi::TextureBase>& color,
                           const std::shared_ptr<rhi::TextureBase>& alphaMask, float factor,
                           const std::filesystem::path& path, rhi::RenderExecutor& executor) const;
    bool saveLayer(const std::shared_ptr<rhi::TextureBase>& texture, const std::filesystem::path& path,
                   const std::string& suffix, rhi::RenderExecutor& executor) const;

protected:
    // The job replaces the current one and waits for its frame.
    void startJob(const std::filesystem::path& outputPath, const CameraParams& camera, JobType jobType);
    CVarRegistry& registry() const noexcept { return m_registry; }
    FilesystemBase& filesystem() const noexcept { return m_filesystem; }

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
    bool m_lastFrameSaved = true;
};

} // namespace vistrel::renderer::capture
