#pragma once

// A 360° equirectangular panorama from the camera's position. Its first capture frame is the view
// it starts from, converged, on which the exposure is metered; every slice keeps that exposure.
// Then the camera turns through square slices, two rows of them per eye; each finished slice is stitched into a high-dynamic-range
// panorama (colour weighted by how far the pixel lies inside the slice, the weights summed in
// alpha), which is normalised into the low-dynamic-range panorama after every slice. The file is
// written after the last slice; a stop before it, or a frame that lacked draws, writes nothing. With `pa_stereo` two panoramas,
// one per eye, share one image. Render thread only.

#include "capture/CaptureBaseclass.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include "api/public/CameraParams.h"

#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class FilesystemBase;

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::capture {

struct CaptureTextures;

// The slices of a panorama for a resolution, pixel copy ratio and stereo flag.
struct PanoramaLayout {
    int32_t resolution = 0;
    int32_t panoramaWidth = 0;
    int32_t slicesPerRow = 0;
    int32_t framesPerEye = 0;
    int32_t expectedFrames = 0;
    int32_t columnsPerPass = 0;
    float strideMultiplier = 0.0f;

    // A ratio below 0.01 is taken as 0.01 (a ratio of 0 has no finite slice count).
    static PanoramaLayout of(int32_t resolution, float pixelCopyRatio, bool stereo);
};

class Panorama : public rhi::GPUResourceAllocatorUser, public CaptureBaseclass {
public:
    Panorama(const CVarRegistry& registry, std::function<void(double)> fixAnimationFrameTime,
             ::vistrel::control::CameraControl& camera, FilesystemBase& filesystem);
    ~Panorama() override;

    // False (logged) for an empty path; the file is `path` resolved like a screenshot's.
    bool start(const world::Camera& camera, const std::filesystem::path& path);
    // Once per frame while active: aims the camera at the next slice.
    void update();
    void onCaptureFrameFinished(const CaptureTextures& textures, rhi::RenderExecutor& executor);

    float getProgress() const override;
    void stop(rhi::RenderExecutor& executor) override;
    bool isActive() const override { return m_expectedFrames != 0; }
    bool isDone() const override { return m_finishedFrames == m_expectedFrames; }
    // Whether the starting view's frame has been finished and the slices' exposure metered on it.
    bool isExposureMetered() const noexcept { return isActive() && !m_metering; }
    // Whether the last panorama that reached its last slice was written.
    bool wasWritten() const noexcept { return m_written; }

    std::shared_ptr<rhi::Texture2D> getWipTexture() const { return m_ldrTexture; }
    int32_t getNumExpectedFrames() const noexcept { return m_expectedFrames; }
    int32_t getNumFinishedFrames() const noexcept { return m_finishedFrames; }
    const std::filesystem::path& getOutputPath() const noexcept { return m_outputPath; }

    static float GetStrideSizeMultiplier(const CVarRegistry& registry);

private:
    void drawSlice(const CaptureTextures& textures, rhi::RenderExecutor& executor);
    void releaseTargets();
    // Ends the capture unwritten after a frame that lacked draws.
    void abandon(uint32_t skippedDrawCalls);
    // Logs what the step just finished (the metered view or a slice) took, and starts the next.
    void logStep();

    FilesystemBase& m_filesystem;
    rhi::RenderTarget m_hdrTarget;
    rhi::RenderTarget m_ldrTarget;
    std::shared_ptr<rhi::Texture2D> m_hdrTexture;
    std::shared_ptr<rhi::Texture2D> m_ldrTexture;
    int32_t m_finishedFrames = 0;
    int32_t m_expectedFrames = 0;
    bool m_metering = false;
    bool m_lowerRow = false;
    bool m_firstEye = true;
    int32_t m_sliceIndex = 0;
    PanoramaLayout m_layout;
    bool m_stereo = false;
    float m_startYaw = 0.0f;
    glm::vec3 m_sliceAngles{0.0f};
    glm::vec3 m_position{0.0f};
    CameraParams m_meteringView;
    std::function<void(double)> m_fixAnimationFrameTime;
    const CVarRegistry& m_registry;
    ::vistrel::control::CameraControl& m_camera;
    std::filesystem::path m_outputPath;
    bool m_written = true;
    // What the running step has taken so far, and the whole capture.
    int32_t m_stepFrames = 0;
    std::chrono::steady_clock::time_point m_stepStarted;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace vistrel::renderer::capture
