/*
 * Overrides how a screenshot job is started and how its frame is saved, leaving the job's state to
 * the base class. The path is stored unresolved at the start and resolved only when the frame is
 * written.
 */
#include "capture/ScreenshotWeb.h"

#include "rl/frame/CaptureFrameSink.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/TextureBase.h"
#include "textures/TextureFiles.h"

#include <fstream>
#include <iterator>

namespace vistrel::renderer::capture {

ScreenshotWeb::~ScreenshotWeb() = default;

void ScreenshotWeb::queryScreenshot(const std::filesystem::path& path, const CameraParams& camera, JobType jobType,
                                    FileType)
{
    if (isActive()) {
        PLOG_WARNING << "Screenshot could not be triggered: Another capture is active.";
        return;
    }
    // Clamping to 1 happens while the values are signed: a width of -1 converted directly would
    // become 4294967295.
    const glm::ivec2 window = registry().r_windowResolution.value;
    setCaptureResolution(glm::uvec2(glm::max(window, glm::ivec2(1))));
    startJob(path, camera, jobType);
}

bool ScreenshotWeb::saveFinishedFrame(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    const std::filesystem::path path = getOutputPath();
    if (path.empty() || !textures.color) {
        return false;
    }
    const std::shared_ptr<rhi::TextureBase>& color = textures.color;
    std::vector<uint8_t> texels = TextureUtils::TextureFiles::downloadTextureToMemory(executor, color);
    if (texels.empty()) {
        PLOG_ERROR << "Texture could not be converted. Did not save image to: " << path.string();
        return false;
    }
    // Placed and named as the desktop path's screenshots are.
    const std::filesystem::path file = filesystem().getFullPath(FileType::Data, path, L"png", DirType::Writable);
    if (!detail::writeImage(std::move(texels), color->getResolution(0), color->getGpuFormat(), ImageValueFactor,
                            file)) {
        return false;
    }
    // The bytes kept are those of the encoded file, not the raw texels. This point is reached only
    // after a successful write, so a failed job leaves the previous picture's bytes in place.
    std::ifstream in(file, std::ios::binary);
    m_lastScreenshotData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    PLOG_INFO << "Screenshot written to " << file.string();
    return true;
}

} // namespace vistrel::renderer::capture
