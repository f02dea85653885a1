#pragma once

// The screenshot of the web render path: a job is recorded with its path as given, at the
// window's resolution, without interrupting rendering; the frame it takes is written to the
// job's file, placed and named as any screenshot's, and the file's bytes are kept
// (`getLastScreenshotData`). No layer files and no alpha mask: the web path accumulates no
// layers.
// Render thread only.

#include "capture/Screenshot.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::capture {

class ScreenshotWeb : public Screenshot {
public:
    using Screenshot::Screenshot;
    ~ScreenshotWeb() override;

    // Refused (logged) while a job waits for its frame.
    void queryScreenshot(const std::filesystem::path& path, const CameraParams& camera, JobType jobType,
                         FileType fileType) override;
    // False when there is no job or no colour image, or the picture cannot be read back or
    // written.
    bool saveFinishedFrame(const CaptureTextures& textures, rhi::RenderExecutor& executor) override;

    // The file of the last picture written, its bytes; empty before the first.
    const std::vector<uint8_t>& getLastScreenshotData() const noexcept { return m_lastScreenshotData; }

private:
    std::vector<uint8_t> m_lastScreenshotData;
};

} // namespace vistrel::renderer::capture
